#pragma once

#include "designer/design/DesignTypes.h"
#include "designer/design/SecondOrderSections.h"

#include <string>
#include <vector>

namespace dsp {

// The second-order sections a digital section filter runs as on a target (a microcontroller, a
// DSP), before any scaling. Sections are design::Biquad in w = z^(−1) with a0 = 1:
//   y[n] = b0·x[n] + b1·x[n−1] + b2·x[n−2] − a1·y[n−1] − a2·y[n−2].
class SectionPairing
{
public:
    // A cascade (the bilinear designs): every section's zeros and poles are found, then paired
    // as second-order-section practice does: the pole nearest the unit circle (with its
    // conjugate) takes the zeros nearest to it, then the next nearest pole, and so on; the
    // sections are ordered so that those with the poles nearest the unit circle come last.
    // Each numerator is 1 + b1·w + b2·w² (zeros alone; a first-order section has b2 = a2 = 0);
    // the constant left over is gain·2^exponent (kept apart, since for high orders it leaves the
    // range of a double): H(z) = gain·2^exponent·Π sections. False with a message when a
    // polynomial cannot be factored or its roots do not come in conjugate pairs.
    static bool cascade(const design::Sections& s, std::vector<design::Biquad>& out, double& gain,
                        int& exponent, std::string& error);

    // A parallel form (impulse invariance): every pole pair (or pair of real poles) of each
    // section with its residues becomes one branch (b0 + b1·w)/(1 + a1·w + a2·w²), the filter's
    // gain included; what the sections pass straight through (their direct terms) is one branch
    // more with a = (1, 0, 0). H(z) = Σ branches. False with a message when a section's poles
    // cannot be found or are too close together to be split.
    static bool parallel(const design::Sections& s, std::vector<design::Biquad>& out, std::string& error);
};

} // namespace dsp
