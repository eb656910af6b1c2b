#pragma once

#include "platform/audio/CWaveFormat.h"

#include <QAudioDevice>
#include <QByteArray>

#include <cstdint>

namespace platform {

// A sound-card device: a number (all bits set: the default device) or, when the user picked one,
// the device's id as Qt Multimedia lists it. The id wins over the number.
class CWaveDevice
{
public:
    static constexpr uint32_t kDefaultDevice = 0xFFFFFFFFu;

    uint32_t number = kDefaultDevice; // index into the listed devices, or kDefaultDevice
    QByteArray id;                    // empty: use the number

    bool isDefault() const { return id.isEmpty() && number == kDefaultDevice; }

    // The capture or playback device this names; a null device when there is none (no audio
    // server, an id or number that is not listed).
    QAudioDevice inputDevice() const;
    QAudioDevice outputDevice() const;

    // Whether the device can capture (play) in the format, without opening it.
    static bool QueryInputFormat(const CWaveFormat& format, const CWaveDevice& device);
    static bool QueryOutputFormat(const CWaveFormat& format, const CWaveDevice& device);
};

} // namespace platform
