/*
 * Computes elliptic integrals and Jacobi elliptic functions from a modulus k and its complement
 * k'. completeEllipticK and incompleteEllipticF iterate the arithmetic-geometric mean of 1 and k'.
 * jacobiCd and jacobiSn first build the descending Landen moduli with landenSequence, then ascend
 * through them from the circular cosine or sine.
 */
#include "designer/design/EllipticFunctions.h"

#include <cfloat>
#include <cmath>

namespace design {

namespace {

const double kPi = 4.0 * std::atan(1.0);
constexpr int kMaxAgmSteps = 64;
constexpr int kMaxLandenSteps = 20;

} // namespace

double completeEllipticK(double k, double kp)
{
    if (k == 0.0)
        return 1.5707963267948966;
    // A complement of zero means k = 1, where K diverges, so the largest double stands in.
    if (kp <= 0.0)
        return DBL_MAX;
    double a = 1.0;
    double b = kp;
    // Stops once a and b agree to about one double epsilon relative to a, or after 64 steps.
    for (int i = 0; i < kMaxAgmSteps && std::fabs(a - b) > a * 2.220446e-16; ++i) {
        const double an = (a + b) / 2.0;
        const double g = std::sqrt(a * b);
        a = an;
        b = g;
    }
    return (kPi / 2.0) / b;
}

double incompleteEllipticF(double phi, double k, double kp)
{
    // Reduce φ to (−π/2, π/2]: F(φ + mπ) = F(φ) + 2mK.
    const double m = std::ceil((phi - kPi / 2.0) / kPi);
    const double reduced = phi - m * kPi;
    double shift = 0.0;
    if (m != 0.0)
        shift = 2.0 * m * completeEllipticK(k, kp);
    if (reduced == kPi / 2.0)
        return shift + completeEllipticK(k, kp);
    if (kp <= 0.0) // k = 1: F = asinh(tan φ)
        return shift + std::asinh(std::tan(reduced));

    // AGM with the amplitude doubled at each step: tan(φ_{n+1} − φ_n) = (b_n/a_n)·tan φ_n.
    double a = 1.0;
    double b = kp;
    double p = reduced;
    double scale = 1.0;
    for (int i = 0; i < kMaxAgmSteps; ++i) {
        if (std::fabs(a - b) <= a * 2.220446e-16)
            break;
        // Adding back the nearest multiple of π keeps p continuous, because atan alone would
        // return only the principal branch.
        const double turns = std::round(p / kPi);
        p = p + std::atan((b / a) * std::tan(p)) + turns * kPi;
        const double an = (a + b) / 2.0;
        b = std::sqrt(a * b);
        a = an;
        scale *= 2.0;
    }
    // p grows about twice per step, so dividing by the accumulated 2^n and the converged mean
    // gives F.
    return shift + p / (scale * a);
}

std::vector<double> landenSequence(double k, double kp)
{
    std::vector<double> v;
    double kk = k;
    double kkp = kp;
    // With k = 0 the vector stays empty, so cd and sn reduce to cos(uπ/2) and sin(uπ/2).
    for (int i = 0; i < kMaxLandenSteps && kk > 1e-16; ++i) {
        // k_{n+1} = k_n²/(1 + k_n')², k_{n+1}' = 2·sqrt(k_n')/(1 + k_n').
        const double next = (kk / (1.0 + kkp)) * (kk / (1.0 + kkp));
        const double nextp = 2.0 * std::sqrt(kkp) / (1.0 + kkp);
        kk = next;
        kkp = nextp;
        v.push_back(kk);
    }
    return v;
}

namespace {

// Ascending Landen steps from the value of the circular function at modulus ≈ 0.
std::complex<double> ascend(std::complex<double> w, const std::vector<double>& v)
{
    // Walks from the smallest modulus back up to k, which is the reverse of the order the moduli
    // were generated in.
    for (auto it = v.rbegin(); it != v.rend(); ++it) {
        const double vn = *it;
        w = (1.0 + vn) * w / (1.0 + vn * w * w);
    }
    return w;
}

} // namespace

std::complex<double> jacobiCd(std::complex<double> u, double k, double kp)
{
    const std::vector<double> v = landenSequence(k, kp);
    return ascend(std::cos(u * (kPi / 2.0)), v);
}

std::complex<double> jacobiSn(std::complex<double> u, double k, double kp)
{
    const std::vector<double> v = landenSequence(k, kp);
    return ascend(std::sin(u * (kPi / 2.0)), v);
}

} // namespace design
