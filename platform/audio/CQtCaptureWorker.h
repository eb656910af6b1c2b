#pragma once

#include "platform/audio/CAudioWorker.h"
#include "platform/audio/CCaptureBackend.h"

#include <QAudio>
#include <QAudioDevice>
#include <QAudioFormat>
#include <QByteArray>
#include <QIODevice>
#include <QPointer>

#include <memory>

class QAudioSource;

namespace platform {

// Lives on the capture thread of CQtCaptureBackend: owns the QAudioSource, reads what it has
// captured and reports a capture that ended on its own.
class CQtCaptureWorker : public CAudioWorker
{
    Q_OBJECT
public:
    CQtCaptureWorker(QAudioDevice device, QAudioFormat format, CCaptureBackend::DataCallback data,
                     CCaptureBackend::FailureCallback failure);
    ~CQtCaptureWorker() override;

    // Both run on the capture thread. begin() returns a CWaveError code.
    int begin() override;
    void end() override;

private:
    void readAvailable();
    void onStateChanged(QAudio::State state);

    QAudioDevice m_device;
    QAudioFormat m_format;
    CCaptureBackend::DataCallback m_data;
    CCaptureBackend::FailureCallback m_failure;
    std::unique_ptr<QAudioSource> m_source;
    QPointer<QIODevice> m_io; // owned by m_source, which may drop it when the stream fails
    QByteArray m_scratch;
    bool m_ending = false;
    bool m_failed = false;
};

} // namespace platform
