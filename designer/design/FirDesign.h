#pragma once

#include "designer/design/DesignTypes.h"

#include <string>
#include <vector>

namespace design {

// FIR design by the window method (symmetric, linear phase).
//
// Estimate: the shortest window whose designed response reaches the attenuation A over the
// stopband, chosen among the first fixed window whose minimum attenuation is ≥ A and Kaiser
// (taken when it is shorter or no fixed window reaches A). Highpass and bandstop get odd lengths.

// Transition width Δω in rad/sample of the band edges (lowpass and highpass ω(f3) − ω(f1), band
// forms the smaller of ω(f4) − ω(f2) and ω(f1) − ω(f3)); -1 without a sample rate. Not positive
// when the edges are out of order.
double firTransitionWidth(const FirParams& params);

// Minimum stopband attenuation of a fixed window in dB (Kaiser: -1, it reaches any A).
int windowAttenuation(int window);

// Kaiser beta for attenuation A (dB): 0 up to 20 dB, then the two empirical formulas.
double kaiserBeta(int attenuation);

// Kaiser window weight of sample n of an N-point window; I0 by its power series (at most 25
// terms, stopping when a term² falls below 1e-8 of the sum).
double kaiserWeight(int n, int length, double beta);

// Weight of sample n of an N-point window of any of the six types.
double firWindowWeight(int n, int window, int length, double beta);

// Validates the parameters (messages in order) and proposes window, length and beta: the first
// fixed window whose table attenuation reaches A and Kaiser (beta from kaiserBeta), each at the
// smallest length whose designed response reaches A (firLengthForWindow); Kaiser when it is
// shorter or the only one. Returns the length N, or -1 with the message in `error` (and
// estimate.length -1); kDialogLongLength when no window reaches A within kMaxDesignLength.
int estimateFir(const FirParams& params, FirEstimate& estimate, std::string& error);

// Smallest length (odd for highpass and bandstop) at which `window` (Kaiser with the beta of
// kaiserBeta) reaches the attenuation A, searched from the textbook length (window width over
// the transition width, or Kaiser's formula) downwards and upwards. -1 when no length up to
// kMaxDesignLength reaches A, with kFirWindowCannotReach naming the window that can in `error`.
// The parameters must have passed estimateFir's checks.
int firLengthForWindow(const FirParams& params, int window, std::string* error = nullptr);

// Smallest attenuation in dB over the stopband(s) of the taps h (−20·log10 of the largest |H|
// there; +infinity for a response that vanishes): a dense grid (at least 16 points per 2π/N)
// with the edges and refined peaks.
double firStopbandAttenuation(const FirParams& params, const std::vector<double>& h);

// What the window design of that window, length and beta reaches (−infinity when it cannot be
// designed).
double firReachedAttenuation(const FirParams& params, int window, int length, double beta);

// Impulse response h[0 … N − 1] for the parameters with window, length N and Kaiser beta.
// Returns 1, -1 (N ≤ 0: kZeroLength; N above kMaxFirLength: kOutOfMemory) or -2 (even N for
// highpass or bandstop: kDesignFailed); on failure h is empty.
int designFir(const FirParams& params, int window, int length, double beta, std::vector<double>& h,
              std::string& error);

} // namespace design
