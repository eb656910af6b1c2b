#pragma once

#include "designer/design/DesignTypes.h"
#include "dsp/kernels/CBiquadRunner.h"

#include <complex>
#include <vector>

namespace design {

// The second-order sections through which an IIR filter runs (dsp::CBiquadRunner), made from the
// layout of the filter model. Sections of order 2 are taken as they are (divided by their
// highest-power denominator coefficient). A section of order 4 is split in two: in a cascade
// its numerator and denominator are factored into quadratics (conjugate roots together, real
// ones in order) and each denominator takes the numerator whose zeros lie nearest its poles; in
// a parallel form its fraction is expanded into the sum of two second-order fractions over the
// quadratic factors of its denominator (a polynomial part joins the first). The structure
// (cascade or parallel) and the gain are those of `s`. False (out empty) when a section cannot
// be split or a number is not finite.
bool runningSections(const Sections& s, std::vector<dsp::CBiquadRunner::Section>& out);

// Response at ω (rad/sample) of second-order sections as CBiquadRunner runs them: the product
// (cascade) or the sum (parallel) of the sections, times the gain.
std::complex<double> runningResponseAt(const std::vector<dsp::CBiquadRunner::Section>& sections,
                                       bool parallel, double gain, double omega);

// What the runner gives from the states it holds if no more input comes: the z-transform of that
// output at z = e^(jω), Σ y[n]·e^(−jωn) from its next sample on. Each section adds to what it is
// given C(x) = b1·x1 + b2·x2 − a1·y1 − a2·y2 + (b2·x1 − a2·y1)·x over its denominator (x = z^(−1)).
std::complex<double> runningTailAt(const dsp::CBiquadRunner& runner, double omega);

} // namespace design
