/*
 * Multiplies and raises real polynomials, lowest power first, leaving the arithmetic to the
 * kernels' PolyMultiply.
 */
#include "designer/design/PolyAlgebra.h"

#include "dsp/kernels/Polynomial.h"

#include <cstddef>

namespace design {

Poly polyMultiply(const Poly& p, const Poly& q)
{
    const int degP = static_cast<int>(p.size()) - 1;
    const int degQ = static_cast<int>(q.size()) - 1;
    Poly out(static_cast<std::size_t>(degP + degQ) + 1, 0.0);
    dsp::PolyMultiply(p.data(), degP, q.data(), degQ, out.data());
    return out;
}

Poly polyPower(const Poly& p, int m)
{
    // Starting at 1, m ≤ 0 returns {1}; each step is one product.
    Poly out{1.0};
    for (int i = 0; i < m; ++i)
        out = polyMultiply(out, p);
    return out;
}

} // namespace design
