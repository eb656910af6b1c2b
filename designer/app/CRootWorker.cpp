#include "designer/app/CRootWorker.h"

#include "dsp/filters/CBasicFilter.h"

#include <QMetaObject>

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
};

namespace {

void compute(std::shared_ptr<CRootWorker::State> state, std::unique_ptr<dsp::CBasicFilter> filter,
             std::uint64_t generation)
{
    for (;;) {
        auto result = std::make_shared<CRootWorker::Result>();
        result->generation = generation;
        result->poleCount = filter->GetPoles(result->poleRe, result->poleIm);
        result->zeroCount = filter->GetZeros(result->zeroRe, result->zeroIm);

        std::lock_guard lock(state->mutex);
        if (state->owner && generation == state->latestGeneration) {
            state->finishedGeneration = generation;
            // Posted while the lock keeps the worker alive; delivered on its thread, and dropped
            // there if a newer job came meanwhile.
            CRootWorker* owner = state->owner;
            QMetaObject::invokeMethod(
                owner,
                [owner, state, result] {
                    std::uint64_t latest;
                    {
                        std::lock_guard inner(state->mutex);
                        latest = state->latestGeneration;
                    }
                    if (result->generation == latest)
                        emit owner->finished(result);
                },
                Qt::QueuedConnection);
        }
        state->changed.notify_all();
        if (!state->owner || !state->pending) {
            --state->running;
            return;
        }
        filter = std::move(state->pending);
        generation = state->pendingGeneration;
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
}

std::uint64_t CRootWorker::submit(std::unique_ptr<dsp::CBasicFilter> filter)
{
    std::lock_guard lock(m_state->mutex);
    const std::uint64_t generation = ++m_state->latestGeneration;
    if (m_state->running < kMaxThreads) {
        ++m_state->running;
        try {
            std::thread(compute, m_state, std::move(filter), generation).detach();
        } catch (const std::system_error&) {
            --m_state->running;
            m_state->pending = nullptr; // no thread: the view keeps saying it is computing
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
