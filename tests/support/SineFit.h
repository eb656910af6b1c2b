#pragma once

// Frequency, amplitude and phase of the tone in a stretch of samples, for tests that check what
// the generator plays and what the instrument reads: a count of level crossings, the peak of a
// spectrum, and the least-squares fit of a sine with its frequency free (four parameters, the
// usual method of digitiser testing), carried over ever longer spans. Standard C++ only, with no
// code of the instrument, so that it can judge the instrument's own measurements.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace testsupport {

struct SineFitResult {
    bool ok = false;
    double cyclesPerSample = 0.0; // frequency ÷ sample rate
    double amplitude = 0.0;       // of x[i] ≈ offset + amplitude · cos(2π f i + phase)
    double phase = 0.0;           // radians, at sample 0
    double offset = 0.0;          // mean level
    double residualRms = 0.0;     // what the sine leaves
};

namespace sinefit_detail {

// Solves the m×m system a·x = b (row-major a) by elimination with partial pivoting.
inline bool solve(std::vector<double> a, std::vector<double> b, int m, std::vector<double>& x)
{
    for (int c = 0; c < m; ++c) {
        int pivot = c;
        for (int r = c + 1; r < m; ++r)
            if (std::abs(a[size_t(r * m + c)]) > std::abs(a[size_t(pivot * m + c)]))
                pivot = r;
        if (a[size_t(pivot * m + c)] == 0.0)
            return false;
        for (int k = 0; k < m; ++k)
            std::swap(a[size_t(c * m + k)], a[size_t(pivot * m + k)]);
        std::swap(b[size_t(c)], b[size_t(pivot)]);
        for (int r = c + 1; r < m; ++r) {
            const double f = a[size_t(r * m + c)] / a[size_t(c * m + c)];
            for (int k = c; k < m; ++k)
                a[size_t(r * m + k)] -= f * a[size_t(c * m + k)];
            b[size_t(r)] -= f * b[size_t(c)];
        }
    }
    x.assign(size_t(m), 0.0);
    for (int r = m - 1; r >= 0; --r) {
        double s = b[size_t(r)];
        for (int k = r + 1; k < m; ++k)
            s -= a[size_t(r * m + k)] * x[size_t(k)];
        x[size_t(r)] = s / a[size_t(r * m + r)];
    }
    return true;
}

// Fits c + a·cos(w·t) + b·sin(w·t) (t = i − centre) with w fixed (fourParameters false) or free
// (Gauss–Newton from w), over x[0..n-1]. Returns {a, b, c, w} or nothing.
inline bool fit(const double* x, int n, double& w, double& a, double& b, double& c, bool fourParameters)
{
    const double centre = (n - 1) / 2.0;
    // The linear fit at the starting frequency gives a, b and c.
    {
        std::vector<double> m(9, 0.0), r(3, 0.0), p;
        for (int i = 0; i < n; ++i) {
            const double t = i - centre;
            const double j[3] = {std::cos(w * t), std::sin(w * t), 1.0};
            for (int u = 0; u < 3; ++u) {
                r[size_t(u)] += j[u] * x[i];
                for (int v = 0; v < 3; ++v)
                    m[size_t(u * 3 + v)] += j[u] * j[v];
            }
        }
        if (!solve(m, r, 3, p))
            return false;
        a = p[0];
        b = p[1];
        c = p[2];
    }
    if (!fourParameters)
        return true;
    for (int iteration = 0; iteration < 40; ++iteration) {
        std::vector<double> m(16, 0.0), r(4, 0.0), d;
        for (int i = 0; i < n; ++i) {
            const double t = i - centre;
            const double co = std::cos(w * t), si = std::sin(w * t);
            const double residual = x[i] - (a * co + b * si + c);
            const double j[4] = {co, si, 1.0, t * (-a * si + b * co)};
            for (int u = 0; u < 4; ++u) {
                r[size_t(u)] += j[u] * residual;
                for (int v = 0; v < 4; ++v)
                    m[size_t(u * 4 + v)] += j[u] * j[v];
            }
        }
        if (!solve(m, r, 4, d))
            return false;
        a += d[0];
        b += d[1];
        c += d[2];
        w += d[3];
        // Past half the rate a sine samples as its mirror image below it.
        if (w > M_PI)
            w = 2 * M_PI - w;
        if (!(w > 0.0))
            return false;
        if (std::abs(d[3]) < 1e-14)
            break;
    }
    return true;
}

} // namespace sinefit_detail

// Rising crossings of the mean level with a hysteresis of a tenth of the swing: the crossings
// counted, less one, over the span between the first and the last (each placed between its two
// samples). Cycles per sample; 0 with fewer than two crossings.
inline double CrossingRate(const double* x, int n)
{
    if (n < 3)
        return 0.0;
    double mean = 0.0;
    for (int i = 0; i < n; ++i)
        mean += x[i];
    mean /= n;
    const auto [lo, hi] = std::minmax_element(x, x + n);
    const double band = 0.1 * (*hi - *lo);
    bool armed = false;
    int count = 0;
    double first = 0.0, last = 0.0;
    for (int i = 1; i < n; ++i) {
        if (x[i] < mean - band / 2)
            armed = true;
        if (armed && x[i - 1] < mean && x[i] >= mean) {
            const double at = (i - 1) + (mean - x[i - 1]) / (x[i] - x[i - 1]);
            if (count == 0)
                first = at;
            last = at;
            ++count;
            armed = false;
        }
    }
    return count >= 2 && last > first ? (count - 1) / (last - first) : 0.0;
}

// The strongest tone of x[0..n-1] from a spectrum: the mean removed, a Hann window over the first
// L samples (the largest power of two up to n, at most 65536), the largest bin above 0 and a
// parabola through the logarithms of it and its neighbours. Cycles per sample (within about a
// tenth of 1 ÷ L); 0 when n < 16.
inline double PeakRate(const double* x, int n)
{
    int size = 1;
    while (size * 2 <= std::min(n, 65536))
        size *= 2;
    if (size < 16)
        return 0.0;
    double mean = 0.0;
    for (int i = 0; i < size; ++i)
        mean += x[i];
    mean /= size;
    std::vector<double> re(static_cast<size_t>(size)), im(static_cast<size_t>(size), 0.0);
    for (int i = 0; i < size; ++i)
        re[size_t(i)] = (x[i] - mean) * (0.5 - 0.5 * std::cos(2 * M_PI * i / size));
    // Iterative radix-2 transform.
    for (int i = 1, j = 0; i < size; ++i) {
        int bit = size >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j) {
            std::swap(re[size_t(i)], re[size_t(j)]);
            std::swap(im[size_t(i)], im[size_t(j)]);
        }
    }
    for (int len = 2; len <= size; len *= 2) {
        const double angle = -2 * M_PI / len;
        for (int i = 0; i < size; i += len) {
            for (int k = 0; k < len / 2; ++k) {
                const double wr = std::cos(angle * k), wi = std::sin(angle * k);
                const size_t a = size_t(i + k), b = size_t(i + k + len / 2);
                const double tr = re[b] * wr - im[b] * wi, ti = re[b] * wi + im[b] * wr;
                re[b] = re[a] - tr;
                im[b] = im[a] - ti;
                re[a] += tr;
                im[a] += ti;
            }
        }
    }
    auto magnitude = [&](int k) { return std::hypot(re[size_t(k)], im[size_t(k)]) + 1e-300; };
    int peak = 1;
    for (int k = 1; k < size / 2; ++k)
        if (magnitude(k) > magnitude(peak))
            peak = k;
    double delta = 0.0;
    if (peak > 1) {
        const double l = std::log(magnitude(peak - 1)), c = std::log(magnitude(peak)),
                     r = std::log(magnitude(peak + 1));
        const double d = l - 2 * c + r;
        if (d < 0)
            delta = 0.5 * (l - r) / d;
    }
    return (peak + delta) / size;
}

inline double PeakRate(const std::vector<double>& x)
{
    return PeakRate(x.data(), int(x.size()));
}

// The four-parameter fit over x[0..n-1], started from `start` cycles per sample on a span of
// about eight periods, or from PeakRate's estimate on the span of its spectrum, and carried over
// spans twice as long up to the whole, so that each fit starts well within reach of the next.
inline SineFitResult FitSine(const double* x, int n, double start = 0.0)
{
    SineFitResult result;
    if (n < 16)
        return result;
    int span = 0;
    if (start <= 0.0) {
        start = PeakRate(x, n);
        span = 1;
        while (span * 2 <= std::min(n, 65536))
            span *= 2;
    } else {
        span = std::min(n, std::max(16, int(8.0 / start)));
    }
    if (!(start > 0.0 && start < 0.5 + 1e-9))
        return result;
    double w = 2 * M_PI * start, a = 0, b = 0, c = 0;
    for (;;) {
        if (!sinefit_detail::fit(x, span, w, a, b, c, true))
            return result;
        if (span == n)
            break;
        span = std::min(n, span * 2);
    }
    const double centre = (n - 1) / 2.0;
    double residual = 0.0;
    for (int i = 0; i < n; ++i) {
        const double t = i - centre;
        const double e = x[i] - (a * std::cos(w * t) + b * std::sin(w * t) + c);
        residual += e * e;
    }
    result.ok = true;
    result.cyclesPerSample = w / (2 * M_PI);
    result.amplitude = std::hypot(a, b);
    // a·cos(wt) + b·sin(wt) = A·cos(wt + φc) with φc = atan2(−b, a); at sample 0, t = −centre.
    result.phase = std::remainder(std::atan2(-b, a) - w * centre, 2 * M_PI);
    result.offset = c;
    result.residualRms = std::sqrt(residual / n);
    return result;
}

inline SineFitResult FitSine(const std::vector<double>& x, double start = 0.0)
{
    return FitSine(x.data(), int(x.size()), start);
}

} // namespace testsupport
