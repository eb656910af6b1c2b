/*
 * Runs Qt playback on the audio thread. begin builds a CPlaybackStream that draws its buffers from
 * the fill callback, opens it read-only and starts a QAudioSink pulling from it. end stops and
 * frees both. The sink's state changes are watched, and a stop with an error that begin or end did
 * not cause goes to the failure callback once.
 */
#include "platform/audio/CQtPlaybackWorker.h"

#include "platform/audio/CPlaybackStream.h"
#include "platform/audio/CWaveError.h"

#include <QAudioSink>

#include <algorithm>

namespace platform {

CQtPlaybackWorker::CQtPlaybackWorker(QAudioDevice device, QAudioFormat format, int64_t bufferBytes,
                                     CPlaybackBackend::FillCallback fill,
                                     CPlaybackBackend::FailureCallback failure)
    : m_device(std::move(device)), m_format(format), m_bufferBytes(bufferBytes), m_fill(std::move(fill)),
      m_failure(std::move(failure))
{
}

CQtPlaybackWorker::~CQtPlaybackWorker() = default;

int CQtPlaybackWorker::begin()
{
    const int frameBytes = m_format.bytesPerFrame();
    m_stream = std::make_unique<CPlaybackStream>(m_bufferBytes, frameBytes, m_fill);
    // With no played bytes per buffer the sink could never be fed, so the format is refused before
    // any sink exists.
    if (m_stream->playedBytesPerBuffer() <= 0) {
        m_stream.reset();
        return CWaveError::FormatRefused;
    }
    m_stream->open(QIODevice::ReadOnly);
    m_sink = std::make_unique<QAudioSink>(m_device, m_format);
    // Room for two buffers, one playing while the next is filled, and never less than a quarter of
    // a second: with less, a busy machine lets the service run dry between two reads.
    const int64_t quarterSecond = int64_t(m_format.bytesForDuration(250000));
    // Example: at 48000 Hz, 16-bit stereo (4 bytes a frame), a quarter second is 12000 frames or
    // 48000 bytes; with 4096 played bytes per buffer, twice that is 8192, so the sink gets 48000.
    m_sink->setBufferSize(qsizetype(std::max(2 * m_stream->playedBytesPerBuffer(), quarterSecond)));
    connect(m_sink.get(), &QAudioSink::stateChanged, this, &CQtPlaybackWorker::onStateChanged);
    m_sink->start(m_stream.get());
    if (m_sink->error() != QAudio::NoError || m_sink->state() == QAudio::StoppedState) {
        const int code =
            m_sink->error() != QAudio::NoError ? int(m_sink->error()) : int(CWaveError::OpenError);
        // Set before teardown so that a state change emitted while the sink is destroyed is not
        // reported; a failed begin reports only through its return code.
        m_ending = true;
        m_sink->disconnect(this);
        m_sink.reset();
        m_stream.reset();
        return code;
    }
    return CWaveError::NoError;
}

void CQtPlaybackWorker::end()
{
    m_ending = true;
    if (m_sink) {
        m_sink->disconnect(this);
        m_sink->stop();
        m_sink.reset();
    }
    m_stream.reset();
}

void CQtPlaybackWorker::onStateChanged(QAudio::State state)
{
    if (m_ending || m_failed || !m_sink)
        return;
    const QAudio::Error error = m_sink->error();
    if (state == QAudio::StoppedState && error != QAudio::NoError) {
        // Latched so that a failed sink calls the failure callback once, however many state
        // changes follow.
        m_failed = true;
        m_failure(int(error));
    }
}

} // namespace platform
