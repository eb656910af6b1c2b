/*
 * Serves reads from one reusable buffer. Starting m_position at m_playable makes the first read
 * fill a buffer first.
 */
#include "platform/audio/CPlaybackFeed.h"

#include <algorithm>
#include <cstring>

namespace platform {

CPlaybackFeed::CPlaybackFeed(int64_t bufferBytes, int frameBytes, CPlaybackBackend::FillCallback fill)
    : m_fill(std::move(fill)), m_buffer(size_t(std::max<int64_t>(bufferBytes, 1)), 0),
      m_playable(frameBytes > 0 ? std::max<int64_t>(bufferBytes, 0) / frameBytes * frameBytes : 0),
      m_position(m_playable)
{
}

void CPlaybackFeed::read(char* data, int64_t bytes)
{
    // With no whole frame per buffer (frameBytes 0, or fewer bytes than a frame), reads give
    // silence instead of looping forever.
    if (m_playable <= 0) {
        std::memset(data, 0, size_t(std::max<int64_t>(bytes, 0)));
        return;
    }
    int64_t done = 0;
    while (done < bytes) {
        if (m_position >= m_playable) {
            m_fill(m_buffer.data(), int64_t(m_buffer.size()));
            m_position = 0;
        }
        // For example, with bufferBytes 10 and frameBytes 4, only 8 bytes are served and bytes 8
        // and 9 of each fill are dropped.
        const int64_t take = std::min<int64_t>(bytes - done, m_playable - m_position);
        std::memcpy(data + done, m_buffer.data() + m_position, size_t(take));
        m_position += take;
        done += take;
    }
}

} // namespace platform
