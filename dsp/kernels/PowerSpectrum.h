#pragma once

namespace dsp {

// Number of bins of the averaged power spectra (the instrument plots the first 1024).
constexpr int kPowerSpectrumBins = 2048;

// Averaged periodogram: segments of 1024 samples every 512, windowed with WindowValue(n, type,
// 1024), zero-filled to 2048 points, unscaled real FFT; out[k] = Σ|X[k]|² / S / K with
// S = Σ w², K segments. With `db` each nonzero bin becomes 10·log10 of the power (a zero stays 0).
// `out` has kPowerSpectrumBins elements. count ≥ 1.
void AutoPowerSpectrum(const double* x, int count, int windowType, double* out, bool db);

// Modulus of the averaged cross spectrum Σ X[k]·conj(Y[k]) / S / K, segmented as above; the dB
// flag as above.
void CrossPowerSpectrum(const double* x, const double* y, int count, int windowType, double* out, bool db);

// Correlation r[L] = Σ x[n]·y[n + L] for L = −(a − 1) … (b − 1) by n-point FFT (n = 2^m ≥ a + b − 1).
// On return x[0 … a − 1] holds lags −(a − 1) … 0, y[0 … b − 2] lags 1 … b − 1 and y[b − 1] = 0.
void FftCorrelation(double* x, double* y, int a, int b, int n, int m);

} // namespace dsp
