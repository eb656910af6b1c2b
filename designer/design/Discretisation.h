#pragma once

#include "designer/design/DesignTypes.h"

#include <complex>
#include <vector>

namespace design {

// Mapping of analog sections (monic denominators, degrees 1, 2 or 4) to digital sections in the
// layout of the filter model.

// Bilinear transform s = (2/T)·(z − 1)/(z + 1), section by section (cascade). `out` receives
// `count` sections of order k (zero-padded when there are fewer analog sections than slots);
// every denominator is divided by its highest-power coefficient. False when a result is not finite.
bool bilinearSections(const std::vector<AnalogSection>& analog, double interval, int sectionOrder, int count,
                      Sections& out);

// An analog filter (the product of its sections) as D + Σ r/(s − p): poles, residues and direct
// term D = H(∞) in extended precision, the residues evaluated on the factored form. False when a
// pole cannot be found or a residue is not finite (coinciding poles).
struct PartialFractions {
    long double direct = 0.0L;
    std::vector<std::complex<long double>> poles;
    std::vector<std::complex<long double>> residues;
};
bool analogPartialFractions(const std::vector<AnalogSection>& analog, PartialFractions& out);

// The impulse-invariant transfer function D + Σ T·r/(1 − e^(p·T)·z^(−1)) at ω (rad/sample),
// summed in extended precision: what a parallel form of these terms should evaluate to.
std::complex<double> impulseInvariantResponse(const PartialFractions& fractions, double interval,
                                              double omega);

// Impulse invariance: H(s) = D + Σ r/(s − p) over the poles of all sections (analogPartialFractions,
// in extended precision, each coefficient rounded once); every term becomes T·r/(1 − e^(p·T)·z^(−1)),
// conjugate terms are combined into real sections and packed into `count` sections of order k
// (parallel form); D is folded into the first section so that the sum equals the
// impulse-invariant transfer function, whose impulse response is T·h(nT) for n ≥ 1 and
// T·h(0) + D at 0. False when a pole cannot be found, two poles coincide or the terms do not
// fit the layout.
bool impulseInvariantSections(const std::vector<AnalogSection>& analog, double interval, int sectionOrder,
                              int count, Sections& out);

// Analog sections into the layout (element m the coefficient of s^m, lower-order sections padded
// with zeros at the high powers). False when they do not fit.
bool analogLayout(const std::vector<AnalogSection>& analog, int sectionOrder, int count, Sections& out);

} // namespace design
