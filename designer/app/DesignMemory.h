#pragma once

class QString;

namespace dsp {
class CAlgFilter;
class CFirFilter;
class CIirFilter;
} // namespace dsp

namespace platform {
class AppSettings;
}

namespace designer {

// The design parameters of the last accepted design of each kind, kept in the designer's settings so
// that the next run's design dialogs open with the values the user gave last. Kept under
// "Design/Fir/...", "Design/Iir/..." and "Design/Analog/...": the band type (0 … 3), the sample rate
// and band edges (Hz), the attenuations (dB), and the kind's own choices (FIR: window code, length,
// Kaiser beta; IIR: prototype, order, method, sampling interval; analog: prototype, order). Only the
// parameters are kept, never coefficients: a restored filter is not designed.
class DesignMemory
{
public:
    static void keep(platform::AppSettings& settings, const dsp::CFirFilter& filter);
    static void keep(platform::AppSettings& settings, const dsp::CIirFilter& filter);
    static void keep(platform::AppSettings& settings, const dsp::CAlgFilter& filter);

    // Sets the filter's design parameters to the kept ones; false (the filter unchanged) when nothing
    // is kept for its kind or any kept value is missing, malformed or out of range, so that a file
    // edited by hand gives the dialog's own defaults rather than a mixture.
    static bool restore(const platform::AppSettings& settings, dsp::CFirFilter& filter);
    static bool restore(const platform::AppSettings& settings, dsp::CIirFilter& filter);
    static bool restore(const platform::AppSettings& settings, dsp::CAlgFilter& filter);

    static constexpr int kMaxRate = 100000000;   // Hz, highest sample rate or band edge kept
    static constexpr int kMaxAttenuation = 1000; // dB
    static constexpr int kMaxOrder = 100;
};

} // namespace designer
