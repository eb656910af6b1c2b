#pragma once

#include "designer/design/DesignTypes.h"

#include <array>
#include <complex>
#include <vector>

namespace design {

// One second-order section b0 + b1·x + b2·x² over a0 + a1·x + a2·x². Digital sections are in
// x = z^(−1) with a0 = 1 (the layout of SciPy's sos: y[n] = b0·x[n] + b1·x[n−1] + b2·x[n−2]
// − a1·y[n−1] − a2·y[n−2]); analog sections are in x = s, as the prototype leaves them.
struct Biquad {
    std::array<double, 3> b{1.0, 0.0, 0.0};
    std::array<double, 3> a{1.0, 0.0, 0.0};
};

// The filter of `s` (cascade or parallel, digital or analog) as a cascade of second-order
// sections whose product is its transfer function, the gain folded into the first section's
// numerator. Sections of order 4, and the sum of a parallel form, are factored through their
// roots: conjugate roots share a section, real ones are paired, and each denominator takes the
// numerator whose zeros lie nearest its poles. Digital denominators are scaled to a0 = 1.
// False (out empty) when a polynomial cannot be factored or a number is not finite.
bool toSecondOrderSections(const Sections& s, bool analog, std::vector<Biquad>& out);

// Response of second-order sections at ω (digital, x = e^(−jω)) or at s = j·f (analog).
std::complex<double> biquadResponseAt(const std::vector<Biquad>& sections, bool analog, double frequency);

} // namespace design
