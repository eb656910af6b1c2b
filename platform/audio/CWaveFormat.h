#pragma once

#include <QAudioDevice>
#include <QAudioFormat>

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

    // 16-bit PCM with the given channel count and rate, every field filled in.
    static CWaveFormat pcm16(uint32_t rate, uint16_t channelCount = 2);

    bool isPcm16Stereo() const { return bitsPerSample == 16 && channels == 2 && blockAlign == 4; }
    // The same format for Qt Multimedia (8 bits: unsigned, 16 bits: signed); invalid when the
    // record describes nothing Qt can take.
    QAudioFormat toAudioFormat() const;
    // Whether the device takes this format: CWaveError::NoError with the Qt format in audioFormat,
    // NoDevice for a null device, FormatRefused for a format it cannot play or record.
    int checkDevice(const QAudioDevice& device, QAudioFormat& audioFormat) const;

    bool operator==(const CWaveFormat&) const = default;
};

} // namespace platform
