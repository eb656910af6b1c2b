/*
 * Playback backend for the sound server. open() checks the format and looks up a chosen device's
 * server id. start() wraps the fill callback in a CPlaybackFeed and opens a playback stream whose
 * write requests read from that feed. The feed is owned here and lives from start() to stop().
 * stop() stops the stream before resetting the feed.
 */
#include "platform/audio/CPulsePlaybackBackend.h"

#include "platform/audio/CWaveError.h"

#include <algorithm>

namespace platform {

CPulsePlaybackBackend::CPulsePlaybackBackend() = default;

CPulsePlaybackBackend::~CPulsePlaybackBackend()
{
    stop();
}

int CPulsePlaybackBackend::open(const CWaveFormat& format, const CWaveDevice& device)
{
    close();
    const int usable = format.check();
    if (usable != CWaveError::NoError)
        return usable;
    m_device.clear();
    if (!device.isDefault()) {
        CAudioEndpoint found;
        const int result = device.findOutput(&found);
        if (result != CWaveError::NoError)
            return result;
        m_device = found.id;
    }
    m_format = format;
    m_open = true;
    return CWaveError::NoError;
}

int CPulsePlaybackBackend::start(int64_t bufferBytes, FillCallback fill, FailureCallback failure)
{
    stop();
    if (!m_open)
        return CWaveError::NotOpen;
    m_feed = std::make_unique<CPlaybackFeed>(bufferBytes, m_format.blockAlign, std::move(fill));
    // A non-positive count per buffer is refused as FormatRefused, with nothing started.
    const int64_t played = m_feed->playedBytesPerBuffer();
    if (played <= 0) {
        m_feed.reset();
        return CWaveError::FormatRefused;
    }
    // Example: at 44100 Hz with blockAlign 4 this is 44100 * 4 / 4 = 44100 bytes, already whole
    // frames. With 8192 bytes played per buffer, the queue target is max(16384, 44100) = 44100.
    const int64_t quarterSecond = int64_t(m_format.samplesPerSec) * m_format.blockAlign / 4;
    CPulseStream::Setup setup;
    setup.direction = CPulseStream::Playback;
    setup.format = m_format;
    setup.device = m_device;
    setup.bufferBytes = std::max(2 * played, quarterSecond / m_format.blockAlign * m_format.blockAlign);
    CPlaybackFeed* feed = m_feed.get();
    // The lambda keeps only the raw feed pointer. stop() ends the stream's callbacks before m_feed
    // is reset.
    const int result = m_stream.start(
        setup, nullptr, [feed](char* data, int64_t bytes) { feed->read(data, bytes); }, std::move(failure));
    if (result != CWaveError::NoError)
        m_feed.reset();
    return result;
}

void CPulsePlaybackBackend::stop()
{
    // The stream goes first, so no write callback can read the feed while it is destroyed.
    m_stream.stop();
    m_feed.reset();
}

void CPulsePlaybackBackend::close()
{
    stop();
    m_open = false;
    m_device.clear();
}

} // namespace platform
