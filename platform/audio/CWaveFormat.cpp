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
    f.avgBytesPerSec = rate * f.blockAlign;
    f.bitsPerSample = 16;
    f.extraSize = 0;
    return f;
}

QAudioFormat CWaveFormat::toAudioFormat() const
{
    QAudioFormat format;
    if (formatTag != kPcm || channels == 0 || samplesPerSec == 0)
        return format;
    format.setSampleRate(int(samplesPerSec));
    format.setChannelCount(channels);
    if (bitsPerSample == 16)
        format.setSampleFormat(QAudioFormat::Int16);
    else if (bitsPerSample == 8)
        format.setSampleFormat(QAudioFormat::UInt8);
    return format;
}

int CWaveFormat::checkDevice(const QAudioDevice& device, QAudioFormat& audioFormat) const
{
    if (device.isNull())
        return CWaveError::NoDevice;
    audioFormat = toAudioFormat();
    if (!audioFormat.isValid() || !device.isFormatSupported(audioFormat))
        return CWaveError::FormatRefused;
    return CWaveError::NoError;
}

} // namespace platform
