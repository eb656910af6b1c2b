/*
 * Finds the roots of a real polynomial as the eigenvalues of its companion matrix.
 * findPolynomialRoots checks and normalises the coefficients, fills the companion matrix (already
 * upper Hessenberg, row-major n × n), balances it and hands it to hessenbergEigenvalues, each step
 * overwriting the same matrix. The eigenvalue routine works from the bottom of the active block
 * upward, splitting off one real root or one 2 × 2 block at a time and shrinking the block after
 * each.
 */
#include "designer/design/RootFinder.h"

#include "designer/design/DesignTypes.h"

#include <cmath>
#include <complex>

namespace design {

namespace {

// Cap on balancing sweeps; balance stops earlier once a whole sweep scales no row.
constexpr int kMaxBalanceSweeps = 100;

// Diagonal similarity with powers of two that makes row and column norms comparable.
void balance(std::vector<double>& a, int n)
{
    // Scaling by powers of two changes only exponents, so balancing adds no rounding error.
    const double radix = 2.0;
    const double sqrdx = radix * radix;
    bool done = false;
    for (int sweep = 0; sweep < kMaxBalanceSweeps && !done; ++sweep) {
        done = true;
        for (int i = 0; i < n; ++i) {
            double r = 0.0;
            double c = 0.0;
            for (int j = 0; j < n; ++j) {
                if (j != i) {
                    c += std::fabs(a[static_cast<size_t>(j) * n + i]);
                    r += std::fabs(a[static_cast<size_t>(i) * n + j]);
                }
            }
            // A row or column with no off-diagonal mass cannot be evened out and is skipped.
            if (c == 0.0 || r == 0.0)
                continue;
            double g = r / radix;
            double f = 1.0;
            const double s = c + r;
            // f moves by a factor of 2 while c moves by 4, since the column is multiplied by f and
            // the row divided by it. Example: c = 1, r = 64 gives g = 32, then f = 8 and c = 64;
            // (64 + 64)/8 = 16 is below 0.95·65, so the row is scaled. The guards bound the loops
            // within the double exponent range.
            for (int guard = 0; c < g && guard < 2100; ++guard) {
                f *= radix;
                c *= sqrdx;
            }
            g = r * radix;
            for (int guard = 0; c > g && guard < 2100; ++guard) {
                f /= radix;
                c /= sqrdx;
            }
            // Scales only when the row plus column norm drops by at least 5%; otherwise the row
            // counts as settled.
            if ((c + r) / f < 0.95 * s) {
                done = false;
                g = 1.0 / f;
                for (int j = 0; j < n; ++j)
                    a[static_cast<size_t>(i) * n + j] *= g;
                for (int j = 0; j < n; ++j)
                    a[static_cast<size_t>(j) * n + i] *= f;
            }
        }
    }
}

// |a| carrying the sign of b, a zero b counting as positive.
double signOf(double a, double b)
{
    return b >= 0.0 ? std::fabs(a) : -std::fabs(a);
}

} // namespace

bool hessenbergEigenvalues(std::vector<double>& h, int n, int maxIterations, double tolerance,
                           std::vector<double>& wr, std::vector<double>& wi)
{
    wr.assign(static_cast<size_t>(n), 0.0);
    wi.assign(static_cast<size_t>(n), 0.0);
    auto a = [&h, n](int i, int j) -> double& { return h[static_cast<size_t>(i) * n + j]; };

    // Sum of magnitudes on and above the subdiagonal; it stands in for the local scale when both
    // diagonal neighbours are zero.
    double anorm = 0.0;
    for (int i = 0; i < n; ++i)
        for (int j = std::max(i - 1, 0); j < n; ++j)
            anorm += std::fabs(a(i, j));

    // nn is the bottom row of the active block, t the total of exceptional shifts added back to
    // each root, and its the iterations since the last deflation.
    int nn = n - 1;
    double t = 0.0;
    int its = 0;
    double x = 0.0, y = 0.0, z = 0.0, w = 0.0, p = 0.0, q = 0.0, r = 0.0, s = 0.0;
    while (nn >= 0) {
        int l = nn;
        // Searches upward for a negligible subdiagonal entry, which splits off the block l … nn.
        for (; l >= 1; --l) {
            s = std::fabs(a(l - 1, l - 1)) + std::fabs(a(l, l));
            if (s == 0.0)
                s = anorm;
            if (std::fabs(a(l, l - 1)) <= tolerance * s) {
                a(l, l - 1) = 0.0;
                break;
            }
        }
        x = a(nn, nn);
        // A 1 × 1 block: its diagonal plus t is a real root.
        if (l == nn) {
            wr[static_cast<size_t>(nn)] = x + t;
            wi[static_cast<size_t>(nn)] = 0.0;
            --nn;
            its = 0;
            continue;
        }
        y = a(nn - 1, nn - 1);
        w = a(nn, nn - 1) * a(nn - 1, nn);
        // A 2 × 2 block: q ≥ 0 gives two real roots, the second formed as x − w/z to avoid
        // cancellation; q < 0 gives the conjugate pair x + p ± i·z.
        if (l == nn - 1) {
            p = 0.5 * (y - x);
            q = p * p + w;
            z = std::sqrt(std::fabs(q));
            x += t;
            if (q >= 0.0) {
                z = p + signOf(z, p);
                wr[static_cast<size_t>(nn - 1)] = wr[static_cast<size_t>(nn)] = x + z;
                if (z != 0.0)
                    wr[static_cast<size_t>(nn)] = x - w / z;
                wi[static_cast<size_t>(nn - 1)] = wi[static_cast<size_t>(nn)] = 0.0;
            } else {
                wr[static_cast<size_t>(nn - 1)] = wr[static_cast<size_t>(nn)] = x + p;
                wi[static_cast<size_t>(nn - 1)] = z;
                wi[static_cast<size_t>(nn)] = -z;
            }
            nn -= 2;
            its = 0;
            continue;
        }
        // its is reset on every deflation, so the limit applies to each root separately.
        if (its >= maxIterations)
            return false;
        if (its > 0 && its % 10 == 0) {
            // Exceptional shift after every ten iterations without a deflation.
            t += x;
            // The diagonal is shifted by x and t remembers it, so every root found later adds it
            // back.
            for (int i = 0; i <= nn; ++i)
                a(i, i) -= x;
            s = std::fabs(a(nn, nn - 1)) + std::fabs(a(nn - 1, nn - 2));
            y = x = 0.75 * s;
            w = -0.4375 * s * s;
        }
        ++its;
        // Looks upward from nn − 2 for the row where two small consecutive subdiagonal products
        // let the double-shift step start; p, q, r, the first column of the shifted product, are
        // scaled by their sum against overflow.
        int m = nn - 2;
        for (; m >= l; --m) {
            z = a(m, m);
            r = x - z;
            s = y - z;
            p = (r * s - w) / a(m + 1, m) + a(m, m + 1);
            q = a(m + 1, m + 1) - z - r - s;
            r = a(m + 2, m + 1);
            s = std::fabs(p) + std::fabs(q) + std::fabs(r);
            p /= s;
            q /= s;
            r /= s;
            if (m == l)
                break;
            const double u = std::fabs(a(m, m - 1)) * (std::fabs(q) + std::fabs(r));
            const double v =
                std::fabs(p) * (std::fabs(a(m - 1, m - 1)) + std::fabs(z) + std::fabs(a(m + 1, m + 1)));
            if (u + v == v)
                break;
        }
        // Clears the entries below the subdiagonal that the bulge chase fills in.
        for (int i = m + 2; i <= nn; ++i) {
            a(i, i - 2) = 0.0;
            if (i != m + 2)
                a(i, i - 3) = 0.0;
        }
        // Reflections of size three (two at the last step) chase the bulge down to nn, acting on
        // rows from k and on columns l … min(nn, k + 3).
        for (int k = m; k <= nn - 1; ++k) {
            if (k != m) {
                p = a(k, k - 1);
                q = a(k + 1, k - 1);
                r = 0.0;
                if (k != nn - 1)
                    r = a(k + 2, k - 1);
                x = std::fabs(p) + std::fabs(q) + std::fabs(r);
                if (x != 0.0) {
                    p /= x;
                    q /= x;
                    r /= x;
                }
            }
            s = signOf(std::sqrt(p * p + q * q + r * r), p);
            if (s != 0.0) {
                if (k == m) {
                    if (l != m)
                        a(k, k - 1) = -a(k, k - 1);
                } else {
                    a(k, k - 1) = -s * x;
                }
                p += s;
                x = p / s;
                y = q / s;
                z = r / s;
                q /= p;
                r /= p;
                for (int j = k; j <= nn; ++j) {
                    p = a(k, j) + q * a(k + 1, j);
                    if (k != nn - 1) {
                        p += r * a(k + 2, j);
                        a(k + 2, j) -= p * z;
                    }
                    a(k + 1, j) -= p * y;
                    a(k, j) -= p * x;
                }
                const int mmin = nn < k + 3 ? nn : k + 3;
                for (int i = l; i <= mmin; ++i) {
                    p = x * a(i, k) + y * a(i, k + 1);
                    if (k != nn - 1) {
                        p += z * a(i, k + 2);
                        a(i, k + 2) -= p * r;
                    }
                    a(i, k + 1) -= p * q;
                    a(i, k) -= p;
                }
            }
        }
        // A non-finite entry in the active block ends the search with false instead of iterating
        // on NaN.
        for (int i = 0; i <= nn; ++i)
            for (int j = std::max(i - 1, 0); j <= nn; ++j)
                if (!std::isfinite(a(i, j)))
                    return false;
    }
    return true;
}

int findPolynomialRoots(const std::vector<double>& c, int maxIterations, double tolerance,
                        std::vector<double>& re, std::vector<double>& im)
{
    re.clear();
    im.clear();
    for (double v : c)
        if (!std::isfinite(v))
            return -1;
    int degree = static_cast<int>(c.size()) - 1;
    // Zero top coefficients are dropped, so {1, 2, 0} has degree 1.
    while (degree >= 0 && c[static_cast<size_t>(degree)] == 0.0)
        --degree;
    if (degree < 0 || degree > kMaxRootDegree)
        return -1;
    // A nonzero constant has no roots.
    if (degree == 0)
        return 0;
    const int n = degree;
    const double lead = c[static_cast<size_t>(n)];
    // The first row −c(n−1)/lead … −c(0)/lead over ones on the subdiagonal has the monic
    // polynomial as characteristic polynomial. Example: c = {2, −3, 1} gives rows [3, −2] and [1,
    // 0], with eigenvalues 1 and 2.
    std::vector<double> h(static_cast<size_t>(n) * n, 0.0);
    for (int j = 0; j < n; ++j)
        h[static_cast<size_t>(j)] = -c[static_cast<size_t>(n - 1 - j)] / lead;
    for (int i = 1; i < n; ++i)
        h[static_cast<size_t>(i) * n + (i - 1)] = 1.0;
    // A tiny leading coefficient can overflow the division; such a matrix is refused.
    for (double v : h)
        if (!std::isfinite(v))
            return -1;
    balance(h, n);
    if (!hessenbergEigenvalues(h, n, maxIterations, tolerance, re, im)) {
        re.clear();
        im.clear();
        return -1;
    }
    return n;
}

} // namespace design
