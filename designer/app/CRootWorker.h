#pragma once

#include <QObject>

#include <cstdint>
#include <memory>
#include <vector>

namespace dsp {
class CBasicFilter;
}

namespace designer {

// Finds the poles and zeros of a filter away from the user-interface thread: the roots of a
// 2000-tap FIR filter take many seconds, and the window must stay responsive meanwhile.
//
// Every job carries a generation number and only the result of the latest job is reported, so a
// newer design supersedes an older computation: a superseded search is told to stop and ends
// early. A newer job does not wait for an older one: up to kMaxThreads computations run at once;
// beyond that only the latest waiting job is kept. A job that cannot get a thread, and a search
// that throws, is reported as failed (both counts negative, `failed` set), so the view never
// keeps saying it is computing. The computing threads own everything they use (a private copy of
// the filter and a shared state record), so destroying the worker never waits for a computation
// under way: it stops the searches, and the threads finish on their own and report nothing.
class CRootWorker : public QObject
{
    Q_OBJECT

public:
    static constexpr int kMaxThreads = 2;

    struct Result {
        std::uint64_t generation = 0;
        int poleCount = 0; // negative: the root finder failed
        int zeroCount = 0;
        bool failed = false; // no thread, or the search threw: nothing was found
        std::vector<double> poleRe, poleIm, zeroRe, zeroIm;
    };

    explicit CRootWorker(QObject* parent = nullptr);
    ~CRootWorker() override;

    // Queues the roots of `filter` (a private copy); returns the job's generation.
    std::uint64_t submit(std::unique_ptr<dsp::CBasicFilter> filter);
    // True while the latest job has not finished.
    bool busy() const;
    // Waits (processing no events) until the latest job has finished or timeoutMs has passed.
    bool waitIdle(int timeoutMs) const;

    struct State; // shared with the computing threads

signals:
    // The roots of the latest job, delivered on the thread this object lives in.
    void finished(std::shared_ptr<const designer::CRootWorker::Result> result);

private:
    std::shared_ptr<State> m_state;
};

} // namespace designer
