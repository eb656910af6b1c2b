/*
 * Builds and validates the PCM wave format record that capture and playback share.
 */
#include "platform/audio/CWaveFormat.h"

#include "platform/audio/CWaveError.h"

namespace platform {

CWaveFormat CWaveFormat::pcm16(uint32_t rate, uint16_t channelCount)
{
    CWaveFormat f;
    f.formatTag = kPcm;
    f.channels = channelCount;
    f.samplesPerSec = rate;
    f.blockAlign = uint16_t(2 * channelCount);
    // Example: pcm16(48000) gives blockAlign 4 and avgBytesPerSec 192000; mono gives 2 and 96000.
    f.avgBytesPerSec = rate * f.blockAlign;
    f.bitsPerSample = 16;
    f.extraSize = 0;
    return f;
}

int CWaveFormat::check() const
{
    const bool bits = bitsPerSample == 8 || bitsPerSample == 16;
    // blockAlign must equal the exact bytes of one frame, so padded frames are refused;
    // avgBytesPerSec and extraSize are not checked.
    const bool usable = formatTag == kPcm && bits && (channels == 1 || channels == 2) &&
                        blockAlign == channels * bitsPerSample / 8 && samplesPerSec >= 1 &&
                        samplesPerSec <= kMaxRate;
    return usable ? CWaveError::NoError : CWaveError::FormatRefused;
}

} // namespace platform
