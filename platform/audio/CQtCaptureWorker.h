#pragma once

#include "platform/audio/CCaptureBackend.h"

#include <QAudio>
#include <QAudioDevice>
#include <QAudioFormat>
#include <QByteArray>
#include <QObject>

#include <memory>

class QAudioSource;
class QIODevice;

namespace platform {

// Lives on the capture thread of CQtCaptureBackend: owns the QAudioSource, reads what it has
// captured and reports a capture that ended on its own.
class CQtCaptureWorker : public QObject
{
    Q_OBJECT
public:
    CQtCaptureWorker(QAudioDevice device, QAudioFormat format, CCaptureBackend::DataCallback data,
                     CCaptureBackend::FailureCallback failure);
    ~CQtCaptureWorker() override;

    // Both run on the capture thread. begin() returns a CWaveError code.
    int begin();
    void end();

private:
    void readAvailable();
    void onStateChanged(QAudio::State state);

    QAudioDevice m_device;
    QAudioFormat m_format;
    CCaptureBackend::DataCallback m_data;
    CCaptureBackend::FailureCallback m_failure;
    std::unique_ptr<QAudioSource> m_source;
    QIODevice* m_io = nullptr; // owned by m_source
    QByteArray m_scratch;
    bool m_ending = false;
    bool m_failed = false;
};

} // namespace platform
