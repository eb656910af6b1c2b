#include "designer/app/CRootWorker.h"

#include "dsp/filters/CBasicFilter.h"
#include "platform/core/QueuedCall.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace designer {

struct CRootWorker::State {
    std::mutex mutex;
    std::condition_variable changed;
    CRootWorker* owner = nullptr; // null once the worker is gone
    std::uint64_t latestGeneration = 0;
    std::uint64_t finishedGeneration = 0;
    int running = 0;
    std::unique_ptr<dsp::CBasicFilter> pending;
    std::uint64_t pendingGeneration = 0;
    // Set when a newer job (or the end of the worker) supersedes the searches under way; each
    // running search holds the flag of its own generation.
    std::shared_ptr<std::atomic<bool>> stop = std::make_shared<std::atomic<bool>>(false);
};

namespace {

// Reports `result` as the latest job's, with the state's lock held (it keeps the worker alive
// while the call is posted); delivered on the worker's thread and dropped there if a newer job
// came meanwhile.
void reportLocked(const std::shared_ptr<CRootWorker::State>& state,
                  std::shared_ptr<CRootWorker::Result> result)
{
    if (!state->owner || result->generation != state->latestGeneration)
        return;
    state->finishedGeneration = result->generation;
    CRootWorker* owner = state->owner;
    platform::QueuedCall::post(owner, [owner, state, result] {
        std::uint64_t latest;
        {
            std::lock_guard inner(state->mutex);
            latest = state->latestGeneration;
        }
        if (result->generation == latest)
            emit owner->finished(result);
    });
}

std::shared_ptr<CRootWorker::Result> failedResult(std::uint64_t generation)
{
    auto result = std::make_shared<CRootWorker::Result>();
    result->generation = generation;
    result->poleCount = -1;
    result->zeroCount = -1;
    result->failed = true;
    return result;
}

void compute(std::shared_ptr<CRootWorker::State> state, std::unique_ptr<dsp::CBasicFilter> filter,
             std::uint64_t generation, std::shared_ptr<std::atomic<bool>> stop)
{
    for (;;) {
        std::shared_ptr<CRootWorker::Result> result;
        try {
            result = std::make_shared<CRootWorker::Result>();
            result->generation = generation;
            result->poleCount = filter->GetPoles(result->poleRe, result->poleIm);
            result->zeroCount = filter->GetZerosUnless(*stop, result->zeroRe, result->zeroIm);
        } catch (...) {
            // Nothing thrown here may end the program: the search counts as failed.
            result = failedResult(generation);
        }

        std::lock_guard lock(state->mutex);
        reportLocked(state, std::move(result));
        state->changed.notify_all();
        if (!state->owner || !state->pending) {
            --state->running;
            return;
        }
        filter = std::move(state->pending);
        generation = state->pendingGeneration;
        stop = state->stop;
    }
}

} // namespace

CRootWorker::CRootWorker(QObject* parent) : QObject(parent), m_state(std::make_shared<State>())
{
    m_state->owner = this;
}

CRootWorker::~CRootWorker()
{
    std::lock_guard lock(m_state->mutex);
    m_state->owner = nullptr;
    m_state->pending.reset();
    m_state->stop->store(true);
}

std::uint64_t CRootWorker::submit(std::unique_ptr<dsp::CBasicFilter> filter)
{
    std::lock_guard lock(m_state->mutex);
    const std::uint64_t generation = ++m_state->latestGeneration;
    // Whatever runs now is superseded.
    m_state->stop->store(true);
    m_state->stop = std::make_shared<std::atomic<bool>>(false);
    if (m_state->running < kMaxThreads) {
        ++m_state->running;
        try {
            std::thread(compute, m_state, std::move(filter), generation, m_state->stop).detach();
        } catch (...) {
            --m_state->running;
            m_state->pending = nullptr;
            reportLocked(m_state, failedResult(generation));
            m_state->changed.notify_all();
        }
    } else {
        m_state->pending = std::move(filter);
        m_state->pendingGeneration = generation;
    }
    return generation;
}

bool CRootWorker::busy() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->finishedGeneration != m_state->latestGeneration;
}

bool CRootWorker::waitIdle(int timeoutMs) const
{
    std::unique_lock lock(m_state->mutex);
    return m_state->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] {
        return m_state->finishedGeneration == m_state->latestGeneration;
    });
}

} // namespace designer
