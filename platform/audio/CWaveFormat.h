#pragma once

#include <cstdint>

namespace platform {

// A PCM format: the seven fields of a wave format record, in their usual order. All zero at
// construction.
class CWaveFormat
{
public:
    uint16_t formatTag = 0;      // 1 = PCM
    uint16_t channels = 0;       // 1 or 2
    uint32_t samplesPerSec = 0;  // Hz
    uint32_t avgBytesPerSec = 0; // samplesPerSec × blockAlign
    uint16_t blockAlign = 0;     // bytes per frame (all channels)
    uint16_t bitsPerSample = 0;  // 8 or 16
    uint16_t extraSize = 0;      // 0

    static constexpr uint16_t kPcm = 1;
    static constexpr uint32_t kMaxRate = 384000; // Hz, the most the sound server takes

    // 16-bit PCM with the given channel count and rate, every field filled in.
    static CWaveFormat pcm16(uint32_t rate, uint16_t channelCount = 2);

    bool isPcm16Stereo() const { return bitsPerSample == 16 && channels == 2 && blockAlign == 4; }
    // Whether the sound card layer can play or record the format: PCM of 8 bits (unsigned) or 16
    // bits (signed), one or two channels, whole frames, 1 to kMaxRate Hz. CWaveError::NoError or
    // FormatRefused.
    int check() const;

    bool operator==(const CWaveFormat&) const = default;
};

} // namespace platform
