#include "platform/audio/CQtCaptureBackend.h"

#include "platform/audio/CQtCaptureWorker.h"
#include "platform/audio/CWaveError.h"

#include <QMetaObject>
#include <QThread>

namespace platform {

CQtCaptureBackend::CQtCaptureBackend() = default;

CQtCaptureBackend::~CQtCaptureBackend()
{
    stop();
}

int CQtCaptureBackend::open(const CWaveFormat& format, const CWaveDevice& device)
{
    close();
    m_device = device.inputDevice();
    if (m_device.isNull())
        return CWaveError::NoDevice;
    m_format = format.toAudioFormat();
    if (!m_format.isValid() || !m_device.isFormatSupported(m_format))
        return CWaveError::FormatRefused;
    m_open = true;
    return CWaveError::NoError;
}

int CQtCaptureBackend::start(DataCallback data, FailureCallback failure)
{
    stop();
    if (!m_open)
        return CWaveError::NotOpen;
    m_thread = std::make_unique<QThread>();
    m_thread->setObjectName(QStringLiteral("audio-capture"));
    m_worker = std::make_unique<CQtCaptureWorker>(m_device, m_format, std::move(data), std::move(failure));
    m_worker->moveToThread(m_thread.get());
    m_thread->start(QThread::TimeCriticalPriority);
    int result = CWaveError::OpenError;
    CQtCaptureWorker* worker = m_worker.get();
    QMetaObject::invokeMethod(
        worker, [worker, &result] { result = worker->begin(); }, Qt::BlockingQueuedConnection);
    if (result != CWaveError::NoError)
        stop();
    return result;
}

void CQtCaptureBackend::stop()
{
    if (!m_thread)
        return;
    CQtCaptureWorker* worker = m_worker.get();
    if (m_thread->isRunning()) {
        // The capture thread never waits for the calling thread once the caller has released the
        // hand-off, so this blocking call always returns.
        QMetaObject::invokeMethod(
            worker, [worker] { worker->end(); }, Qt::BlockingQueuedConnection);
        m_thread->quit();
        m_thread->wait();
    }
    m_worker.reset();
    m_thread.reset();
}

void CQtCaptureBackend::close()
{
    stop();
    m_open = false;
    m_device = QAudioDevice();
}

} // namespace platform
