/*
 * Capture backend over Qt Multimedia. open() takes the input device and has the format checked
 * against it, storing the Qt format it settles on. start() runs a new CQtCaptureWorker with the
 * device, format and callbacks on a thread named audio-capture, and stop() ends that thread.
 */
#include "platform/audio/CQtCaptureBackend.h"

#include "platform/audio/CQtCaptureWorker.h"
#include "platform/audio/CWaveError.h"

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
    // checkDevice fills m_format. The backend counts as open only on NoError, and a failed open
    // keeps the chosen device stored until close().
    const int result = format.checkDevice(m_device, m_format);
    m_open = result == CWaveError::NoError;
    return result;
}

int CQtCaptureBackend::start(DataCallback data, FailureCallback failure)
{
    stop();
    if (!m_open)
        return CWaveError::NotOpen;
    return m_thread.start(
        std::make_unique<CQtCaptureWorker>(m_device, m_format, std::move(data), std::move(failure)),
        QStringLiteral("audio-capture"));
}

void CQtCaptureBackend::stop()
{
    m_thread.stop();
}

void CQtCaptureBackend::close()
{
    stop();
    m_open = false;
    m_device = QAudioDevice();
}

} // namespace platform
