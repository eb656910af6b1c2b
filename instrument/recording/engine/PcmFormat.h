#pragma once

#include <cstdint>

namespace recording {

// The PCM format of a recording: the fields of a wave format record in their usual order. All zero
// when nothing was given (a recorder without a format writes nothing useful and is refused).
struct PcmFormat {
    static constexpr uint16_t kPcm = 1;

    uint16_t formatTag = 0;      // 1 = PCM
    uint16_t channels = 0;       // 1 or 2
    uint32_t samplesPerSec = 0;  // Hz
    uint32_t avgBytesPerSec = 0; // channels × bits × rate ÷ 8
    uint16_t blockAlign = 0;     // channels × bits ÷ 8: bytes per frame
    uint16_t bitsPerSample = 0;  // 8 or 16

    // A PCM format with the derived fields computed from channels, bits and rate.
    static PcmFormat pcm(uint16_t channels, uint16_t bits, uint32_t rate)
    {
        PcmFormat f;
        f.formatTag = kPcm;
        f.channels = channels;
        f.samplesPerSec = rate;
        f.bitsPerSample = bits;
        f.blockAlign = uint16_t(uint32_t(channels) * bits / 8);
        f.avgBytesPerSec = uint32_t(uint64_t(channels) * bits * rate / 8);
        return f;
    }

    // One or two channels of 8 or 16 bits at a positive rate, with consistent derived fields.
    bool isUsable() const
    {
        return formatTag == kPcm && (channels == 1 || channels == 2) &&
               (bitsPerSample == 8 || bitsPerSample == 16) && samplesPerSec > 0 &&
               blockAlign == channels * bitsPerSample / 8 &&
               avgBytesPerSec == uint64_t(blockAlign) * samplesPerSec;
    }

    bool operator==(const PcmFormat&) const = default;
};

} // namespace recording
