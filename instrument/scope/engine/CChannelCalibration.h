#pragma once

#include "instrument/scope/engine/ValueScale.h"

#include <cstdint>
#include <optional>

namespace scope {

// The calibration of one input channel: the voltage a full-scale sample reads and the probe's
// division factor. A sample v of a source whose values are fractions of a full scale (the sound
// card, the demonstration source: 32767 is full scale) reads v × fullScale × probe ÷ 32767 mV; a
// source that measures in input units of its own (the USB module, whose ranges define its scale)
// keeps its scale and takes the probe factor only. A channel never calibrated reads as its source
// says (1000 mV for 32767 with the sound card) at ×1.
//
// Texts of a channel behind a ×10 or ×100 probe are in volts (the values are large); at ×1 they
// stay in millivolts.
struct CChannelCalibration {
    static constexpr int kFullScaleSample = 32767;
    static constexpr int kDefaultFullScale = 1000; // mV, the sound card's own full scale
    static constexpr int kMinFullScale = 1;        // mV
    static constexpr int kMaxFullScale = 1000000;  // mV (1000 V at the input, before the probe)

    // mV that a sample of 32767 reads at the input; nothing: the source's own full scale.
    std::optional<int> fullScaleMilliVolts;
    int probe = 1; // 1, 10 or 100

    static bool isProbe(int factor) { return factor == 1 || factor == 10 || factor == 100; }
    static bool isFullScale(long long milliVolts)
    {
        return milliVolts >= kMinFullScale && milliVolts <= kMaxFullScale;
    }

    // The scale of the channel's samples: `source` is the source's scale (SourceFormat::scale) and
    // fullScaleApplies whether its samples are fractions of a full scale (SourceFormat).
    ValueScale apply(const ValueScale& source, bool fullScaleApplies) const;
    // The value of a sample in mV at that scale.
    double milliVolts(int32_t sample, const ValueScale& source, bool fullScaleApplies) const
    {
        return sample * apply(source, fullScaleApplies).factor();
    }
    // The channel's texts are in volts.
    bool inVolts() const { return probe > 1; }

    // The full scale (mV, rounded) at which a signal of `rmsSamples` (RMS in sample units) reads
    // `trueRmsMilliVolts` behind this calibration's probe. Nothing when the signal is silent or the
    // answer lies outside kMinFullScale … kMaxFullScale.
    std::optional<int> fullScaleFor(double rmsSamples, double trueRmsMilliVolts) const;

    bool operator==(const CChannelCalibration&) const = default;
};

} // namespace scope
