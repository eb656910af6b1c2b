#pragma once

#include "dsp/kernels/ToneFit.h"

#include <cstdint>
#include <optional>

namespace usbmodule {

// Picks the module's sample rate and input range from each data block: the swing of the first
// 250 samples, the frequency of the tone of the first 4096 samples, then the rate steps (only for
// a swing above 20) and the range steps. A swing too small to judge (5 or less: a flat line, or a
// signal below the range's resolution) makes the range one step more sensitive per block, so that
// a small signal is found however small it is; above that the range is predicted from the swing.
// Samples are in input units.
class CRangeControl
{
public:
    // The link state the control reads and changes.
    struct Settings {
        int rateIndex = 0;             // 0…15
        int rangeIndex = 0;            // 0…8
        int32_t sampleRate = 50000000; // Hz, the rate of rateIndex
        bool ratePending = false;      // a new rate must be sent to the module
        bool rangePending = false;     // a new range must be sent to the module
    };
    struct Extremes {
        int32_t lowest = 0;  // never above 0
        int32_t highest = 0; // never below 0
        int32_t swing() const { return highest - lowest; }
    };
    struct Result {
        Extremes extremes;
        std::optional<double> frequency; // Hz; nothing for a flat block or one without a tone
        bool rateApplied = false;        // the sample rate changed (the time base follows)
    };

    static constexpr int32_t kRateSwing = 20; // the rate moves only above this swing
    static constexpr int32_t kRangeSwing = 5; // a swing up to this is too small to judge the range by
    static constexpr double kSamplesPerPeriod = 21.0;
    static constexpr double kDirectJumpHz = 900000.0; // above this the fastest rate is taken at once
    static constexpr double kTargetReading = 1600.0;  // predicted swing in reading units to aim below
    static constexpr double kClipReading = 800.0;     // a peak reading beyond this is near clipping

    CRangeControl();

    // Runs all steps on the first samples of a block of n samples and updates settings.
    Result run(const int32_t* x, int n, Settings& settings);

    // The steps, each on its own.
    static Extremes findExtremes(const int32_t* x, int n);
    // The frequency of the tone of the first 4096 samples at the given rate (dsp::ToneFit): the
    // spectrum's strongest bin above DC placed between bins and refined by a sine fit; nothing for
    // a flat block or one without a tone.
    std::optional<double> frequency(const int32_t* x, int n, int32_t sampleRate);
    // Returns true when the rate index changed. No frequency counts as a frequency of 0.
    static bool stepRate(std::optional<double> frequency, int32_t swing, Settings& settings);
    static void stepRange(const Extremes& extremes, Settings& settings);

private:
    static void applyRate(int index, Settings& settings);

    dsp::ToneFit m_toneFit;
};

} // namespace usbmodule
