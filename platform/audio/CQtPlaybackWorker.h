#pragma once

#include "platform/audio/CAudioWorker.h"
#include "platform/audio/CPlaybackBackend.h"

#include <QAudio>
#include <QAudioDevice>
#include <QAudioFormat>

#include <memory>

class QAudioSink;

namespace platform {

class CPlaybackStream;

// Lives on the playback thread of CQtPlaybackBackend: owns the QAudioSink and the stream it pulls
// from, and reports a playback that ended on its own.
class CQtPlaybackWorker : public CAudioWorker
{
    Q_OBJECT
public:
    CQtPlaybackWorker(QAudioDevice device, QAudioFormat format, int64_t bufferBytes,
                      CPlaybackBackend::FillCallback fill, CPlaybackBackend::FailureCallback failure);
    ~CQtPlaybackWorker() override;

    // Both run on the playback thread. begin() returns a CWaveError code.
    int begin() override;
    void end() override;

private:
    void onStateChanged(QAudio::State state);

    QAudioDevice m_device;
    QAudioFormat m_format;
    int64_t m_bufferBytes;
    CPlaybackBackend::FillCallback m_fill;
    CPlaybackBackend::FailureCallback m_failure;
    std::unique_ptr<CPlaybackStream> m_stream;
    std::unique_ptr<QAudioSink> m_sink;
    bool m_ending = false;
    bool m_failed = false;
};

} // namespace platform
