/*
 * Computes window weights and turns re/im spectrum arrays into per-bin magnitude or phase. Each
 * function reads only its arguments, so the caller supplies the transform output and, for phase,
 * the reference bin.
 */
#include "dsp/kernels/Spectrum.h"

#include <cmath>

namespace dsp {

double WindowValue(int n, int type, int L)
{
    const double pi = 4.0 * std::atan(1.0);
    const double x = 2.0 * pi * n / (L - 1);
    switch (type) {
    case WindowRectangle:
        return 1.0;
    case WindowTriangle:
        // Rises linearly from 0 at n = 0 to 1 at n = (L − 1)/2; for L = 5, n = 1 gives 1 − |1 −
        // 0.5| = 0.5.
        return 1.0 - std::abs(1.0 - 2.0 * n / (L - 1));
    case WindowHann:
        return 0.5 * (1.0 - std::cos(x));
    case WindowHamming:
        return 0.54 - 0.46 * std::cos(x);
    case WindowBlackman:
        return 0.42 - 0.5 * std::cos(x) + 0.08 * std::cos(2.0 * x);
    default:
        return 1.0;
    }
}

void SpectrumMagnitudeHalf(int n, const double* re, const double* im, double* out, bool db)
{
    // Seeds the held value so a quiet bin 0 reads the floor; after that each quiet bin copies the
    // last dB value above the threshold.
    double previous = kMagnitudeFloorDb;
    for (int k = 0; k < n; ++k) {
        const double m = 0.5 * std::sqrt(re[k] * re[k] + im[k] * im[k]);
        if (!db) {
            out[k] = m;
        } else if (m >= 1e-9) {
            out[k] = 20.0 * std::log10(m);
            previous = out[k];
        } else {
            out[k] = previous;
        }
    }
}

void SpectrumMagnitudePlain(int n, const double* re, const double* im, double* out, bool db)
{
    for (int k = 0; k < n; ++k) {
        const double m = std::sqrt(re[k] * re[k] + im[k] * im[k]);
        out[k] = db ? 20.0 * std::log10(m) : m;
    }
}

void SpectrumPhase(const double* re, const double* im, double* out, int n, int refBin)
{
    const double pi = 4.0 * std::atan(1.0);
    // An out-of-range refBin gives reference 0, so the threshold is 0 and only bins of zero or NaN
    // modulus read 0, through the negated test below.
    const double reference = (refBin >= 0 && refBin < n) ? std::hypot(re[refBin], im[refBin]) : 0.0;
    const double threshold = 0.01 * reference;
    for (int k = 0; k < n; ++k) {
        const double modulus = std::hypot(re[k], im[k]);
        if (!(modulus > threshold)) {
            out[k] = 0.0;
            continue;
        }
        double phase = std::atan2(im[k], re[k]);
        // atan2 returns exactly −π for a negative real part with im = −0; moving it to +π keeps
        // the result in the half-open range.
        if (phase <= -pi)
            phase += 2.0 * pi;
        out[k] = phase;
    }
}

} // namespace dsp
