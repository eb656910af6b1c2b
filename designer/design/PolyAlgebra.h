#pragma once

#include <vector>

namespace design {

// Real polynomials as vectors of coefficients, lowest power first (the design's working form;
// the kernels' PolyMultiply does the arithmetic).
using Poly = std::vector<double>;

// p·q, of degree deg p + deg q. Both must be non-empty.
Poly polyMultiply(const Poly& p, const Poly& q);

// p^m (m ≥ 0; p^0 = 1).
Poly polyPower(const Poly& p, int m);

} // namespace design
