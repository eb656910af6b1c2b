#pragma once

#include <cstdint>

namespace generator {

// The generator's unit conversions between the settings pane (millivolts peak, percent) and the
// synthesizer (16-bit sample units, where 32767 stands for the calibration in mV). Integer
// arithmetic truncates toward zero. The calibration is at least 1 mV (the pane refuses less).
class GeneratorUnits
{
public:
    static constexpr int32_t kFullScale = 32767;

    // Sample units for a peak in mV (a negative peak counts as 0).
    static int32_t amplitude(int32_t peakMv, int32_t calibration);
    // The peak the settings pane shows, rounded up so that a peak entered in the pane reads back
    // unchanged (amplitude 10000 at 1000 mV shows 306).
    static int32_t panePeak(int32_t amplitude, int32_t calibration);
    // The peak the status bar shows (no correction).
    static int32_t statusPeak(int32_t amplitude, int32_t calibration);
    // Duty fraction for a percentage.
    static float duty(int32_t percent) { return float(percent) / 100.0f; }
};

} // namespace generator
