/*
 * Worker on the capture thread. begin() creates a QAudioSource for the stored device and format,
 * starts it in push mode, and connects readyRead to readAvailable(). readAvailable() drains what
 * the source holds into the data callback in chunks of up to 64 KiB. onStateChanged reports a stop
 * with an error once through the failure callback. After end() or a failed begin(), m_ending is
 * set and neither handler does anything.
 */
#include "platform/audio/CQtCaptureWorker.h"

#include "platform/audio/CWaveError.h"

#include <QAudioSource>
#include <QIODevice>

namespace platform {

namespace {
// Qt's buffer, which also sets how much the audio service gathers before it hands data over:
// small, so blocks arrive as they are filled (the service itself buffers while a hand-off waits).
constexpr qsizetype kSourceBufferBytes = 8192;
// The most handed over in one call. Example: 100,000 available bytes go out as 65,536 and then
// 34,464.
constexpr qsizetype kReadChunk = 64 * 1024;
} // namespace

CQtCaptureWorker::CQtCaptureWorker(QAudioDevice device, QAudioFormat format,
                                   CCaptureBackend::DataCallback data,
                                   CCaptureBackend::FailureCallback failure)
    : m_device(std::move(device)), m_format(format), m_data(std::move(data)), m_failure(std::move(failure))
{
}

CQtCaptureWorker::~CQtCaptureWorker() = default;

int CQtCaptureWorker::begin()
{
    m_source = std::make_unique<QAudioSource>(m_device, m_format);
    m_source->setBufferSize(kSourceBufferBytes);
    connect(m_source.get(), &QAudioSource::stateChanged, this, &CQtCaptureWorker::onStateChanged);
    m_io = m_source->start();
    if (m_io == nullptr || m_source->error() != QAudio::NoError) {
        // A Qt error code is passed on as an int. With no Qt error but no device, OpenError is
        // used.
        const int code =
            m_source->error() != QAudio::NoError ? int(m_source->error()) : int(CWaveError::OpenError);
        m_ending = true;
        m_io = nullptr;
        // The source is dropped on failure, so a later end() has nothing to stop.
        m_source.reset();
        return code;
    }
    // Sized once here, so reads never reallocate.
    m_scratch.resize(kReadChunk);
    connect(m_io, &QIODevice::readyRead, this, &CQtCaptureWorker::readAvailable);
    return CWaveError::NoError;
}

void CQtCaptureWorker::end()
{
    m_ending = true;
    if (m_source) {
        // Signals are disconnected before stopping, so the stop's state change reaches neither
        // handler.
        m_source->disconnect(this);
        if (m_io)
            m_io->disconnect(this);
        m_source->stop();
        m_io = nullptr;
        m_source.reset();
    }
}

void CQtCaptureWorker::readAvailable()
{
    if (m_ending || !m_io || !m_source)
        return;
    for (;;) {
        const qint64 available = m_source->bytesAvailable();
        if (available <= 0)
            break;
        // Reads at most what is available and what fits the scratch buffer.
        const qint64 got = m_io->read(m_scratch.data(), qMin<qint64>(available, m_scratch.size()));
        if (got <= 0)
            break;
        m_data(m_scratch.constData(), got);
        // Rechecked after every hand-off, so the loop stops once the worker is ending.
        if (m_ending || !m_source)
            break;
    }
}

void CQtCaptureWorker::onStateChanged(QAudio::State state)
{
    if (m_ending || m_failed || !m_source)
        return;
    const QAudio::Error error = m_source->error();
    // Only a stop with an error is reported. Other states, or a stop without an error, are
    // ignored, and m_failed limits it to one report.
    if (state == QAudio::StoppedState && error != QAudio::NoError) {
        m_failed = true;
        m_failure(int(error));
    }
}

} // namespace platform
