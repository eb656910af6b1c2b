/*
 * Builds the sine and cosine tables that the FFT stages and the real-FFT split read, and hands
 * them out per thread. The constructor fills every stage table at once into two packed arrays; the
 * split tables are filled on the first splitCos or splitSin call; forSize keeps one instance per
 * cached size and one replaceable instance for all other sizes.
 */
#include "dsp/kernels/FftTwiddles.h"

#include <cmath>
#include <memory>

namespace dsp {

namespace {
constexpr double kTwoPi = 6.28318530717958; // 2π as the transforms state it
}

FftTwiddles::FftTwiddles(int n, int m) : m_n(n), m_m(m)
{
    // Stage L takes 2^(L−1) entries, so m stages pack into 2^m − 1; for m = 3 that is 7 entries,
    // and stage 3 starts at offset 3.
    const int entries = m > 0 ? (1 << m) - 1 : 0;
    m_cos.resize(static_cast<size_t>(entries));
    m_sin.resize(static_cast<size_t>(entries));
    for (int stage = 1; stage <= m; ++stage) {
        const int span = 1 << (stage - 1);
        const int step = 1 << (m - stage);
        double* c = m_cos.data() + (span - 1);
        double* s = m_sin.data() + (span - 1);
        for (int j = 0; j < span; ++j) {
            const int p = j * step;
            // The division is done before the multiply so each value matches the transform's own
            // expression bit for bit.
            const double theta = p * (kTwoPi / n);
            c[j] = std::cos(theta);
            s[j] = std::sin(theta);
        }
    }
}

const double* FftTwiddles::splitCos() const
{
    if (m_splitCos.empty() && m_n > 0) {
        const int full = 2 * m_n;
        m_splitCos.resize(static_cast<size_t>(m_n));
        m_splitSin.resize(static_cast<size_t>(m_n));
        for (int k = 0; k < m_n; ++k) {
            // m_n is the half size, so the angle runs over a 2·m_n-point real transform.
            const double theta = k * kTwoPi / full;
            m_splitCos[static_cast<size_t>(k)] = std::cos(theta);
            m_splitSin[static_cast<size_t>(k)] = std::sin(theta);
        }
    }
    return m_splitCos.data();
}

const double* FftTwiddles::splitSin() const
{
    // Both split tables are filled together inside splitCos.
    splitCos();
    return m_splitSin.data();
}

const FftTwiddles& FftTwiddles::forSize(int n, int m)
{
    // Per-thread memo of pure tables: every entry is a function of (n, m) only.
    thread_local std::unique_ptr<FftTwiddles> cache[kMaxCachedStages + 1];
    thread_local std::unique_ptr<FftTwiddles> large;
    if (m >= 0 && m <= kMaxCachedStages && n == (1 << m)) {
        auto& slot = cache[m];
        if (!slot)
            slot = std::make_unique<FftTwiddles>(n, m);
        return *slot;
    }
    // Replacing the large entry invalidates references returned earlier on this thread for a
    // different size.
    if (!large || large->m_n != n || large->m_m != m)
        large = std::make_unique<FftTwiddles>(n, m);
    return *large;
}

} // namespace dsp
