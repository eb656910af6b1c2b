#pragma once

#include "platform/audio/CAudioWorker.h"

#include <QString>

#include <memory>

class QThread;

namespace platform {

// Runs an audio worker on a time-critical thread of its own, so that the stream's callbacks never
// wait for the user-interface thread. start() and stop() block until the worker has begun or ended.
class CAudioThread
{
public:
    CAudioThread();
    ~CAudioThread();

    CAudioThread(const CAudioThread&) = delete;
    CAudioThread& operator=(const CAudioThread&) = delete;

    // Stops what runs, moves the worker to a new thread with the given name and calls its begin()
    // there. Returns begin()'s CWaveError code; on a failure the thread is stopped again.
    int start(std::unique_ptr<CAudioWorker> worker, const QString& name);
    // Calls the worker's end() on its thread, then ends the thread. The worker's callbacks never
    // wait for the calling thread (the capture hand-off is released before this is called), so the
    // blocking call always returns.
    void stop();
    bool isRunning() const { return m_thread != nullptr; }

private:
    std::unique_ptr<QThread> m_thread;
    std::unique_ptr<CAudioWorker> m_worker;
};

} // namespace platform
