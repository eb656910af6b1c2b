#pragma once

#include "designer/design/DesignTypes.h"

#include <complex>
#include <string>
#include <vector>

namespace design {

// The analog half of the IIR and analog designs: edges, selectivity, order estimate, the five
// normalised prototypes and the frequency transformations to the target band.

// Analog frequency of a band edge f (Hz) for the target: impulse invariance ω/T, bilinear
// (2/T)·tan(π·f/fs) (pre-warped), analog f itself.
double analogEdge(const IirParams& params, int f);

// Lowpass-equivalent selectivity k < 1 (passband edge over stopband edge) of validated parameters:
// lowpass and highpass Ω(f1)/Ω(f3); bandpass and bandstop 1/Ωs′ with the stopband edges mapped
// through the band transformation of the passband edges (taken by absolute value).
double selectivity(const IirParams& params);

// Bessel order for validated parameters: the smallest prototype order whose loss at the
// lowpass-equivalent stopband edge reaches As once the prototype is scaled to lose exactly Rp at
// its passband edge (exact for the bilinear transform and the analog filter). The largest filter
// order offered is kMaxBesselOrder (the prototype order is doubled for bandpass and bandstop).
// -1 with the message in `error` when more is needed (kBesselOrderNeeded names the order) or
// when no order reaches As (kBesselUnreachable names the most any order reaches).
int besselOrder(const IirParams& params, std::string& error);

// Minimum order for the parameters (doubled for bandpass and bandstop) as a double, before the
// integer conversion: floor(x + 1) of the textbook ratio. Negative when it cannot be formed and
// for Bessel (besselOrder).
double orderEstimate(const IirParams& params);

// A normalised prototype of order n: sections with unit DC gain in s (lowest power first) and the
// overall gain; Chebyshev I and elliptic have their passband edge at 1, Chebyshev II its
// stopband edge, Butterworth and Bessel are moved by transformToBand to lose Rp at 1.
struct PrototypeSections {
    std::vector<AnalogSection> sections;
    double gain = 1.0;
};

// Builds the prototype; false (with kDesignFailed) when its poles cannot be found.
bool makePrototype(const IirParams& params, int n, PrototypeSections& out, std::string& error);

// Applies the frequency transformation of the band type to every section (lowpass s → s/Ωc,
// highpass s → Ωc/s, bandpass s → (s² + Ω0²)/(B·s), bandstop s → B·s/(s² + Ω0²)) and makes
// every denominator monic.
std::vector<AnalogSection> transformToBand(const IirParams& params, int n,
                                           const PrototypeSections& prototype);

// Evaluates an analog section at s.
std::complex<double> evaluateSection(const AnalogSection& section, std::complex<double> s);

} // namespace design
