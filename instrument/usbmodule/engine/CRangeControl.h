#pragma once

#include <cstdint>
#include <vector>

namespace usbmodule {

// Picks the module's sample rate and input range from each data block: the swing of the first
// 250 samples, the dominant frequency from a 4096-point spectrum, then the rate steps (only for a
// swing above 20) and the range steps (only for a swing above 5). Samples are in input units.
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
        double frequency = 0.0;   // Hz; 0 when the spectrum's peak is bin 0
        bool rateApplied = false; // the sample rate changed (the time base follows)
    };

    static constexpr int32_t kRateSwing = 20; // the rate moves only above this swing
    static constexpr int32_t kRangeSwing = 5; // the range moves only above this swing
    static constexpr double kSamplesPerPeriod = 21.0;
    static constexpr double kDirectJumpHz = 900000.0; // above this the fastest rate is taken at once
    static constexpr double kTargetReading = 1600.0;  // predicted swing in reading units to aim below
    static constexpr double kClipReading = 800.0;     // a peak reading beyond this is near clipping

    CRangeControl();

    // Runs all steps on the first samples of a block of n samples and updates settings.
    Result run(const int32_t* x, int n, Settings& settings);

    // The steps, each on its own.
    static Extremes findExtremes(const int32_t* x, int n);
    // Bin 0…2047 of the largest magnitude of the 4096-point spectrum of the first 4096 samples (a
    // shorter block is padded with zeros); among equal magnitudes the higher bin wins.
    int peakBin(const int32_t* x, int n);
    // Returns true when the rate index changed.
    static bool stepRate(double frequency, int32_t swing, Settings& settings);
    static void stepRange(const Extremes& extremes, Settings& settings);

private:
    static void applyRate(int index, Settings& settings);

    std::vector<double> m_re;
    std::vector<double> m_im;
};

} // namespace usbmodule
