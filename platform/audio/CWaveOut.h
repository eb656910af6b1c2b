#pragma once

#include "platform/audio/CPlaybackBackend.h"
#include "platform/audio/CWaveDevice.h"
#include "platform/audio/CWaveFormat.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

// The playback device object of a view. The oscilloscope never opens it: it only stops it before
// it captures, so that the sound card is free for recording.
class CWaveOut
{
public:
    CWaveOut();
    ~CWaveOut();
    CWaveOut(const CWaveOut&) = delete;
    CWaveOut& operator=(const CWaveOut&) = delete;

    // Stops and closes the output when it is open, frees both sample arrays; true on success.
    bool StopOutput();
    QString GetErrorText() const;

    bool IsOpen() const { return m_backend != nullptr; }
    bool IsStopping() const;
    int BlockBytes() const { return m_blockBytes; }

    CWaveFormat format;
    CWaveDevice device;

private:
    mutable std::mutex m_lock;
    bool m_stopping = true;
    int m_blockBytes = 4096;
    std::unique_ptr<CPlaybackBackend> m_backend; // open while it plays; the oscilloscope never opens it
    int m_result = 0;
    std::vector<int32_t> m_left, m_right;
    bool m_firstFlag = true;
    bool m_playing = false;
};

} // namespace platform
