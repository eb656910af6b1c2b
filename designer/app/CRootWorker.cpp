#include "designer/app/CRootWorker.h"

#include "dsp/filters/CBasicFilter.h"

#include <QMetaObject>
#include <QPointer>

#include <chrono>

namespace designer {

CRootWorker::CRootWorker(QObject* parent)
    : QObject(parent)
{
    m_thread = std::thread([this] { run(); });
}

CRootWorker::~CRootWorker()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
        m_pending.reset();
    }
    m_changed.notify_all();
    m_thread.join();
}

std::uint64_t CRootWorker::submit(std::unique_ptr<dsp::CBasicFilter> filter)
{
    std::uint64_t generation;
    {
        std::lock_guard lock(m_mutex);
        generation = ++m_latestGeneration;
        m_pending = std::move(filter);
        m_pendingGeneration = generation;
    }
    m_changed.notify_all();
    return generation;
}

bool CRootWorker::busy() const
{
    std::lock_guard lock(m_mutex);
    return m_pending || m_running;
}

bool CRootWorker::waitIdle(int timeoutMs) const
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return !m_pending && !m_running; });
}

void CRootWorker::run()
{
    for (;;) {
        std::unique_ptr<dsp::CBasicFilter> filter;
        auto result = std::make_shared<Result>();
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return m_stop || m_pending; });
            if (m_stop)
                return;
            filter = std::move(m_pending);
            result->generation = m_pendingGeneration;
            m_running = true;
        }

        result->poleCount = filter->GetPoles(result->poleRe, result->poleIm);
        result->zeroCount = filter->GetZeros(result->zeroRe, result->zeroIm);

        bool current;
        {
            std::lock_guard lock(m_mutex);
            m_running = false;
            current = result->generation == m_latestGeneration && !m_stop;
        }
        if (current) {
            // Delivered on this object's thread; dropped there if a newer job came meanwhile.
            QMetaObject::invokeMethod(
                this,
                [this, result] {
                    std::uint64_t latest;
                    {
                        std::lock_guard lock(m_mutex);
                        latest = m_latestGeneration;
                    }
                    if (result->generation == latest)
                        emit finished(result);
                },
                Qt::QueuedConnection);
        }
        m_changed.notify_all();
    }
}

} // namespace designer
