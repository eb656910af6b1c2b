#pragma once

#include "designer/design/DesignTypes.h"

#include <atomic>
#include <vector>

namespace design {

// Responses of a FIR h[0 … N − 1] at P points, bin k (0 … P − 1) being the frequency
// k·fs/(2P). P is a power of two from 2 to kMaxResponsePoints; every function returns false
// (and leaves `out` empty) for any other P or an empty h.

// Spectrum of h at the P bins: h folded modulo 2P (exact for any N) and the 2P-point unscaled
// real FFT.
bool firSpectrum(const std::vector<double>& h, int points, std::vector<double>& re, std::vector<double>& im);

// |X[k]|, and 20·log10|X[k]| (a zero gives minus infinity).
bool firMagnitude(const std::vector<double>& h, int points, std::vector<double>& out);
bool firMagnitudeDb(const std::vector<double>& h, int points, std::vector<double>& out);

// atan2 phase, unwrapped (a jump of more than π between neighbouring bins counts a turn) inside
// the passband bins only:
// lowpass 0 … c1, highpass c1 … P, bandpass c1 … c2, bandstop outside c1 … c2, with
// c1 = P·(f1 + f3)/fs and c2 = P·(f2 + f4)/fs; elsewhere the last offset is kept.
bool firPhase(const std::vector<double>& h, const FirParams& params, int points, std::vector<double>& out);

// Group delay −dφ/dω in samples at one reference bin in the passband (or the transition band),
// written to every point (a linear-phase FIR of N taps gives (N − 1)/2): lowpass c1/2, highpass
// halfway between c1 and P, bandpass the passband centre P·(f1 + f2)/fs, bandstop P·f1/(2·fs).
bool firGroupDelay(const std::vector<double>& h, const FirParams& params, int points,
                   std::vector<double>& out);

// Running sums of h (step response) and h itself (impulse response); length N.
void firStepResponse(const std::vector<double>& h, std::vector<double>& out);

// Zeros of H(z) = Σ h[n]·z^(−n): the roots of Σ h[n]·z^(N − 1 − n) after the leading
// coefficients h[0], h[1], … below 1e-9 are dropped (at most half of them), found by
// simultaneous iteration on all roots (long filters in a fraction of a second, each root to a
// backward error at the rounding level). Count, or -1 when the root finder fails, `stop` was set
// during the search, or N − 1 exceeds kMaxRootDegree.
int firZeros(const std::vector<double>& h, std::vector<double>& re, std::vector<double>& im,
             const std::atomic<bool>* stop = nullptr);

// True when points is a power of two in 2 … kMaxResponsePoints; log2 in `log2points`.
bool validFrequencyPoints(int points, int& log2points);

} // namespace design
