#pragma once

#include "designer/design/DesignTypes.h"

#include <string>
#include <vector>

namespace design {

// FIR design by the window method (symmetric, linear phase).
//
// Estimate: the shortest window that reaches the attenuation A over the transition band, chosen
// among the five fixed windows (first one whose minimum attenuation is ≥ A) and Kaiser (taken
// when it is shorter or no fixed window reaches A). Highpass and bandstop get odd lengths.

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

// Validates the parameters (messages in order) and proposes window, length and beta. Returns the
// length N, or -1 with the message in `error` (and estimate.length -1).
int estimateFir(const FirParams& params, FirEstimate& estimate, std::string& error);

// Length that a given window needs for the parameters (the dialog's window choice), which must
// have passed estimateFir. Odd for highpass and bandstop.
int firLengthForWindow(const FirParams& params, int window);

// Impulse response h[0 … N − 1] for the parameters with window, length N and Kaiser beta.
// Returns 1, -1 (N ≤ 0: kZeroLength; N above kMaxFirLength: kOutOfMemory) or -2 (even N for
// highpass or bandstop: kDesignFailed); on failure h is empty.
int designFir(const FirParams& params, int window, int length, double beta, std::vector<double>& h,
              std::string& error);

} // namespace design
