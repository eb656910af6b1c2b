#include "platform/audio/CWaveDevice.h"

#include <QMediaDevices>

namespace platform {

namespace {

QAudioDevice pick(const QList<QAudioDevice>& devices, const QAudioDevice& fallback, const CWaveDevice& d)
{
    if (!d.id.isEmpty()) {
        for (const QAudioDevice& device : devices) {
            if (device.id() == d.id)
                return device;
        }
        return {};
    }
    if (d.number == CWaveDevice::kDefaultDevice)
        return fallback;
    if (d.number < uint32_t(devices.size()))
        return devices.at(int(d.number));
    return {};
}

bool supports(const QAudioDevice& device, const CWaveFormat& format)
{
    const QAudioFormat audio = format.toAudioFormat();
    return !device.isNull() && audio.isValid() && device.isFormatSupported(audio);
}

} // namespace

QAudioDevice CWaveDevice::inputDevice() const
{
    return pick(QMediaDevices::audioInputs(), QMediaDevices::defaultAudioInput(), *this);
}

QAudioDevice CWaveDevice::outputDevice() const
{
    return pick(QMediaDevices::audioOutputs(), QMediaDevices::defaultAudioOutput(), *this);
}

bool CWaveDevice::QueryInputFormat(const CWaveFormat& format, const CWaveDevice& device)
{
    return supports(device.inputDevice(), format);
}

bool CWaveDevice::QueryOutputFormat(const CWaveFormat& format, const CWaveDevice& device)
{
    return supports(device.outputDevice(), format);
}

} // namespace platform
