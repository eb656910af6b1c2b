#pragma once

#include <vector>

namespace dsp {

// Sine and cosine tables of the radix-2 FFT of one size, computed with exactly the expressions
// of the transform (angle p·(6.28318530717958/n)), so that a transform reading them gives the
// same values as one that evaluates cos and sin per (stage, group).
//
// Stage L (1 … m, span B = 2^(L−1)) uses the B entries starting at B − 1:
//   cos/sin of θ = p·(6.28318530717958/n) with p = j·2^(m−L), j = 0 … B − 1.
// The real-FFT split of an n-point real transform uses splitCos/splitSin[k] of
//   θ = k·6.28318530717958/n, k = 0 … n/2 − 1.
class FftTwiddles
{
public:
    FftTwiddles(int n, int m);

    int size() const { return m_n; }
    const double* stageCos(int stage) const { return m_cos.data() + ((1 << (stage - 1)) - 1); }
    const double* stageSin(int stage) const { return m_sin.data() + ((1 << (stage - 1)) - 1); }
    // Split tables for a real transform of 2·size() points (computed on first use).
    const double* splitCos() const;
    const double* splitSin() const;

    // Tables for size n = 2^m, cached per thread for sizes up to 2^kMaxCachedStages. Larger
    // sizes get a fresh table that lives until the next call on this thread.
    static const FftTwiddles& forSize(int n, int m);

private:
    static constexpr int kMaxCachedStages = 17;

    int m_n = 0;
    int m_m = 0;
    std::vector<double> m_cos;
    std::vector<double> m_sin;
    mutable std::vector<double> m_splitCos;
    mutable std::vector<double> m_splitSin;
};

} // namespace dsp
