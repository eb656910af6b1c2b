#pragma once

#include <atomic>
#include <vector>

namespace design {

// Roots of a real polynomial of high degree by simultaneous iteration on all roots
// (Ehrlich–Aberth: each sweep moves every root by its Newton step corrected for the pull of all
// other roots, O(n²) work per sweep).
//
// Coefficients lowest power first. Leading zero coefficients lower the degree; trailing zero
// coefficients are exact roots at 0. The starting points lie on circles whose radii come from
// the upper convex hull of (k, log|c_k|) (the Newton polygon), so roots of very different size
// start near their own circle. A root is final when its residual is at the rounding level of the
// evaluation (|p(z)| ≤ kResidualFactor·ε·Σ|c_k|·|z|^k); for |z| > 1 the polynomial is evaluated
// in 1/z, so large roots are as accurate as small ones.
//
// `stop`, when given, is read once per sweep: a set flag ends the search with -1.
// Returns the number of roots with real and imaginary parts in re and im (a complex root's
// conjugate is returned as the exact conjugate), or -1 when the polynomial has no nonzero
// coefficient or a non-finite one, the degree exceeds kMaxRootDegree, the search was stopped, or
// the roots did not settle to a small backward error within maxSweeps sweeps.
int findRootsSimultaneously(const std::vector<double>& coefficients, int maxSweeps, std::vector<double>& re,
                            std::vector<double>& im, const std::atomic<bool>* stop = nullptr);

// Relative backward error of z as a root of the polynomial: |p(z)| / Σ|c_k|·|z|^k, evaluated in
// 1/z when |z| > 1 (then the coefficients reversed). 0 for an exact root.
double rootBackwardError(const std::vector<double>& coefficients, double re, double im);

} // namespace design
