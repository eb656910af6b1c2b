#include "platform/audio/CQtPlaybackBackend.h"

#include "platform/audio/CQtPlaybackWorker.h"
#include "platform/audio/CWaveError.h"

#include <QMetaObject>
#include <QThread>

namespace platform {

CQtPlaybackBackend::CQtPlaybackBackend() = default;

CQtPlaybackBackend::~CQtPlaybackBackend()
{
    stop();
}

int CQtPlaybackBackend::open(const CWaveFormat& format, const CWaveDevice& device)
{
    close();
    m_device = device.outputDevice();
    if (m_device.isNull())
        return CWaveError::NoDevice;
    m_format = format.toAudioFormat();
    if (!m_format.isValid() || !m_device.isFormatSupported(m_format))
        return CWaveError::FormatRefused;
    m_open = true;
    return CWaveError::NoError;
}

int CQtPlaybackBackend::start(int64_t bufferBytes, FillCallback fill, FailureCallback failure)
{
    stop();
    if (!m_open)
        return CWaveError::NotOpen;
    m_thread = std::make_unique<QThread>();
    m_thread->setObjectName(QStringLiteral("audio-playback"));
    m_worker = std::make_unique<CQtPlaybackWorker>(m_device, m_format, bufferBytes, std::move(fill),
                                                   std::move(failure));
    m_worker->moveToThread(m_thread.get());
    m_thread->start(QThread::TimeCriticalPriority);
    int result = CWaveError::OpenError;
    CQtPlaybackWorker* worker = m_worker.get();
    QMetaObject::invokeMethod(
        worker, [worker, &result] { result = worker->begin(); }, Qt::BlockingQueuedConnection);
    if (result != CWaveError::NoError)
        stop();
    return result;
}

void CQtPlaybackBackend::stop()
{
    if (!m_thread)
        return;
    CQtPlaybackWorker* worker = m_worker.get();
    if (m_thread->isRunning()) {
        // The fill callback never waits for the calling thread, so this blocking call returns.
        QMetaObject::invokeMethod(
            worker, [worker] { worker->end(); }, Qt::BlockingQueuedConnection);
        m_thread->quit();
        m_thread->wait();
    }
    m_worker.reset();
    m_thread.reset();
}

void CQtPlaybackBackend::close()
{
    stop();
    m_open = false;
    m_device = QAudioDevice();
}

} // namespace platform
