#pragma once

#include "dsp/kernels/ToneFit.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace scope {

// What a bench instrument measures on one span of a channel. A value that cannot be measured on
// the span (the period of a flat line, the distortion of silence) is empty, never NaN.
struct WaveMeasures {
    // Levels in display units (the span's samples × the value scale).
    std::optional<double> maximum; // largest sample of the span
    std::optional<double> minimum; // smallest sample of the span
    std::optional<double> vpp;     // maximum − minimum
    std::optional<double> mean;
    std::optional<double> rms;   // total: √(mean of x²)
    std::optional<double> acRms; // without the mean: √(mean of (x − mean)²)

    // Timing from interpolated crossings of the middle level (with hysteresis): needs two rising
    // crossings. Rise and fall from 10 % to 90 % of the span's range, averaged over its edges.
    std::optional<double> frequencyHz;
    std::optional<double> periodS;
    std::optional<double> dutyPct; // time above the middle level within whole periods
    std::optional<double> riseS;
    std::optional<double> fallS;

    // From a spectrum of the span, with the fundamental its strongest tone: harmonics 2 … 10 (those
    // below half the rate), noise the rest without DC.
    std::optional<double> thdPct;   // √(harmonic power ÷ fundamental power) × 100
    std::optional<double> thdnPct;  // √((harmonic + noise power) ÷ fundamental power) × 100
    std::optional<double> snrDb;    // 10·log10(fundamental ÷ noise)
    std::optional<double> sinadDb;  // 10·log10(fundamental ÷ (harmonics + noise))
    std::optional<double> enobBits; // (SINAD − 1.76) ÷ 6.02
};

// Computes WaveMeasures on the samples of a span. Timing: a rising crossing is counted when the
// signal passes from below (middle − hysteresis) to above (middle + hysteresis), and its instant is
// the last crossing of the middle level on that way, interpolated between the two samples around
// it; the middle is halfway between the span's extremes and the hysteresis a tenth of its range on
// either side, so noise on a slow edge does not count as extra periods. Spectrum: the fundamental's
// frequency comes from dsp::ToneFit; the first 2^k samples of the span (k as large as fits), mean
// removed, go through a 7-term Blackman–Harris window (side lobes below −180 dB) and an FFT; each
// tone's power is the sum of the bins of its main lobe, and the noise power is the mean power of the
// bins no tone and no DC claims, times the whole band. The noise under the tones' lobes is taken
// off their power. Work arrays are kept from span to span.
class CWaveMeasurements
{
public:
    // Hysteresis of the timing crossings on either side of the middle level, as a part of the range.
    static constexpr double kHysteresis = 0.1;
    static constexpr int kMaxHarmonic = 10;
    // Bins on either side of a tone's centre that belong to it (the window's main lobe is ±7).
    static constexpr int kLobeBins = 9;
    // The shortest span the spectrum is taken of.
    static constexpr int kMinSpectrum = 64;

    // x: n samples at sampleRate (Hz); scale: display units per sample value (levels only).
    WaveMeasures measure(const int32_t* x, int n, double sampleRate, double scale = 1.0);

private:
    void measureLevels(const int32_t* x, int n, double scale, WaveMeasures& m) const;
    static void measureTiming(const int32_t* x, int n, double sampleRate, WaveMeasures& m);
    void measureSpectrum(const int32_t* x, int n, WaveMeasures& m);

    dsp::ToneFit m_tone;
    std::vector<double> m_window, m_re, m_im;
};

} // namespace scope
