/*
 * Manages the worker thread's lifetime. start() ends any earlier worker, hands the new one to a
 * fresh thread and runs begin() there. stop() runs end() on that thread, then quits and joins it
 * before deleting the worker and the thread.
 */
#include "platform/audio/CAudioThread.h"

#include "platform/audio/CWaveError.h"

#include <QMetaObject>
#include <QThread>

namespace platform {

CAudioThread::CAudioThread() = default;

CAudioThread::~CAudioThread()
{
    stop();
}

int CAudioThread::start(std::unique_ptr<CAudioWorker> worker, const QString& name)
{
    stop();
    m_thread = std::make_unique<QThread>();
    m_thread->setObjectName(name);
    m_worker = std::move(worker);
    m_worker->moveToThread(m_thread.get());
    m_thread->start(QThread::TimeCriticalPriority);
    int result = CWaveError::OpenError;
    CAudioWorker* running = m_worker.get();
    QMetaObject::invokeMethod(
        running, [running, &result] { result = running->begin(); }, Qt::BlockingQueuedConnection);
    if (result != CWaveError::NoError)
        stop();
    return result;
}

void CAudioThread::stop()
{
    if (!m_thread)
        return;
    CAudioWorker* running = m_worker.get();
    // A thread that is no longer running cannot take a queued call, so end() is only sent while it
    // runs.
    if (m_thread->isRunning()) {
        QMetaObject::invokeMethod(
            running, [running] { running->end(); }, Qt::BlockingQueuedConnection);
        m_thread->quit();
        m_thread->wait();
    }
    m_worker.reset();
    m_thread.reset();
}

} // namespace platform
