#pragma once

#include "instrument/scope/engine/CChannelCalibration.h"

#include <QByteArray>
#include <QString>

namespace scope {

// The channels' calibrations in the program's settings, per input device and channel:
// "Scope/Calibration/<device>/<KA1|CH2>/FullScale" (mV for a sample of 32767, 1 … 1000000) and
// ".../Probe" (1, 10 or 100). The device is the sound card's input by its id ("soundcard-default"
// for the system's default input), "usb" or "demo". A device never calibrated, or a value edited by
// hand that does not read, reads as the source says at ×1.
class CCalibrationStore
{
public:
    // The device name of a source (CChannelSource::kind(): 0 sound card, 1 USB module, 2
    // demonstration) and, for the sound card, its input's Qt id (empty: the default input).
    static QString deviceName(int sourceKind, const QByteArray& inputId);

    static CChannelCalibration load(const QString& device, int channel);
    static void save(const QString& device, int channel, const CChannelCalibration& calibration);

    static QString key(const QString& device, int channel, const char* item);
};

} // namespace scope
