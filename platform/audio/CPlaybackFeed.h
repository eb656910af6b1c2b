#pragma once

#include "platform/audio/CPlaybackBackend.h"

#include <cstdint>
#include <vector>

namespace platform {

// The endless stream of bytes a playback device plays, cut out of whole buffers: each read
// continues where the last one ended, and whenever the current buffer is used up the fill callback
// writes the next one. Only the whole frames of a buffer are played; bytes past the last whole
// frame are dropped, so the stream never slips by part of a frame.
class CPlaybackFeed
{
public:
    CPlaybackFeed(int64_t bufferBytes, int frameBytes, CPlaybackBackend::FillCallback fill);

    // Writes the next `bytes` bytes of the stream.
    void read(char* data, int64_t bytes);

    // Bytes of each buffer that are played: bufferBytes rounded down to whole frames.
    int64_t playedBytesPerBuffer() const { return m_playable; }

private:
    CPlaybackBackend::FillCallback m_fill;
    std::vector<char> m_buffer;
    int64_t m_playable;
    int64_t m_position;
};

} // namespace platform
