#include "designer/design/SecondOrderSections.h"

#include "designer/design/RootFinder.h"
#include "designer/design/SimultaneousRootFinder.h"
#include "dsp/kernels/Polynomial.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>

namespace design {

namespace {

using Complex = std::complex<double>;
using Poly = std::vector<double>; // lowest power first

// Largest degree factored with the companion-matrix solver; higher ones by simultaneous iteration.
constexpr int kCompanionDegree = 32;
constexpr int kRootSweeps = 400;

// A polynomial as a constant times quadratic (or linear) factors 1 + c1·x + c2·x² whose roots
// are given, plus a power of x (roots at 0).
struct Factored {
    double constant = 1.0;
    int originRoots = 0;
    std::vector<std::array<double, 3>> factors; // monic in the constant term: {1, c1, c2}
    std::vector<std::vector<Complex>> roots;    // the roots of each factor
};

bool rootsOf(const Poly& p, std::vector<Complex>& roots)
{
    std::vector<double> re, im;
    const int degree = static_cast<int>(p.size()) - 1;
    const int n = degree <= kCompanionDegree ? findPolynomialRoots(p, 200, 1e-14, re, im)
                                             : findRootsSimultaneously(p, kRootSweeps, re, im);
    if (n != degree)
        return false;
    roots.clear();
    for (int i = 0; i < n; ++i)
        roots.emplace_back(re[static_cast<size_t>(i)], im[static_cast<size_t>(i)]);
    return true;
}

bool factor(Poly p, Factored& out)
{
    out = Factored{};
    while (!p.empty() && p.back() == 0.0)
        p.pop_back();
    if (p.empty())
        return false;
    while (p.front() == 0.0) {
        p.erase(p.begin());
        ++out.originRoots;
    }
    out.constant = p.front();
    if (p.size() == 1)
        return true;
    std::vector<Complex> roots;
    if (!rootsOf(p, roots))
        return false;
    // Conjugate pairs first (upper half plane with its partner), then the reals in order.
    std::vector<Complex> reals;
    std::vector<char> used(roots.size(), 0);
    for (size_t i = 0; i < roots.size(); ++i) {
        if (used[i])
            continue;
        if (roots[i].imag() == 0.0) {
            reals.push_back(roots[i]);
            used[i] = 1;
            continue;
        }
        if (roots[i].imag() < 0.0)
            continue;
        size_t partner = roots.size();
        double best = std::numeric_limits<double>::infinity();
        for (size_t j = 0; j < roots.size(); ++j) {
            if (used[j] || j == i || roots[j].imag() >= 0.0)
                continue;
            const double d = std::abs(roots[j] - std::conj(roots[i]));
            if (d < best) {
                best = d;
                partner = j;
            }
        }
        if (partner == roots.size())
            return false;
        used[i] = used[partner] = 1;
        const Complex r = roots[i];
        const Complex inv = 1.0 / r;
        out.factors.push_back({1.0, -2.0 * inv.real(), std::norm(inv)});
        out.roots.push_back({r, std::conj(r)});
    }
    for (size_t i = 0; i < roots.size(); ++i)
        if (!used[i])
            return false; // a complex root without its conjugate
    std::sort(reals.begin(), reals.end(),
              [](const Complex& x, const Complex& y) { return x.real() < y.real(); });
    for (size_t i = 0; i < reals.size(); i += 2) {
        const double r1 = reals[i].real();
        if (i + 1 < reals.size()) {
            const double r2 = reals[i + 1].real();
            out.factors.push_back({1.0, -(1.0 / r1 + 1.0 / r2), 1.0 / (r1 * r2)});
            out.roots.push_back({reals[i], reals[i + 1]});
        } else {
            out.factors.push_back({1.0, -1.0 / r1, 0.0});
            out.roots.push_back({reals[i]});
        }
    }
    return std::isfinite(out.constant);
}

// The polynomial of one layout slot in the variable of the sections: digital slots hold powers
// of z (element m of z^m, k the highest), turned into powers of z^(−1); analog slots are already
// lowest power of s first.
Poly slot(const std::vector<double>& c, size_t base, int k, bool analog)
{
    Poly p(static_cast<size_t>(k) + 1);
    for (int m = 0; m <= k; ++m)
        p[static_cast<size_t>(m)] =
            analog ? c[base + static_cast<size_t>(m)] : c[base + static_cast<size_t>(k - m)];
    return p;
}

double nearness(const std::vector<Complex>& zeros, const std::vector<Complex>& poles)
{
    double d = 0.0;
    for (const Complex& p : poles) {
        double best = std::numeric_limits<double>::infinity();
        for (const Complex& z : zeros)
            best = std::min(best, std::abs(z - p));
        d += std::isfinite(best) ? best : 1e6;
    }
    return d;
}

// Pairs the factors of one numerator and one denominator into sections (appended to out) and
// returns the constant and the x power left over (numerator over denominator).
bool pairInto(const Factored& num, const Factored& den, std::vector<Biquad>& out, double& constant,
              int& shift)
{
    constant = num.constant / den.constant;
    shift = num.originRoots - den.originRoots;
    std::vector<size_t> order(den.factors.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::vector<char> taken(num.factors.size(), 0);
    const size_t sections = std::max(num.factors.size(), den.factors.size());
    for (size_t s = 0; s < sections; ++s) {
        Biquad q;
        if (s < den.factors.size()) {
            q.a = den.factors[s];
            size_t best = num.factors.size();
            double bestNear = std::numeric_limits<double>::infinity();
            for (size_t j = 0; j < num.factors.size(); ++j) {
                if (taken[j])
                    continue;
                const double near = nearness(num.roots[j], den.roots[s]);
                if (near < bestNear) {
                    bestNear = near;
                    best = j;
                }
            }
            if (best < num.factors.size()) {
                q.b = num.factors[best];
                taken[best] = 1;
            }
        } else {
            for (size_t j = 0; j < num.factors.size(); ++j)
                if (!taken[j]) {
                    q.b = num.factors[j];
                    taken[j] = 1;
                    break;
                }
        }
        out.push_back(q);
    }
    return true;
}

// Multiplies a section's numerator by x^power (power ≥ 0) or its denominator by x^(−power),
// spending the power on sections that have room for it. False when no room is left.
bool placePower(std::vector<Biquad>& sections, int power)
{
    auto degreeOf = [](const std::array<double, 3>& c) { return c[2] != 0.0 ? 2 : c[1] != 0.0 ? 1 : 0; };
    while (power != 0) {
        bool placed = false;
        for (Biquad& q : sections) {
            std::array<double, 3>& c = power > 0 ? q.b : q.a;
            if (degreeOf(c) < 2) {
                c = {0.0, c[0], c[1]};
                power += power > 0 ? -1 : 1;
                placed = true;
                break;
            }
        }
        if (!placed)
            sections.emplace_back();
        if (sections.size() > 100000)
            return false;
    }
    return true;
}

} // namespace

bool toSecondOrderSections(const Sections& s, bool analog, std::vector<Biquad>& out)
{
    out.clear();
    const int k = s.sectionOrder;
    if (s.count <= 0 || (k != 2 && k != 4))
        return false;
    const size_t width = static_cast<size_t>(k) + 1;
    if (s.a.size() < width * static_cast<size_t>(s.count) ||
        s.b.size() < width * static_cast<size_t>(s.count))
        return false;
    double constant = s.gain;
    int power = 0;
    // `known`: the denominator already factored (the parallel form factors it per section,
    // where its roots are far better conditioned than in the product).
    auto addPair = [&](const Poly& num, const Poly& den, const Factored* known) {
        Factored fn, fd;
        bool allZero = true;
        for (double v : num)
            allZero = allZero && v == 0.0;
        if (known)
            fd = *known;
        else if (!factor(den, fd))
            return false;
        if (allZero) {
            constant = 0.0;
            fn.constant = 0.0;
        } else if (!factor(num, fn)) {
            return false;
        }
        double c = 1.0;
        int shift = 0;
        pairInto(fn, fd, out, c, shift);
        constant *= c;
        power += shift;
        return true;
    };
    if (s.parallel) {
        // The sum of the fractions as one fraction (layout powers), then factored.
        std::vector<double> num(s.b.begin(), s.b.begin() + static_cast<long>(width));
        std::vector<double> den(s.a.begin(), s.a.begin() + static_cast<long>(width));
        int degree = k;
        for (int j = 1; j < s.count; ++j) {
            const size_t base = static_cast<size_t>(j) * width;
            std::vector<double> outNum(static_cast<size_t>(degree + k) + 1),
                outDen(static_cast<size_t>(degree + k) + 1);
            dsp::RationalAdd(num.data(), den.data(), degree, s.b.data() + base, s.a.data() + base, k,
                             outNum.data(), outDen.data());
            num.swap(outNum);
            den.swap(outDen);
            degree += k;
            if (degree > kMaxRootDegree)
                return false;
        }
        Factored dens;
        for (int j = 0; j < s.count; ++j) {
            Factored one;
            if (!factor(slot(s.a, static_cast<size_t>(j) * width, k, analog), one))
                return false;
            dens.constant *= one.constant;
            dens.originRoots += one.originRoots;
            dens.factors.insert(dens.factors.end(), one.factors.begin(), one.factors.end());
            dens.roots.insert(dens.roots.end(), one.roots.begin(), one.roots.end());
        }
        if (!addPair(slot(num, 0, degree, analog), slot(den, 0, degree, analog), &dens))
            return (out.clear(), false);
    } else {
        for (int j = 0; j < s.count; ++j) {
            const size_t base = static_cast<size_t>(j) * width;
            if (!addPair(slot(s.b, base, k, analog), slot(s.a, base, k, analog), nullptr))
                return (out.clear(), false);
        }
    }
    if (out.empty())
        out.emplace_back();
    if (!placePower(out, power))
        return (out.clear(), false);
    // Digital denominators with a0 = 1 (a factor at the origin leaves a0 = 0: moved into a
    // delay of the numerator by the power placement above, so a0 is the constant term here).
    for (Biquad& q : out) {
        if (!analog && q.a[0] != 0.0 && q.a[0] != 1.0) {
            const double a0 = q.a[0];
            for (double& v : q.a)
                v /= a0;
            constant /= a0;
        }
    }
    for (double& v : out.front().b)
        v *= constant;
    for (const Biquad& q : out)
        for (int i = 0; i < 3; ++i)
            if (!std::isfinite(q.b[static_cast<size_t>(i)]) || !std::isfinite(q.a[static_cast<size_t>(i)]))
                return (out.clear(), false);
    return true;
}

std::complex<double> biquadResponseAt(const std::vector<Biquad>& sections, bool analog, double frequency)
{
    const Complex x = analog ? Complex(0.0, frequency) : std::polar(1.0, -frequency);
    Complex h = 1.0;
    for (const Biquad& q : sections) {
        const Complex n = q.b[0] + x * (q.b[1] + x * q.b[2]);
        const Complex d = q.a[0] + x * (q.a[1] + x * q.a[2]);
        h *= n / d;
    }
    return h;
}

} // namespace design
