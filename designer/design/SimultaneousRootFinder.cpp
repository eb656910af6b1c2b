#include "designer/design/SimultaneousRootFinder.h"

#include "designer/design/DesignTypes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace design {

namespace {

constexpr double kEps = std::numeric_limits<double>::epsilon();
// A root is final when |p(z)| is within this many rounding units of Σ|c_k|·|z|^k.
constexpr double kResidualFactor = 4.0;
// Roots whose residual stays above this relative size after the last sweep are refused.
constexpr double kAcceptableBackwardError = 1e-9;

struct Evaluation {
    double ratioRe = 0.0; // p(z)/p'(z)
    double ratioIm = 0.0;
    double residual = 0.0; // |p(z)|, or |q(1/z)| for |z| > 1
    double bound = 0.0;    // Σ|c_k|·|z|^k in the same variable
    bool derivativeZero = false;
};

// p(z) and p'(z) by Horner in z (|z| ≤ 1) or, for |z| > 1, q(w) and q'(w) of the reversed
// polynomial at w = 1/z with p/p' = z·q/(n·q − w·q').
Evaluation evaluate(const std::vector<double>& c, double zr, double zi)
{
    const int n = static_cast<int>(c.size()) - 1;
    const double mod2 = zr * zr + zi * zi;
    const bool reversed = mod2 > 1.0;
    double xr = zr, xi = zi;
    if (reversed) {
        xr = zr / mod2;
        xi = -zi / mod2;
    }
    const double xmod = std::sqrt(xr * xr + xi * xi);
    double pr = 0.0, pi = 0.0, dr = 0.0, di = 0.0, bound = 0.0;
    for (int k = 0; k <= n; ++k) {
        const double coef = reversed ? c[static_cast<size_t>(k)] : c[static_cast<size_t>(n - k)];
        // derivative first: d = d·x + p
        const double ndr = dr * xr - di * xi + pr;
        const double ndi = dr * xi + di * xr + pi;
        dr = ndr;
        di = ndi;
        const double npr = pr * xr - pi * xi + coef;
        const double npi = pr * xi + pi * xr;
        pr = npr;
        pi = npi;
        bound = bound * xmod + std::fabs(coef);
    }
    Evaluation e;
    e.residual = std::hypot(pr, pi);
    e.bound = bound;
    double numR = pr, numI = pi, denR = dr, denI = di;
    if (reversed) {
        // numerator z·q, denominator n·q − w·q'
        numR = zr * pr - zi * pi;
        numI = zr * pi + zi * pr;
        denR = n * pr - (xr * dr - xi * di);
        denI = n * pi - (xr * di + xi * dr);
    }
    const double den2 = denR * denR + denI * denI;
    if (den2 == 0.0 || !std::isfinite(den2)) {
        e.derivativeZero = true;
        return e;
    }
    e.ratioRe = (numR * denR + numI * denI) / den2;
    e.ratioIm = (numI * denR - numR * denI) / den2;
    return e;
}

// Starting points: for every edge of the upper convex hull of (k, log|c_k|) from i to j, j − i
// points on the circle of radius (|c_i|/|c_j|)^(1/(j − i)), spread over the circle and turned
// against each other so that no two circles start in line.
void startingPoints(const std::vector<double>& c, std::vector<double>& re, std::vector<double>& im)
{
    const int n = static_cast<int>(c.size()) - 1;
    std::vector<int> hull;
    std::vector<double> logc(c.size());
    for (int k = 0; k <= n; ++k)
        logc[static_cast<size_t>(k)] = c[static_cast<size_t>(k)] != 0.0
                                           ? std::log(std::fabs(c[static_cast<size_t>(k)]))
                                           : -std::numeric_limits<double>::infinity();
    for (int k = 0; k <= n; ++k) {
        if (std::isinf(logc[static_cast<size_t>(k)]))
            continue;
        while (hull.size() >= 2) {
            const int a = hull[hull.size() - 2];
            const int b = hull.back();
            // Drop b when it lies on or below the line from a to k.
            const double cross = (b - a) * (logc[static_cast<size_t>(k)] - logc[static_cast<size_t>(a)]) -
                                 (k - a) * (logc[static_cast<size_t>(b)] - logc[static_cast<size_t>(a)]);
            if (cross >= 0.0)
                hull.pop_back();
            else
                break;
        }
        hull.push_back(k);
    }
    const double twoPi = 8.0 * std::atan(1.0);
    const double turn = 0.7;
    re.clear();
    im.clear();
    for (size_t e = 0; e + 1 < hull.size(); ++e) {
        const int i = hull[e];
        const int j = hull[e + 1];
        const int m = j - i;
        const double radius = std::exp((logc[static_cast<size_t>(i)] - logc[static_cast<size_t>(j)]) / m);
        for (int t = 0; t < m; ++t) {
            const double angle = twoPi * t / m + twoPi * i / n + turn;
            re.push_back(radius * std::cos(angle));
            im.push_back(radius * std::sin(angle));
        }
    }
}

// Makes the roots of a real polynomial exactly conjugate-symmetric. Each root in the upper half
// plane is paired with the unpaired root below that lies nearest to its mirror image, when that
// one is nearer to the mirror than the root is to the real axis; a pair gets the mean of the two.
// A root left without partner is real up to its error and becomes real when it lies nearer to
// the axis than to any other root (a simple real root, or the real member of a cluster).
void symmetrise(std::vector<double>& re, std::vector<double>& im)
{
    const size_t n = re.size();
    std::vector<char> paired(n, 0);
    for (size_t i = 0; i < n; ++i) {
        if (paired[i] || im[i] <= 0.0)
            continue;
        size_t best = n;
        double bestDist = std::numeric_limits<double>::infinity();
        for (size_t j = 0; j < n; ++j) {
            if (paired[j] || im[j] >= 0.0)
                continue;
            const double d = std::hypot(re[j] - re[i], im[j] + im[i]);
            if (d < bestDist) {
                bestDist = d;
                best = j;
            }
        }
        if (best < n && bestDist < im[i]) {
            const double r = 0.5 * (re[i] + re[best]);
            const double m = 0.5 * (im[i] - im[best]);
            re[i] = re[best] = r;
            im[i] = m;
            im[best] = -m;
            paired[i] = paired[best] = 1;
        }
    }
    for (size_t i = 0; i < n; ++i) {
        if (paired[i] || im[i] == 0.0)
            continue;
        double nearest = std::numeric_limits<double>::infinity();
        for (size_t j = 0; j < n; ++j)
            if (j != i)
                nearest = std::min(nearest, std::hypot(re[j] - re[i], im[j] - im[i]));
        if (std::fabs(im[i]) < nearest)
            im[i] = 0.0;
    }
}

} // namespace

double rootBackwardError(const std::vector<double>& c, double re, double im)
{
    if (c.size() < 2)
        return 0.0;
    const Evaluation e = evaluate(c, re, im);
    return e.bound > 0.0 ? e.residual / e.bound : 0.0;
}

int findRootsSimultaneously(const std::vector<double>& coefficients, int maxSweeps, std::vector<double>& re,
                            std::vector<double>& im, const std::atomic<bool>* stop)
{
    re.clear();
    im.clear();
    for (double v : coefficients)
        if (!std::isfinite(v))
            return -1;
    int degree = static_cast<int>(coefficients.size()) - 1;
    while (degree >= 0 && coefficients[static_cast<size_t>(degree)] == 0.0)
        --degree;
    if (degree < 0 || degree > kMaxRootDegree)
        return -1;
    if (degree == 0)
        return 0;
    int zerosAtOrigin = 0;
    while (coefficients[static_cast<size_t>(zerosAtOrigin)] == 0.0)
        ++zerosAtOrigin;
    // Scaled by the largest magnitude so that no power overflows in the evaluation.
    double largest = 0.0;
    for (int k = zerosAtOrigin; k <= degree; ++k)
        largest = std::max(largest, std::fabs(coefficients[static_cast<size_t>(k)]));
    std::vector<double> c;
    c.reserve(static_cast<size_t>(degree - zerosAtOrigin + 1));
    for (int k = zerosAtOrigin; k <= degree; ++k)
        c.push_back(coefficients[static_cast<size_t>(k)] / largest);
    const int n = static_cast<int>(c.size()) - 1;

    std::vector<double> zr, zi;
    if (n > 0)
        startingPoints(c, zr, zi);
    std::vector<char> done(static_cast<size_t>(n), 0);
    int remaining = n;
    for (int sweep = 0; sweep < maxSweeps && remaining > 0; ++sweep) {
        if (stop && stop->load(std::memory_order_relaxed))
            return -1;
        for (int i = 0; i < n; ++i) {
            if (done[static_cast<size_t>(i)])
                continue;
            const double xr = zr[static_cast<size_t>(i)];
            const double xi = zi[static_cast<size_t>(i)];
            const Evaluation e = evaluate(c, xr, xi);
            if (e.residual <= kResidualFactor * kEps * e.bound) {
                done[static_cast<size_t>(i)] = 1;
                --remaining;
                continue;
            }
            if (e.derivativeZero) {
                // A stationary point: nudge the root off it.
                zr[static_cast<size_t>(i)] += 1e-3 * std::max(1.0, std::hypot(xr, xi));
                continue;
            }
            double sr = 0.0, si = 0.0; // Σ 1/(z_i − z_j)
            for (int j = 0; j < n; ++j) {
                if (j == i)
                    continue;
                const double dr = xr - zr[static_cast<size_t>(j)];
                const double di = xi - zi[static_cast<size_t>(j)];
                const double d2 = dr * dr + di * di;
                if (d2 == 0.0)
                    continue;
                sr += dr / d2;
                si -= di / d2;
            }
            // w = N/(1 − N·S), N the Newton ratio
            const double nsr = e.ratioRe * sr - e.ratioIm * si;
            const double nsi = e.ratioRe * si + e.ratioIm * sr;
            const double qr = 1.0 - nsr;
            const double qi = -nsi;
            const double q2 = qr * qr + qi * qi;
            double wr = e.ratioRe, wi = e.ratioIm;
            if (q2 != 0.0 && std::isfinite(q2)) {
                wr = (e.ratioRe * qr + e.ratioIm * qi) / q2;
                wi = (e.ratioIm * qr - e.ratioRe * qi) / q2;
            }
            const double nr = xr - wr;
            const double ni = xi - wi;
            if (!std::isfinite(nr) || !std::isfinite(ni))
                return -1;
            zr[static_cast<size_t>(i)] = nr;
            zi[static_cast<size_t>(i)] = ni;
        }
    }
    if (remaining > 0) {
        // Roots of high multiplicity settle slowly; keep the result when every residual is small.
        for (int i = 0; i < n; ++i)
            if (!done[static_cast<size_t>(i)] &&
                rootBackwardError(c, zr[static_cast<size_t>(i)], zi[static_cast<size_t>(i)]) >
                    kAcceptableBackwardError)
                return -1;
    }
    symmetrise(zr, zi);
    re.assign(static_cast<size_t>(zerosAtOrigin), 0.0);
    im.assign(static_cast<size_t>(zerosAtOrigin), 0.0);
    re.insert(re.end(), zr.begin(), zr.end());
    im.insert(im.end(), zi.begin(), zi.end());
    return degree;
}

} // namespace design
