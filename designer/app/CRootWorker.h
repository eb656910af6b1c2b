#pragma once

#include <QObject>

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace dsp {
class CBasicFilter;
}

namespace designer {

// Finds the poles and zeros of a filter on a thread of its own: the roots of a long FIR filter
// take seconds, and the window must stay responsive meanwhile. Jobs carry a generation number;
// a job submitted while another waits replaces it, and the result of a job that a newer one has
// superseded is never reported, so only the latest design reaches the pole-zero view.
class CRootWorker : public QObject
{
    Q_OBJECT

public:
    struct Result
    {
        std::uint64_t generation = 0;
        int poleCount = 0; // negative: the root finder failed
        int zeroCount = 0;
        std::vector<double> poleRe, poleIm, zeroRe, zeroIm;
    };

    explicit CRootWorker(QObject* parent = nullptr);
    ~CRootWorker() override;

    // Queues the roots of `filter` (a private copy); returns the job's generation.
    std::uint64_t submit(std::unique_ptr<dsp::CBasicFilter> filter);
    // True while a job waits or runs.
    bool busy() const;
    // Waits (processing no events) until idle or timeoutMs has passed; true when idle.
    bool waitIdle(int timeoutMs) const;

signals:
    // The roots of the latest job, delivered on the thread this object lives in.
    void finished(std::shared_ptr<const designer::CRootWorker::Result> result);

private:
    void run();

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::unique_ptr<dsp::CBasicFilter> m_pending;
    std::uint64_t m_pendingGeneration = 0;
    std::uint64_t m_latestGeneration = 0;
    bool m_running = false;
    bool m_stop = false;
    std::thread m_thread;
};

} // namespace designer
