/*
 * Opens a playback device by resolving the CWaveDevice to an output device and checking the format
 * against it, then runs a CQtPlaybackWorker on a CAudioThread named "audio-playback" between start
 * and stop. Open and start each stop first, so they can be called again at any time.
 */
#include "platform/audio/CQtPlaybackBackend.h"

#include "platform/audio/CQtPlaybackWorker.h"
#include "platform/audio/CWaveError.h"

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
    const int result = format.checkDevice(m_device, m_format);
    // The open flag follows the check, so a refused format leaves the backend closed and a later
    // start returns NotOpen.
    m_open = result == CWaveError::NoError;
    return result;
}

int CQtPlaybackBackend::start(int64_t bufferBytes, FillCallback fill, FailureCallback failure)
{
    stop();
    if (!m_open)
        return CWaveError::NotOpen;
    return m_thread.start(std::make_unique<CQtPlaybackWorker>(m_device, m_format, bufferBytes,
                                                              std::move(fill), std::move(failure)),
                          QStringLiteral("audio-playback"));
}

void CQtPlaybackBackend::stop()
{
    m_thread.stop();
}

void CQtPlaybackBackend::close()
{
    stop();
    m_open = false;
    m_device = QAudioDevice();
}

} // namespace platform
