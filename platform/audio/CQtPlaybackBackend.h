#pragma once

#include "platform/audio/CAudioThread.h"
#include "platform/audio/CPlaybackBackend.h"

#include <QAudioDevice>
#include <QAudioFormat>

namespace platform {

// Playback over Qt Multimedia: a QAudioSink in pull mode living on its own thread. The sink reads
// a stream device whose reads take the next buffer from the fill callback whenever the last one is
// used up; the sink's own buffer holds two of them.
class CQtPlaybackBackend : public CPlaybackBackend
{
public:
    CQtPlaybackBackend();
    ~CQtPlaybackBackend() override;

    int open(const CWaveFormat& format, const CWaveDevice& device) override;
    int start(int64_t bufferBytes, FillCallback fill, FailureCallback failure) override;
    void stop() override;
    void close() override;
    bool isOpen() const override { return m_open; }

private:
    QAudioDevice m_device;
    QAudioFormat m_format;
    bool m_open = false;
    CAudioThread m_thread;
};

} // namespace platform
