// The simultaneous root search against polynomials with known roots and against the zeros of
// long FIR filters, judged by backward error and by the companion-matrix solver where it works.
#include "designer/design/DesignTypes.h"
#include "designer/design/FirDesign.h"
#include "designer/design/FirResponse.h"
#include "designer/design/RootFinder.h"
#include "designer/design/SimultaneousRootFinder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

using namespace design;

namespace {

using Complex = std::complex<double>;

// Coefficients (lowest power first) of Π (z − r) over the given roots; complex roots must come
// with their conjugates so that the product is real.
std::vector<double> polynomialOf(const std::vector<Complex>& roots)
{
    std::vector<Complex> c{1.0};
    for (const Complex& r : roots) {
        std::vector<Complex> next(c.size() + 1, 0.0);
        for (size_t k = 0; k < c.size(); ++k) {
            next[k + 1] += c[k];
            next[k] -= r * c[k];
        }
        c.swap(next);
    }
    std::vector<double> out;
    for (const Complex& v : c)
        out.push_back(v.real());
    return out;
}

std::vector<Complex> conjugatePair(double radius, double angle)
{
    return {std::polar(radius, angle), std::polar(radius, -angle)};
}

// Largest distance from an expected root to the nearest found root that no other expected root
// has claimed.
double worstMatch(std::vector<Complex> expected, const std::vector<double>& re, const std::vector<double>& im)
{
    std::vector<Complex> found;
    for (size_t i = 0; i < re.size(); ++i)
        found.emplace_back(re[i], im[i]);
    double worst = 0.0;
    for (const Complex& e : expected) {
        auto best = std::min_element(found.begin(), found.end(), [&e](const Complex& a, const Complex& b) {
            return std::abs(a - e) < std::abs(b - e);
        });
        if (best == found.end())
            return INFINITY;
        worst = std::max(worst, std::abs(*best - e));
        found.erase(best);
    }
    return worst;
}

double worstBackwardError(const std::vector<double>& c, const std::vector<double>& re,
                          const std::vector<double>& im)
{
    double worst = 0.0;
    for (size_t i = 0; i < re.size(); ++i)
        worst = std::max(worst, rootBackwardError(c, re[i], im[i]));
    return worst;
}

struct KnownCase {
    std::string name;
    std::vector<Complex> roots;
    double tolerance;                 // on each root: multiple roots are only as good as ε^(1/m)
    std::vector<double> coefficients; // exact ones, where multiplying out would round
};

std::vector<KnownCase> knownCases()
{
    std::vector<KnownCase> cases;
    cases.push_back({"distinct reals", {1.0, 2.0, 3.0, 4.0, 5.0, 6.0}, 1e-9, {}});
    std::vector<Complex> unity;
    for (int k = 0; k < 50; ++k)
        unity.push_back(std::polar(1.0, 8.0 * std::atan(1.0) * k / 50));
    std::vector<double> unityCoefficients(51, 0.0);
    unityCoefficients.front() = -1.0;
    unityCoefficients.back() = 1.0;
    cases.push_back({"50th roots of unity", unity, 1e-14, unityCoefficients});
    std::vector<Complex> reciprocal;
    for (double angle : {0.3, 1.1, 2.5}) {
        for (double r : {0.8, 1.25}) {
            const auto pair = conjugatePair(r, angle);
            reciprocal.insert(reciprocal.end(), pair.begin(), pair.end());
        }
    }
    reciprocal.push_back(0.5);
    reciprocal.push_back(2.0);
    cases.push_back({"reciprocal pairs", reciprocal, 1e-10, {}});
    std::vector<Complex> cluster;
    for (int k = 0; k < 5; ++k) {
        const auto pair = conjugatePair(0.9 + 0.001 * k, 1.0 + 0.001 * k);
        cluster.insert(cluster.end(), pair.begin(), pair.end());
    }
    cases.push_back({"clustered pairs", cluster, 2e-3, {}}); // five pairs within 0.005: ill-conditioned
    cases.push_back({"triple root", {1.0, 1.0, 1.0, -2.0}, 1e-4, {}});
    cases.push_back({"widely spread", {1e-3, -1.0, 1e3, Complex(0.0, 10.0), Complex(0.0, -10.0)}, 1e-8, {}});
    cases.push_back({"roots at the origin", {0.0, 0.0, 0.0, 2.0, -0.5}, 1e-12, {}});
    return cases;
}

// A Kaiser lowpass of the given length (70 dB), the kind whose zeros the designer shows.
std::vector<double> kaiserLowpass(int length)
{
    FirParams p;
    p.band = kLowpass;
    p.fs = 48000;
    p.f1 = 6000;
    p.f3 = 7000;
    p.attenuation = 70;
    std::vector<double> h;
    std::string error;
    EXPECT_EQ(designFir(p, kKaiser, length, kaiserBeta(70), h, error), 1) << error;
    return h;
}

// Σ h[n]·z^(N − 1 − n) lowest power first.
std::vector<double> zeroPolynomial(const std::vector<double>& h)
{
    return std::vector<double>(h.rbegin(), h.rend());
}

} // namespace

TEST(SimultaneousRoots, KnownPolynomials)
{
    for (const KnownCase& k : knownCases()) {
        SCOPED_TRACE(k.name);
        const std::vector<double> c = k.coefficients.empty() ? polynomialOf(k.roots) : k.coefficients;
        std::vector<double> re, im;
        ASSERT_EQ(findRootsSimultaneously(c, 400, re, im), static_cast<int>(k.roots.size()));
        EXPECT_LT(worstMatch(k.roots, re, im), k.tolerance);
        EXPECT_LT(worstBackwardError(c, re, im), 1e-13);
        // Complex roots come back as exact conjugates.
        std::vector<Complex> conj;
        for (size_t i = 0; i < re.size(); ++i)
            conj.emplace_back(re[i], -im[i]);
        EXPECT_EQ(worstMatch(conj, re, im), 0.0);
    }
}

TEST(SimultaneousRoots, DegenerateAndRefusedInput)
{
    std::vector<double> re, im;
    EXPECT_EQ(findRootsSimultaneously({3.0}, 100, re, im), 0);
    EXPECT_EQ(findRootsSimultaneously({2.0, 1.0, 0.0, 0.0}, 100, re, im), 1);
    EXPECT_DOUBLE_EQ(re[0], -2.0);
    EXPECT_EQ(findRootsSimultaneously({0.0, 0.0}, 100, re, im), -1);
    EXPECT_EQ(findRootsSimultaneously({1.0, NAN, 1.0}, 100, re, im), -1);
    EXPECT_EQ(findRootsSimultaneously(std::vector<double>(kMaxRootDegree + 2, 1.0), 100, re, im), -1);
    EXPECT_TRUE(re.empty());
    // Tiny and huge coefficients alike: the roots do not depend on a common factor.
    for (double scale : {1e-200, 1e200}) {
        ASSERT_EQ(
            findRootsSimultaneously({-6.0 * scale, 11.0 * scale, -6.0 * scale, 1.0 * scale}, 100, re, im), 3);
        EXPECT_LT(worstMatch({1.0, 2.0, 3.0}, re, im), 1e-10);
    }
}

TEST(SimultaneousRoots, StopFlagEndsTheSearch)
{
    const std::vector<double> c = zeroPolynomial(kaiserLowpass(255));
    std::atomic<bool> stop{true};
    std::vector<double> re, im;
    EXPECT_EQ(findRootsSimultaneously(c, 400, re, im, &stop), -1);
    EXPECT_TRUE(re.empty());
    stop = false;
    EXPECT_EQ(findRootsSimultaneously(c, 400, re, im, &stop), 254);
}

TEST(SimultaneousRoots, ZerosOfLongFirFilters)
{
    for (int length : {63, 255, 1000, 2000}) {
        SCOPED_TRACE(length);
        const std::vector<double> h = kaiserLowpass(length);
        std::vector<double> re, im;
        ASSERT_EQ(firZeros(h, re, im), length - 1);
        const std::vector<double> c = zeroPolynomial(h);
        EXPECT_LT(worstBackwardError(c, re, im), 1e-13);
        // Linear phase: every zero off the unit circle has its mirror 1/z̄ among the zeros.
        std::vector<Complex> mirrors;
        for (size_t i = 0; i < re.size(); ++i) {
            const Complex z(re[i], im[i]);
            if (std::fabs(std::abs(z) - 1.0) > 1e-2)
                mirrors.push_back(1.0 / std::conj(z));
        }
        EXPECT_FALSE(mirrors.empty());
        EXPECT_LT(worstMatch(mirrors, re, im), 1e-8);
        if (length <= 255) {
            // The companion-matrix solver agrees where it works.
            std::vector<double> qrRe, qrIm;
            ASSERT_EQ(findPolynomialRoots(c, 100, 1e-14, qrRe, qrIm), length - 1);
            std::vector<Complex> qr;
            for (size_t i = 0; i < qrRe.size(); ++i)
                qr.emplace_back(qrRe[i], qrIm[i]);
            EXPECT_LT(worstMatch(qr, re, im), 1e-7);
        }
    }
}
