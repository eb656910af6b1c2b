#pragma once

#include <cstdint>

namespace dsp {

// In-place radix-2 FFT (decimation in time) on a complex sequence held as two arrays of n
// doubles. n = 2^m; nothing checks it. Twiddle angles are p·(6.28318530717958/n).
//
// Scaling per variant:
//   ComplexFft(re, im, n, m)             forward DFT divided by n
//   ComplexFft(re, im, n, m, direction)  +1: forward DFT unscaled; -1: inverse DFT divided by n
//   ComplexFftUnscaled(re, im, n, m)     forward DFT unscaled
void ComplexFft(double* re, double* im, int n, int m);
void ComplexFft(double* re, double* im, int n, int m, std::int8_t direction);
void ComplexFftUnscaled(double* re, double* im, int n, int m);

// Which complex FFT RealFft runs on its n/2-point half.
enum class FftVariant {
    Scaled,      // result is (2/n)·DFT: a sinusoid of amplitude A on bin k has modulus A there
    Directional, // directional FFT with +1: plain DFT
    Unscaled     // unscaled FFT: plain DFT
};

// Full n-point spectrum of n real samples (n ≥ 4): x holds the samples on entry and the real
// parts on return, im receives the imaginary parts. Bins n/2 + 1 … n − 1 are the conjugates of
// bins n/2 − 1 … 1; bins 0 and n/2 have imaginary part exactly 0.
void RealFft(double* x, double* im, int n, int m, FftVariant variant);

} // namespace dsp
