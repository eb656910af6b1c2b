#pragma once

#include "platform/audio/CAudioEndpoint.h"
#include "platform/audio/CWaveFormat.h"

#include <QByteArray>

#include <cstdint>

namespace platform {

// A sound-card device: a number (all bits set: the default device) or, when the user picked one,
// the device's id as the sound server lists it. The id wins over the number.
class CWaveDevice
{
public:
    static constexpr uint32_t kDefaultDevice = 0xFFFFFFFFu;

    uint32_t number = kDefaultDevice; // index into the listed devices, or kDefaultDevice
    QByteArray id;                    // empty: use the number

    bool isDefault() const { return id.isEmpty() && number == kDefaultDevice; }

    // The capture or playback device this names, asked of the server now (CAudioDevices): the
    // default device is the server's default, or the first listed when the default is not a device
    // of that direction. Returns a CWaveError code: NoError, NoDevice (not listed), NoService or
    // NoResponse (no server, or one that does not answer); found may be null.
    int findInput(CAudioEndpoint* found) const;
    int findOutput(CAudioEndpoint* found) const;
    // The same, a null device when there is none.
    CAudioEndpoint inputDevice() const;
    CAudioEndpoint outputDevice() const;

    // Whether the device is there and the format one it can capture (play), without opening it.
    static bool QueryInputFormat(const CWaveFormat& format, const CWaveDevice& device);
    static bool QueryOutputFormat(const CWaveFormat& format, const CWaveDevice& device);
};

} // namespace platform
