/*
 * Slices whole-frame buffers in the same way as CPlaybackFeed, but behind a sequential read-only
 * QIODevice, so a pull-mode sink reads it through readData().
 */
#include "platform/audio/CPlaybackStream.h"

#include <algorithm>
#include <cstring>

namespace platform {

CPlaybackStream::CPlaybackStream(int64_t bufferBytes, int frameBytes, CPlaybackBackend::FillCallback fill)
    : m_fill(std::move(fill)), m_buffer(size_t(std::max<int64_t>(bufferBytes, 1)), 0),
      m_playable(frameBytes > 0 ? std::max<int64_t>(bufferBytes, 0) / frameBytes * frameBytes : 0),
      m_position(m_playable)
{
}

qint64 CPlaybackStream::bytesAvailable() const
{
    // The stream never ends: always at least one more buffer.
    return QIODevice::bytesAvailable() + (m_playable - m_position) + m_playable;
}

qint64 CPlaybackStream::readData(char* data, qint64 maxSize)
{
    // With no whole frame per buffer, this returns 0 instead of spinning; otherwise it always
    // delivers exactly maxSize bytes.
    if (m_playable <= 0)
        return 0;
    qint64 done = 0;
    while (done < maxSize) {
        if (m_position >= m_playable) {
            m_fill(m_buffer.data(), int64_t(m_buffer.size()));
            m_position = 0;
        }
        const int64_t take = std::min<int64_t>(maxSize - done, m_playable - m_position);
        std::memcpy(data + done, m_buffer.data() + m_position, size_t(take));
        m_position += take;
        done += take;
    }
    return done;
}

} // namespace platform
