#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace dsp {

// The tone of a block of samples: frequency, amplitude and phase of its strongest sine, by the
// least-squares sine fit of digitiser testing.
//
//   x[i] ≈ offset + amplitude · cos(2π · cyclesPerSample · i + phase)
//
// measure() finds the tone: the mean is taken away, a spectrum of the first L samples (L the
// largest power of two up to the block, Hann window) gives the strongest bin above DC, the ratio of
// it and its larger neighbour places the tone between bins (within a few hundredths of a bin for a
// clean tone), and a four-parameter fit over the whole block (frequency free, Gauss–Newton) refines
// it. A flat block, or one whose strongest bin does not stand kProminence above the median of the
// spectrum (noise, silence), has no tone. fitAt() is the three-parameter fit at a given frequency:
// amplitude and phase of that frequency's sine over the block. Samples and amplitudes are in the
// block's own units. The work arrays are kept from block to block.
class ToneFit
{
public:
    struct Tone {
        double cyclesPerSample = 0.0; // frequency ÷ sample rate, 0 … ½
        double amplitude = 0.0;       // peak, sample units
        double phase = 0.0;           // radians at sample 0, in (−π, π]
        double offset = 0.0;          // mean level, sample units
    };

    // Power of the strongest bin over the median power of the bins above DC (20 dB).
    static constexpr double kProminence = 100.0;
    // The longest spectrum taken for the first estimate.
    static constexpr int kMaxSpectrum = 65536;

    std::optional<Tone> measure(const int32_t* x, int n);
    static std::optional<Tone> fitAt(const int32_t* x, int n, double cyclesPerSample);

    // The first estimate alone (spectrum peak and interpolation), cycles per sample; nothing when
    // there is no tone.
    std::optional<double> estimate(const int32_t* x, int n);

private:
    std::vector<double> m_re, m_im, m_power;
};

} // namespace dsp
