#pragma once

#include "platform/audio/CAudioThread.h"
#include "platform/audio/CCaptureBackend.h"

#include <QAudioDevice>
#include <QAudioFormat>

namespace platform {

// Capture over Qt Multimedia: a QAudioSource in push mode living on its own thread. Reads use the
// device returned by start(); the count comes from QAudioSource::bytesAvailable().
class CQtCaptureBackend : public CCaptureBackend
{
public:
    CQtCaptureBackend();
    ~CQtCaptureBackend() override;

    int open(const CWaveFormat& format, const CWaveDevice& device) override;
    int start(DataCallback data, FailureCallback failure) override;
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
