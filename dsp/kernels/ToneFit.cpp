/*
 * Fits a sine to a block of integer samples. estimate() takes a Hann-windowed spectrum of the
 * first power-of-two samples and interpolates between bins, measure() starts a Gauss–Newton fit of
 * cosine, sine, offset and frequency from that estimate, and fitAt() solves only the linear part
 * at a given frequency. Both fits build normal equations over t centred on the block and hand them
 * to solve(), and toneOf() turns the result into amplitude and a phase referred to sample 0. Calls
 * on one object share the work vectors m_re, m_im and m_power.
 */
#include "dsp/kernels/ToneFit.h"

#include "dsp/kernels/Fft.h"

#include <algorithm>
#include <cmath>

namespace dsp {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Solves the m×m system a·x = b (row-major, m ≤ 4) by elimination with partial pivoting; false
// when it is singular.
bool solve(double* a, double* b, int m, double* x)
{
    // Pivots on the largest remaining entry of column c; a zero or NaN pivot fails through the
    // negated test. Both a and b are overwritten.
    for (int c = 0; c < m; ++c) {
        int pivot = c;
        for (int r = c + 1; r < m; ++r)
            if (std::abs(a[r * m + c]) > std::abs(a[pivot * m + c]))
                pivot = r;
        if (!(std::abs(a[pivot * m + c]) > 0.0))
            return false;
        if (pivot != c) {
            for (int k = 0; k < m; ++k)
                std::swap(a[c * m + k], a[pivot * m + k]);
            std::swap(b[c], b[pivot]);
        }
        for (int r = c + 1; r < m; ++r) {
            const double f = a[r * m + c] / a[c * m + c];
            for (int k = c; k < m; ++k)
                a[r * m + k] -= f * a[c * m + k];
            b[r] -= f * b[c];
        }
    }
    // In back substitution, a non-finite result from a nearly singular system is also reported as
    // failure.
    for (int r = m - 1; r >= 0; --r) {
        double s = b[r];
        for (int k = r + 1; k < m; ++k)
            s -= a[r * m + k] * x[k];
        x[r] = s / a[r * m + r];
        if (!std::isfinite(x[r]))
            return false;
    }
    return true;
}

// c + a·cos(w·t) + b·sin(w·t) with t = i − centre: the linear fit at a fixed w.
bool fitLinear(const int32_t* x, int n, double w, double& a, double& b, double& c)
{
    // Accumulates the normal equations JᵀJ·p = Jᵀx for the basis (cos, sin, 1), filling only the
    // upper triangle, which the loop after it mirrors.
    const double centre = (n - 1) / 2.0;
    double m[9] = {}, r[3] = {}, p[3] = {};
    for (int i = 0; i < n; ++i) {
        const double t = i - centre;
        const double j[3] = {std::cos(w * t), std::sin(w * t), 1.0};
        const double v = x[i];
        for (int u = 0; u < 3; ++u) {
            r[u] += j[u] * v;
            for (int k = u; k < 3; ++k)
                m[u * 3 + k] += j[u] * j[k];
        }
    }
    for (int u = 0; u < 3; ++u)
        for (int k = 0; k < u; ++k)
            m[u * 3 + k] = m[k * 3 + u];
    if (!solve(m, r, 3, p))
        return false;
    a = p[0];
    b = p[1];
    c = p[2];
    return true;
}

ToneFit::Tone toneOf(double w, double a, double b, double c, int n)
{
    // a·cos(w·t) + b·sin(w·t) = A·cos(w·t + φ) with φ = atan2(−b, a); sample 0 is t = −centre.
    const double centre = (n - 1) / 2.0;
    ToneFit::Tone tone;
    tone.cyclesPerSample = w / kTwoPi;
    tone.amplitude = std::hypot(a, b);
    // Subtracting w·centre moves the phase from the block's middle to sample 0. For n = 9, centre
    // is 4, so a zero-phase cosine at w = π/4 gives −π, which the fold below turns into +π.
    double phase = std::remainder(std::atan2(-b, a) - w * centre, kTwoPi);
    if (phase <= -kTwoPi / 2)
        phase += kTwoPi;
    tone.phase = phase;
    tone.offset = c;
    return tone;
}

} // namespace

std::optional<double> ToneFit::estimate(const int32_t* x, int n)
{
    if (x == nullptr || n < 8)
        return std::nullopt;
    // size is the largest power of two not above n or kMaxSpectrum, and never below 8: n = 1000
    // gives size 512 and order 9.
    int size = 8;
    while (size * 2 <= std::min(n, kMaxSpectrum))
        size *= 2;
    int order = 0;
    while ((1 << order) < size)
        ++order;
    if (std::all_of(x, x + size, [&](int32_t v) { return v == x[0]; }))
        return std::nullopt;

    double mean = 0.0;
    for (int i = 0; i < size; ++i)
        mean += x[i];
    mean /= size;
    m_re.resize(size_t(size));
    m_im.assign(size_t(size), 0.0);
    for (int i = 0; i < size; ++i)
        m_re[size_t(i)] = (x[i] - mean) * (0.5 - 0.5 * std::cos(kTwoPi * i / size));
    RealFft(m_re.data(), m_im.data(), size, order, FftVariant::Unscaled);

    const int half = size / 2;
    auto power = [&](int k) { return m_re[size_t(k)] * m_re[size_t(k)] + m_im[size_t(k)] * m_im[size_t(k)]; };
    // The search covers bins 1 … half − 1, so peak − 1 and peak + 1 always index inside the half
    // spectrum read below.
    int peak = 1;
    for (int k = 1; k < half; ++k)
        if (power(k) > power(peak))
            peak = k;
    // The tone must stand out of the spectrum's floor: noise or silence has no frequency.
    m_power.resize(size_t(half - 1));
    for (int k = 1; k < half; ++k)
        m_power[size_t(k - 1)] = power(k);
    // Median of the half − 1 bins above DC; for size 8 that is the middle one of three values.
    const auto middle = m_power.begin() + std::ptrdiff_t(m_power.size() / 2);
    std::nth_element(m_power.begin(), middle, m_power.end());
    const double floor = *middle;
    const double top = power(peak);
    if (!(top > 0.0) || top < kProminence * floor)
        return std::nullopt;

    // Under a Hann window a tone d bins above bin k gives |X[k+1]| ÷ |X[k]| = (1 + d) ÷ (2 − d).
    const double left = std::sqrt(power(peak - 1)), right = std::sqrt(power(peak + 1)),
                 centre = std::sqrt(top);
    const int side = right >= left ? 1 : -1;
    const double ratio = (side > 0 ? right : left) / centre;
    // Inverting ratio = (1 + d)/(2 − d) gives d = (2·ratio − 1)/(ratio + 1). A ratio of 0.5 gives
    // 0 and 1 gives 0.5. A ratio of 0.8 gives 0.33, so peak 10 with the larger neighbour on the
    // right at size 512 returns 10.33/512 cycles per sample.
    const double d = std::clamp((2.0 * ratio - 1.0) / (ratio + 1.0), 0.0, 0.5);
    return (peak + side * d) / size;
}

std::optional<ToneFit::Tone> ToneFit::measure(const int32_t* x, int n)
{
    const std::optional<double> first = estimate(x, n);
    if (!first)
        return std::nullopt;
    const double w0 = kTwoPi * *first;
    double w = w0, a = 0.0, b = 0.0, c = 0.0;
    // The linear fit at the estimate gives Gauss–Newton its starting coefficients; n is at least 8
    // here because estimate() succeeded.
    if (!fitLinear(x, n, w, a, b, c))
        return std::nullopt;

    // Gauss–Newton on (a, b, c, w), until a step moves the frequency by less than a millionth of
    // a bin of the block. A fit that leaves 0 … π, or the first estimate by more than two bins of its
    // spectrum, keeps the first estimate.
    int size = 8;
    while (size * 2 <= std::min(n, kMaxSpectrum))
        size *= 2;
    const double reach = 2.0 * kTwoPi / size;
    const double settled = 1e-6 * kTwoPi / n;
    const double centre = (n - 1) / 2.0;
    bool lost = false;
    for (int iteration = 0; iteration < 12; ++iteration) {
        double m[16] = {}, r[4] = {}, step[4] = {};
        for (int i = 0; i < n; ++i) {
            const double t = i - centre;
            const double co = std::cos(w * t), si = std::sin(w * t);
            const double residual = x[i] - (a * co + b * si + c);
            // The last column is the derivative of a·cos(wt) + b·sin(wt) with respect to w, so
            // step[3] is the frequency correction.
            const double j[4] = {co, si, 1.0, t * (b * co - a * si)};
            for (int u = 0; u < 4; ++u) {
                r[u] += j[u] * residual;
                for (int k = u; k < 4; ++k)
                    m[u * 4 + k] += j[u] * j[k];
            }
        }
        for (int u = 0; u < 4; ++u)
            for (int k = 0; k < u; ++k)
                m[u * 4 + k] = m[k * 4 + u];
        if (!solve(m, r, 4, step)) {
            // A singular system after the first pass keeps the values already reached; only a
            // failure on the first pass counts as lost.
            lost = iteration == 0;
            break;
        }
        a += step[0];
        b += step[1];
        c += step[2];
        w += step[3];
        if (!(w > 0.0 && w < kTwoPi / 2) || std::abs(w - w0) > reach) {
            lost = true;
            break;
        }
        if (std::abs(step[3]) < settled)
            break;
    }
    // A lost fit may also have moved a, b and c, so all three are refitted at w0 rather than kept.
    if (lost) {
        w = w0;
        if (!fitLinear(x, n, w, a, b, c))
            return std::nullopt;
    }
    return toneOf(w, a, b, c, n);
}

std::optional<ToneFit::Tone> ToneFit::fitAt(const int32_t* x, int n, double cyclesPerSample)
{
    // Static and free of the work arrays; the frequency must lie strictly between 0 and half a
    // cycle per sample.
    if (x == nullptr || n < 4 || !(cyclesPerSample > 0.0 && cyclesPerSample < 0.5))
        return std::nullopt;
    const double w = kTwoPi * cyclesPerSample;
    double a = 0.0, b = 0.0, c = 0.0;
    if (!fitLinear(x, n, w, a, b, c))
        return std::nullopt;
    return toneOf(w, a, b, c, n);
}

} // namespace dsp
