#include "designer/design/AnalogDesign.h"

#include "designer/design/DesignMessages.h"
#include "designer/design/EllipticFunctions.h"
#include "designer/design/PolyAlgebra.h"
#include "designer/design/RootFinder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace design {

namespace {

const double kPi = 4.0 * std::atan(1.0);
using Complex = std::complex<double>;

std::string formatMessage(const char* format, int value)
{
    char text[512];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

double epsilonOf(int dB)
{
    return std::sqrt(std::pow(10.0, 0.1 * dB) - 1.0);
}

// acosh(x) written out as ln(x + sqrt(x² − 1)), the form the order estimates use.
double acoshLog(double x)
{
    return std::log(x + std::sqrt(x * x - 1.0));
}

void addScaled(Poly& acc, const Poly& p, double factor)
{
    if (acc.size() < p.size())
        acc.resize(p.size(), 0.0);
    for (size_t i = 0; i < p.size(); ++i)
        acc[i] += factor * p[i];
}

// Σ c_m·U(s)^m·V(s)^(d − m) for the coefficients c of one polynomial of a section of degree d.
Poly substitute(const std::array<double, 5>& c, int d, const Poly& u, const Poly& v)
{
    Poly acc{0.0};
    for (int m = 0; m <= d; ++m) {
        if (c[static_cast<size_t>(m)] == 0.0)
            continue;
        addScaled(acc, polyMultiply(polyPower(u, m), polyPower(v, d - m)), c[static_cast<size_t>(m)]);
    }
    return acc;
}

AnalogSection substituteSection(const AnalogSection& s, const Poly& u, const Poly& v)
{
    const Poly num = substitute(s.num, s.degree, u, v);
    const Poly den = substitute(s.den, s.degree, u, v);
    AnalogSection out;
    out.degree = std::min(static_cast<int>(den.size()) - 1, 4);
    for (size_t i = 0; i < num.size() && i < 5; ++i)
        out.num[i] = num[i];
    for (size_t i = 0; i < den.size() && i < 5; ++i)
        out.den[i] = den[i];
    return out;
}

void makeMonic(AnalogSection& s)
{
    const double lead = s.den[static_cast<size_t>(s.degree)];
    if (lead == 0.0)
        return;
    for (int i = 0; i <= s.degree; ++i) {
        s.num[static_cast<size_t>(i)] /= lead;
        s.den[static_cast<size_t>(i)] /= lead;
    }
}

AnalogSection firstOrder(double num0, double den0)
{
    AnalogSection s;
    s.degree = 1;
    s.num[0] = num0;
    s.den[0] = den0;
    s.den[1] = 1.0;
    return s;
}

AnalogSection secondOrder(double num0, double num2, double den0, double den1)
{
    AnalogSection s;
    s.degree = 2;
    s.num[0] = num0;
    s.num[2] = num2;
    s.den[0] = den0;
    s.den[1] = den1;
    s.den[2] = 1.0;
    return s;
}

double theta(int i, int n)
{
    return (2 * i + 1) * kPi / (2.0 * n);
}

bool lastIsFirstOrder(int i, int n)
{
    return n % 2 == 1 && i == (n - 1) / 2;
}

void butterworth(int n, PrototypeSections& p)
{
    for (int i = 0; i < (n + 1) / 2; ++i) {
        if (lastIsFirstOrder(i, n))
            p.sections.push_back(firstOrder(1.0, 1.0));
        else
            p.sections.push_back(secondOrder(1.0, 0.0, 1.0, 2.0 * std::sin(theta(i, n))));
    }
}

void chebyshev1(int n, int rp, PrototypeSections& p)
{
    const double eps = epsilonOf(rp);
    const double e = std::asinh(1.0 / eps);
    const double sh = std::sinh(e / n);
    const double ch = std::cosh(e / n);
    for (int i = 0; i < (n + 1) / 2; ++i) {
        if (lastIsFirstOrder(i, n)) {
            p.sections.push_back(firstOrder(sh, sh));
            continue;
        }
        const double sigma = -sh * std::sin(theta(i, n));
        const double w = ch * std::cos(theta(i, n));
        const double c0 = sigma * sigma + w * w;
        p.sections.push_back(secondOrder(c0, 0.0, c0, -2.0 * sigma));
    }
    p.gain = n % 2 == 0 ? 1.0 / std::sqrt(1.0 + eps * eps) : 1.0;
}

void chebyshev2(const IirParams& params, int n, PrototypeSections& p)
{
    // x = 1/εs puts the stopband edge at 1 with exactly As there, for every target: impulse
    // invariance samples this same analog filter (a scaling of its own gave passbands above
    // 0 dB and no stopband).
    const double x = 1.0 / epsilonOf(params.as);
    const double e = std::asinh(1.0 / x);
    const double sh = std::sinh(e / n);
    const double ch = std::cosh(e / n);
    for (int i = 0; i < (n + 1) / 2; ++i) {
        if (lastIsFirstOrder(i, n)) {
            p.sections.push_back(firstOrder(1.0 / sh, 1.0 / sh));
            continue;
        }
        const double th = theta(i, n);
        const double sigma = -sh * std::sin(th);
        const double w = ch * std::cos(th);
        const double p2 = sigma * sigma + w * w;
        const double m = 1.0 / p2;
        const double c2 = std::cos(th) * std::cos(th);
        p.sections.push_back(secondOrder(m, m * c2, m, -2.0 * sigma / p2));
    }
}

void elliptic(int n, int rp, int as, PrototypeSections& p)
{
    const double ep = epsilonOf(rp);
    const double es = epsilonOf(as);
    const double k1 = ep / es;
    const double k1p = std::sqrt((1.0 - k1) * (1.0 + k1));

    // Degree equation: the modulus k that order n reaches for the discrimination k1.
    double kp = std::pow(k1p, n);
    for (int i = 1; i <= n / 2; ++i) {
        const double s = jacobiSn(Complex((2.0 * i - 1.0) / n, 0.0), k1p, k1).real();
        kp *= s * s * s * s;
    }
    const double k = std::sqrt((1.0 - kp) * (1.0 + kp));

    // ν0 from sn(j·ν0·n·K1, k1) = j/εp, i.e. F(φ0 | k1′) with tan φ0 = 1/εp.
    const double bigK1 = completeEllipticK(k1, k1p);
    const double phi0 = std::atan(1.0 / ep);
    const double v0 = incompleteEllipticF(phi0, k1p, k1) / (n * bigK1);

    for (int i = 1; i <= n / 2; ++i) {
        const double u = (2.0 * i - 1.0) / n;
        const Complex pole = Complex(0.0, 1.0) * jacobiCd(Complex(u, -v0), k, kp);
        const double zeta = 1.0 / (k * jacobiCd(Complex(u, 0.0), k, kp).real());
        const double p2 = std::norm(pole);
        p.sections.push_back(secondOrder(p2, p2 / (zeta * zeta), p2, -2.0 * pole.real()));
    }
    if (n % 2 == 1) {
        const double p0 = (Complex(0.0, 1.0) * jacobiSn(Complex(0.0, v0), k, kp)).real();
        p.sections.push_back(firstOrder(-p0, -p0));
    }
    p.gain = n % 2 == 0 ? 1.0 / std::sqrt(1.0 + ep * ep) : 1.0;
}

// Reverse Bessel polynomial θ_n(s) and its derivative by the three-term recurrence
// θ_k = (2k − 1)·θ_(k−1) + s²·θ_(k−2), θ_0 = 1, θ_1 = s + 1, in extended precision: the
// recurrence uses the exact small integers where the monomial coefficients (up to 5.8e31 at
// n = 25) are already rounded in double.
using LongComplex = std::complex<long double>;

void besselPolynomial(int n, LongComplex s, LongComplex& value, LongComplex& derivative)
{
    LongComplex t0 = 1.0L, d0 = 0.0L;
    LongComplex t1 = s + 1.0L, d1 = 1.0L;
    for (int k = 2; k <= n; ++k) {
        const long double c = 2.0L * k - 1.0L;
        const LongComplex t2 = c * t1 + s * s * t0;
        const LongComplex d2 = c * d1 + 2.0L * s * t0 + s * s * d0;
        t0 = t1;
        d0 = d1;
        t1 = t2;
        d1 = d2;
    }
    value = t1;
    derivative = d1;
}

// Newton steps from a root of the companion matrix (whose eigenvalues carry the rounding of the
// coefficients, about 1e-3 at n = 25): at most 30, keeping the point of smallest |θ_n|.
Complex polishBesselRoot(int n, Complex start)
{
    LongComplex z(start.real(), start.imag());
    LongComplex best = z;
    long double bestValue = -1.0L;
    for (int i = 0; i < 30; ++i) {
        LongComplex value, derivative;
        besselPolynomial(n, z, value, derivative);
        const long double magnitude = std::abs(value);
        if (!std::isfinite(static_cast<double>(magnitude)))
            break;
        if (bestValue < 0.0L || magnitude < bestValue) {
            bestValue = magnitude;
            best = z;
        }
        if (magnitude == 0.0L || std::abs(derivative) == 0.0L)
            break;
        z -= value / derivative;
    }
    return Complex(static_cast<double>(best.real()), static_cast<double>(best.imag()));
}

bool bessel(int n, PrototypeSections& p)
{
    // Reverse Bessel polynomial: a_k = (2n − k)!/(2^(n − k)·k!·(n − k)!), a_n = 1.
    Poly a(static_cast<size_t>(n) + 1, 0.0);
    a[static_cast<size_t>(n)] = 1.0;
    for (int k = n; k >= 1; --k)
        a[static_cast<size_t>(k - 1)] =
            a[static_cast<size_t>(k)] * (2.0 * n - k + 1.0) * k / (2.0 * (n - k + 1.0));

    std::vector<double> re, im;
    if (findPolynomialRoots(a, 300, 1e-7, re, im) != n)
        return false;
    // Keep one root of each conjugate pair, polish it, and restore the partner exactly.
    std::vector<Complex> all;
    for (size_t i = 0; i < re.size(); ++i) {
        const double mag = std::hypot(re[i], im[i]);
        if (std::fabs(im[i]) <= 1e-9 * mag) {
            all.emplace_back(polishBesselRoot(n, Complex(re[i], 0.0)).real(), 0.0);
        } else if (im[i] > 0.0) {
            const Complex r = polishBesselRoot(n, Complex(re[i], im[i]));
            all.push_back(r);
            all.push_back(std::conj(r));
        }
    }
    if (static_cast<int>(all.size()) != n)
        return false;
    std::stable_sort(all.begin(), all.end(), [](const Complex& x, const Complex& y) {
        if (x.real() != y.real())
            return x.real() > y.real();
        return std::fabs(x.imag()) > std::fabs(y.imag());
    });
    for (int i = 0; i + 1 < n; i += 2) {
        const Complex r1 = all[static_cast<size_t>(i)];
        const Complex r2 = all[static_cast<size_t>(i + 1)];
        const double c0 = std::fabs(r1.real() * r2.real()) + std::fabs(r1.imag() * r2.imag());
        p.sections.push_back(secondOrder(c0, 0.0, c0, -(r1.real() + r2.real())));
    }
    if (n % 2 == 1) {
        const double r = all.back().real();
        p.sections.push_back(firstOrder(-r, -r));
    }
    return true;
}

// The Bessel prototype H(s) = θ_n(0)/θ_n(s) evaluated as 1/u_n(s) with u_k = θ_k/θ_k(0):
// u_0 = 1, u_1 = s + 1, u_k = u_(k−1) + s²·u_(k−2)/((2k − 1)(2k − 3)), which stays of moderate
// size for every order (θ_n itself grows like (2n)!).
std::complex<long double> besselDenominator(int n, std::complex<long double> s)
{
    std::complex<long double> u0 = 1.0L;
    std::complex<long double> u1 = s + 1.0L;
    if (n == 0)
        return u0;
    for (int k = 2; k <= n; ++k) {
        const std::complex<long double> u2 = u1 + s * s * u0 / ((2.0L * k - 1.0L) * (2.0L * k - 3.0L));
        u0 = u1;
        u1 = u2;
    }
    return u1;
}

// Loss in dB of the delay-normalised Bessel prototype of order n at ω (rad/s).
double besselLossDb(int n, double omega)
{
    return 20.0 * std::log10(static_cast<double>(std::abs(besselDenominator(n, {0.0L, omega}))));
}

// The frequency (rad/s) at which the prototype of order n loses rp dB: the loss rises monotonically,
// so it is found by bisection.
double besselPassbandEdge(int n, int rp)
{
    double lo = 0.0;
    double hi = 1.0;
    while (besselLossDb(n, hi) < rp && hi < 1e6)
        hi *= 2.0;
    for (int i = 0; i < 64 && hi - lo > 1e-15 * hi; ++i) {
        const double mid = 0.5 * (lo + hi);
        (besselLossDb(n, mid) < rp ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

// Loss of order n at k times the frequency where it loses Rp.
double besselLossAtRatio(int n, int rp, double k)
{
    return besselLossDb(n, besselPassbandEdge(n, rp) * k);
}

} // namespace

double analogEdge(const IirParams& params, int f)
{
    switch (params.target) {
    case Target::ImpulseInvariance:
        return 2.0 * kPi * f / params.fs / params.interval;
    case Target::Bilinear:
        return (2.0 / params.interval) * std::tan(kPi * f / params.fs);
    default:
        return f;
    }
}

double selectivity(const IirParams& params)
{
    const double w1 = analogEdge(params, params.f1);
    const double w3 = analogEdge(params, params.f3);
    if (params.band == kLowpass || params.band == kHighpass)
        return w1 / w3;
    const double w2 = analogEdge(params, params.f2);
    const double w4 = analogEdge(params, params.f4);
    double edge = 0.0;
    if (params.band == kBandpass) {
        const double b = w2 - w1;
        const double w0sq = w1 * w2;
        edge = std::min(std::fabs((w4 * w4 - w0sq) / (b * w4)), std::fabs((w0sq - w3 * w3) / (b * w3)));
    } else {
        const double b = w4 - w3;
        const double w0sq = w3 * w4;
        edge = std::min(std::fabs(w2 * b / (w2 * w2 - w0sq)), std::fabs(w1 * b / (w0sq - w1 * w1)));
    }
    return 1.0 / edge;
}

int besselOrder(const IirParams& params, std::string& error)
{
    const double k = 1.0 / selectivity(params);
    const bool bandForm = params.band == kBandpass || params.band == kBandstop;
    const int factor = bandForm ? 2 : 1;
    const int largest = kMaxBesselOrder / factor; // prototype order of the largest order offered
    // The loss at a fixed ratio rises with the order to a peak, then falls towards the Gaussian
    // limit Rp·k²: the search ends at the first order that reaches As, or once the loss falls.
    constexpr int kSearchLimit = 400;
    double best = 0.0;
    int bestOrder = 1;
    double previous = -1.0;
    for (int n = 1; n <= kSearchLimit; ++n) {
        const double loss = besselLossAtRatio(n, params.rp, k);
        if (!std::isfinite(loss))
            break;
        if (loss >= params.as) {
            if (n <= largest)
                return n;
            error = formatMessage(msg::kBesselOrderNeeded, factor * n);
            return -1;
        }
        if (loss > best) {
            best = loss;
            bestOrder = n;
        }
        if (loss < previous)
            break;
        previous = loss;
    }
    char text[512];
    std::snprintf(text, sizeof text, msg::kBesselUnreachable, params.as, best, factor * bestOrder);
    error = text;
    return -1;
}

double orderEstimate(const IirParams& params)
{
    const double k = selectivity(params);
    const double d =
        std::sqrt((std::pow(10.0, 0.1 * params.as) - 1.0) / (std::pow(10.0, 0.1 * params.rp) - 1.0));
    if (!(k > 0.0 && k < 1.0) || !(d > 1.0))
        return -1.0;
    double n = -1.0;
    switch (params.prototype) {
    case kButterworth:
        n = std::floor(std::log10(1.0 / d) / std::log10(k) + 1.0);
        break;
    case kChebyshev1:
    case kChebyshev2:
        n = std::floor(acoshLog(d) / acoshLog(1.0 / k) + 1.0);
        break;
    case kElliptic: {
        const double k1 = 1.0 / d;
        const double k1p = std::sqrt((1.0 - k1) * (1.0 + k1));
        const double kp = std::sqrt((1.0 - k) * (1.0 + k));
        n = std::floor(completeEllipticK(k, kp) * completeEllipticK(k1p, k1) /
                           (completeEllipticK(k1, k1p) * completeEllipticK(kp, k)) +
                       1.0);
        break;
    }
    default:
        return -1.0;
    }
    if (params.band == kBandpass || params.band == kBandstop)
        n *= 2.0;
    return std::isfinite(n) ? n : -1.0;
}

bool makePrototype(const IirParams& params, int n, PrototypeSections& out, std::string& error)
{
    out = PrototypeSections{};
    switch (params.prototype) {
    case kButterworth:
        butterworth(n, out);
        return true;
    case kChebyshev1:
        chebyshev1(n, params.rp, out);
        return true;
    case kChebyshev2:
        chebyshev2(params, n, out);
        return true;
    case kElliptic:
        elliptic(n, params.rp, params.as, out);
        return true;
    case kBessel:
        if (bessel(n, out))
            return true;
        out.gain = -1.0;
        break;
    default:
        break;
    }
    error = msg::kDesignFailed;
    return false;
}

std::vector<AnalogSection> transformToBand(const IirParams& params, int n, const PrototypeSections& prototype)
{
    std::vector<AnalogSection> sections = prototype.sections;

    // Butterworth: move the passband edge of the prototype to 1, so that every band type loses
    // exactly Rp at its passband edges: s → s/c with c = (10^(0.1·Rp) − 1)^(−1/(2n)).
    if (params.prototype == kButterworth) {
        const double c = std::pow(std::pow(10.0, 0.1 * params.rp) - 1.0, -1.0 / (2.0 * n));
        for (AnalogSection& s : sections)
            s = substituteSection(s, {0.0, 1.0 / c}, {1.0});
    }
    // Bessel: the delay-normalised prototype loses Rp at ω_r; s → s·ω_r moves that point to 1.
    if (params.prototype == kBessel) {
        const double wr = besselPassbandEdge(n, params.rp);
        for (AnalogSection& s : sections)
            s = substituteSection(s, {0.0, wr}, {1.0});
    }

    const double w1 = analogEdge(params, params.f1);
    const double w2 = analogEdge(params, params.f2);
    const double w3 = analogEdge(params, params.f3);
    const double w4 = analogEdge(params, params.f4);
    const bool cheby2 = params.prototype == kChebyshev2;
    double cheby2Factor = 1.0;
    if (cheby2) {
        const double ep = epsilonOf(params.rp);
        const double es = epsilonOf(params.as);
        const double arg = es / ep;
        cheby2Factor = std::cosh(acoshLog(arg) / n);
    }

    Poly u, v;
    switch (params.band) {
    case kLowpass: {
        const double wc = cheby2 ? w1 * cheby2Factor : w1;
        u = {0.0, 1.0 / wc}; // s → s/Ωc
        v = {1.0};
        break;
    }
    case kHighpass: {
        const double wc = cheby2 ? w3 / cheby2Factor : w3;
        u = {wc}; // s → Ωc/s, multiplied through by s^d
        v = {0.0, 1.0};
        break;
    }
    case kBandpass: {
        // Centred on the passband edges. Chebyshev II loses Rp at 1/factor of its normalised
        // stopband edge, so its bandwidth is widened by the factor: Rp falls on both passband edges,
        // As on the mapped stopband edges, of which the tighter one set the order.
        const double b = cheby2 ? (w2 - w1) * cheby2Factor : w2 - w1;
        u = {w1 * w2, 0.0, 1.0}; // s → (s² + Ω0²)/(B·s)
        v = {0.0, b};
        break;
    }
    default: {
        const double b = cheby2 ? (w4 - w3) / cheby2Factor : w4 - w3;
        u = {0.0, b}; // s → B·s/(s² + Ω0²)
        v = {w3 * w4, 0.0, 1.0};
        break;
    }
    }
    for (AnalogSection& s : sections) {
        s = substituteSection(s, u, v);
        makeMonic(s);
    }
    return sections;
}

Complex evaluateSection(const AnalogSection& section, Complex s)
{
    Complex num = 0.0;
    Complex den = 0.0;
    for (int i = section.degree; i >= 0; --i) {
        num = num * s + section.num[static_cast<size_t>(i)];
        den = den * s + section.den[static_cast<size_t>(i)];
    }
    return num / den;
}

} // namespace design
