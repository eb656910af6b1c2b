// Responses of the three filter classes, the root finder and the elliptic functions.
#include "designer/design/EllipticFunctions.h"
#include "designer/design/FirResponse.h"
#include "designer/design/RootFinder.h"
#include "designer/design/SectionResponse.h"
#include "dsp/filters/CAlgFilter.h"
#include "dsp/filters/CFirFilter.h"
#include "dsp/filters/CIirFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <complex>

using namespace design;

namespace {

const double kPi = 4.0 * std::atan(1.0);

int CBasicFilterSectionCount(const dsp::CIirFilter& f)
{
    return dsp::CBasicFilter::SectionCount(f.GetType(), f.GetOrder());
}

dsp::CFirFilter firOf(std::vector<double> h, int band = kLowpass)
{
    dsp::CFirFilter f;
    f.SetType(band);
    f.SetSampleRate(48000);
    f.SetF1(6000);
    f.SetF2(15000);
    f.SetF3(18000);
    f.SetF4(18000);
    f.SetCoefficients(std::move(h));
    return f;
}

dsp::CFirFilter designedFir(int band, int window, int length)
{
    dsp::CFirFilter f;
    f.SetType(band);
    f.SetSampleRate(48000);
    if (band == kBandpass || band == kBandstop) {
        f.SetF1(band == kBandpass ? 12000 : 9000);
        f.SetF2(15000);
        f.SetF3(band == kBandpass ? 9000 : 6000);
        f.SetF4(18000);
    } else {
        f.SetF1(6000);
        f.SetF3(18000);
    }
    f.SetWindow(window);
    f.SetLength(length);
    f.SetKaiserBeta(6.0);
    EXPECT_EQ(f.Design(), 1.0);
    return f;
}

// Sort roots for comparison.
std::vector<std::complex<double>> sorted(const std::vector<double>& re, const std::vector<double>& im)
{
    std::vector<std::complex<double>> r;
    for (size_t i = 0; i < re.size(); ++i)
        r.emplace_back(re[i], im[i]);
    std::sort(r.begin(), r.end(), [](auto a, auto b) {
        return a.real() != b.real() ? a.real() < b.real() : a.imag() < b.imag();
    });
    return r;
}

} // namespace

TEST(FirResponse, SingleTapIsFlat)
{
    const dsp::CFirFilter f = firOf({0.25});
    std::vector<double> m;
    ASSERT_TRUE(f.GetMagnitude(m, 2048, 11));
    ASSERT_EQ(m.size(), 2048u);
    for (double v : m)
        EXPECT_DOUBLE_EQ(v, 0.25);
}

TEST(FirResponse, ExactZeroGivesMinusInfinityInDb)
{
    // h = (1, 1): |X| = 2·cos(ω/2), exactly 0 only at Nyquist, which is not a bin; h = (1, 0, −1)
    // has an exact zero at bin 0.
    const dsp::CFirFilter f = firOf({1.0, 0.0, -1.0});
    std::vector<double> db;
    ASSERT_TRUE(f.GetMagnitudeDb(db, 8, 3));
    EXPECT_TRUE(std::isinf(db[0]) && db[0] < 0.0);
    EXPECT_TRUE(std::isfinite(db[4]));
}

TEST(FirResponse, LongFilterAtFewPointsIsFolded)
{
    // 100 taps at 8 points (a 16-point transform): the folded spectrum equals the direct DFT.
    std::vector<double> h(100);
    for (size_t i = 0; i < h.size(); ++i)
        h[i] = std::sin(0.37 * i) / (1.0 + i);
    std::vector<double> m;
    ASSERT_TRUE(firMagnitude(h, 8, m));
    for (int k = 0; k < 8; ++k) {
        std::complex<double> x = 0.0;
        for (size_t n = 0; n < h.size(); ++n)
            x += h[n] * std::exp(std::complex<double>(0.0, -kPi * k * static_cast<double>(n) / 8.0));
        EXPECT_NEAR(m[static_cast<size_t>(k)], std::abs(x), 1e-12);
    }
}

TEST(FirResponse, RefusesPointCountsThatAreNotPowersOfTwo)
{
    std::vector<double> m;
    EXPECT_FALSE(firMagnitude({1.0}, 1000, m));
    EXPECT_FALSE(firMagnitude({1.0}, 1, m));
    EXPECT_FALSE(firMagnitude({}, 1024, m));
    EXPECT_FALSE(firMagnitude({1.0}, 1 << 30, m));
}

TEST(FirResponse, GroupDelayIsHalfTheLengthInSamples)
{
    for (int band : {kLowpass, kHighpass, kBandpass, kBandstop}) {
        for (int n : {15, 63, 255, 1999}) {
            const dsp::CFirFilter f = designedFir(band, kHamming, n);
            std::vector<double> gd;
            ASSERT_TRUE(f.GetGroupDelay(gd, 4096, 12));
            ASSERT_EQ(gd.size(), 4096u);
            EXPECT_NEAR(gd.front(), (n - 1) / 2.0, 1e-6) << "band " << band << " N " << n;
            EXPECT_EQ(gd.front(), gd.back());
        }
    }
}

TEST(FirResponse, PhaseIsUnwrappedInThePassbandOnly)
{
    const dsp::CFirFilter f = designedFir(kLowpass, kHamming, 63);
    std::vector<double> phase;
    ASSERT_TRUE(f.GetPhase(phase, 4096, 12));
    // Passband 0 … c1 = 4096·24000/48000 = 2048: linear phase −31·ω, no jumps.
    for (int k = 1; k < 1800; ++k)
        ASSERT_NEAR(phase[static_cast<size_t>(k)], -31.0 * kPi * k / 4096.0, 1e-6) << k;
    // Outside it the raw phase minus the last offset stays within one turn of that offset.
    const double offset = phase[2048] - std::atan2(std::sin(phase[2048]), std::cos(phase[2048]));
    for (int k = 2049; k < 4096; ++k)
        ASSERT_LE(std::fabs(phase[static_cast<size_t>(k)] - offset), kPi + 1e-9);
}

TEST(FirResponse, StepAndImpulseHaveTheFilterLength)
{
    const dsp::CFirFilter f = firOf({0.5, 0.25, -0.125});
    std::vector<double> out;
    int length = 2048;
    ASSERT_TRUE(f.GetStepResponse(out, length));
    EXPECT_EQ(length, 3);
    EXPECT_EQ(out, (std::vector<double>{0.5, 0.75, 0.625}));
    length = 2048;
    ASSERT_TRUE(f.GetImpulseResponse(out, length));
    EXPECT_EQ(out, (std::vector<double>{0.5, 0.25, -0.125}));
}

TEST(FirRoots, ZerosAndPoles)
{
    std::vector<double> re, im;
    const dsp::CFirFilter d = firOf({1.0, -1.0});
    ASSERT_EQ(d.GetZeros(re, im), 1);
    EXPECT_NEAR(re[0], 1.0, 1e-12);
    EXPECT_NEAR(im[0], 0.0, 1e-12);
    EXPECT_EQ(d.GetPoles(re, im), 1);
    EXPECT_EQ(re[0], 0.0);

    // A linear-phase design: zeros come in reciprocal pairs and conjugates; count N − 1.
    const dsp::CFirFilter f = designedFir(kLowpass, kKaiser, 63);
    EXPECT_EQ(f.GetRootCount(), 62);
    ASSERT_EQ(f.GetZeros(re, im), 62);
    for (size_t i = 0; i < re.size(); ++i) {
        const std::complex<double> z(re[i], im[i]);
        std::complex<double> value = 0.0;
        for (double tap : f.coefficients())
            value = value * z + tap; // Σ h[n]·z^(N − 1 − n)
        EXPECT_LT(std::abs(value), 1e-3 * std::max(1.0, std::pow(std::abs(z), 62))) << z;
    }
}

TEST(RootFinder, KnownPolynomials)
{
    std::vector<double> re, im;
    // (s − 1)(s − 2)(s − 3) = s³ − 6s² + 11s − 6
    ASSERT_EQ(findPolynomialRoots({-6.0, 11.0, -6.0, 1.0}, 100, 1e-14, re, im), 3);
    auto r = sorted(re, im);
    EXPECT_NEAR(r[0].real(), 1.0, 1e-12);
    EXPECT_NEAR(r[2].real(), 3.0, 1e-12);
    // s⁴ + 1: the four eighth roots of −1 … odd ones.
    ASSERT_EQ(findPolynomialRoots({1.0, 0.0, 0.0, 0.0, 1.0}, 100, 1e-14, re, im), 4);
    for (size_t i = 0; i < re.size(); ++i)
        EXPECT_NEAR(std::hypot(re[i], im[i]), 1.0, 1e-12);
    // Leading zeros drop the degree; all zeros is refused; a constant has no roots.
    EXPECT_EQ(findPolynomialRoots({2.0, 1.0, 0.0, 0.0}, 100, 1e-14, re, im), 1);
    EXPECT_EQ(findPolynomialRoots({0.0, 0.0}, 100, 1e-14, re, im), -1);
    EXPECT_EQ(findPolynomialRoots({3.0}, 100, 1e-14, re, im), 0);
    EXPECT_EQ(findPolynomialRoots({1.0, NAN, 1.0}, 100, 1e-14, re, im), -1);
    EXPECT_EQ(findPolynomialRoots(std::vector<double>(kMaxRootDegree + 2, 1.0), 100, 1e-14, re, im), -1);
}

TEST(RootFinder, IterationLimitFails)
{
    std::vector<double> re, im;
    std::vector<double> c(40, 0.0);
    for (size_t i = 0; i < c.size(); ++i)
        c[i] = 1.0 / (1.0 + static_cast<double>(i));
    EXPECT_EQ(findPolynomialRoots(c, 0, 1e-14, re, im), -1);
    EXPECT_EQ(findPolynomialRoots(c, 100, 1e-14, re, im), 39);
}

TEST(EllipticFunctions, IntegralsAndJacobiFunctions)
{
    EXPECT_DOUBLE_EQ(completeEllipticK(0.0, 1.0), kPi / 2.0);
    EXPECT_EQ(completeEllipticK(1.0, 0.0), 1.7976931348623157e308);
    EXPECT_NEAR(completeEllipticK(std::sqrt(0.5), std::sqrt(0.5)), 1.8540746773013719, 1e-14);
    // F(π/2 | k) = K(k); F(φ | 0) = φ; F(φ + π) = F(φ) + 2K.
    const double k = 0.8, kp = 0.6;
    EXPECT_NEAR(incompleteEllipticF(kPi / 2.0, k, kp), completeEllipticK(k, kp), 1e-13);
    EXPECT_NEAR(incompleteEllipticF(0.7, 0.0, 1.0), 0.7, 1e-15);
    EXPECT_NEAR(incompleteEllipticF(0.7 + kPi, k, kp),
                incompleteEllipticF(0.7, k, kp) + 2.0 * completeEllipticK(k, kp), 1e-12);
    EXPECT_NEAR(incompleteEllipticF(0.7, k, kp), 0.7380585207507769, 1e-13); // scipy ellipkinc(0.7, 0.64)
    // sn(F(φ)) = sin φ; cd(0) = 1; sn(K) = 1.
    const double u = incompleteEllipticF(0.7, k, kp) / completeEllipticK(k, kp);
    EXPECT_NEAR(jacobiSn({u, 0.0}, k, kp).real(), std::sin(0.7), 1e-13);
    EXPECT_NEAR(jacobiCd({0.0, 0.0}, k, kp).real(), 1.0, 1e-15);
    EXPECT_NEAR(jacobiSn({1.0, 0.0}, k, kp).real(), 1.0, 1e-13);
}

TEST(SectionResponse, PureDelayHasConstantGroupDelayInSamples)
{
    Sections s;
    s.sectionOrder = 2;
    s.count = 1;
    s.b = {1.0, 0.0, 0.0}; // element 0 multiplies x[i − 2]
    s.a = {0.0, 0.0, 1.0};
    std::vector<double> gd;
    ASSERT_TRUE(sectionsGroupDelay(s, 4096, gd));
    for (double v : gd)
        ASSERT_NEAR(v, 2.0, 1e-9);
    s.parallel = true;
    ASSERT_TRUE(sectionsGroupDelay(s, 64, gd));
    for (double v : gd)
        ASSERT_NEAR(v, 2.0, 1e-9);
    std::vector<double> impulse;
    ASSERT_TRUE(sectionsTimeResponse(s, false, 4, impulse));
    EXPECT_EQ(impulse, (std::vector<double>{0.0, 0.0, 1.0, 0.0}));
}

TEST(SectionResponse, DbFixUps)
{
    std::vector<double> db;
    responseMagnitudeDb({0.0, 0.0, 0.5, 0.0}, db);
    EXPECT_EQ(db[0], -2000.0);
    EXPECT_EQ(db[1], -2000.0);
    EXPECT_NEAR(db[2], -6.0206, 1e-4);
    EXPECT_EQ(db[3], db[2]);
    responseMagnitudeDb({1e-50, 1e-50, 0.1}, db);
    EXPECT_EQ(db[0], -20.0);
    EXPECT_EQ(db[1], -20.0);
}

TEST(SectionResponse, PhaseRepeatsOnZeroRealPartAndUnwraps)
{
    std::vector<double> phase;
    responsePhase({{0.0, 1.0}, {-1.0, 0.1}, {-1.0, -0.1}, {0.0, -1.0}}, phase);
    EXPECT_EQ(phase[0], 0.0);
    EXPECT_NEAR(phase[1], std::atan2(0.1, -1.0), 1e-15);
    // From +3.04 to −3.04: one turn down is counted, the output continues smoothly.
    EXPECT_NEAR(phase[2], std::atan2(-0.1, -1.0) + 2.0 * kPi, 1e-12);
    EXPECT_EQ(phase[3], phase[2]);
}

TEST(SectionResponse, AnalogFrequenciesDoNotOverflow)
{
    Sections s;
    s.sectionOrder = 2;
    s.count = 1;
    s.b = {1.0, 0.0, 0.0};
    s.a = {1.0, 0.0, 0.0};
    std::vector<std::complex<double>> h;
    ASSERT_TRUE(sectionsFrequencyResponse(s, INT_MAX, 4096, h));
    EXPECT_EQ(h.back(), std::complex<double>(1.0, 0.0));

    // A first-order lowpass 1000/(s + 1000) at t·F/(P − 1) with F = 5e8: the last point is F.
    s.b = {1000.0, 0.0, 0.0};
    s.a = {1000.0, 1.0, 0.0};
    ASSERT_TRUE(sectionsFrequencyResponse(s, 500000000, 2048, h));
    EXPECT_NEAR(std::abs(h.back()), 1000.0 / 5e8, 1e-12);

    // 100 sections (s² + 1e6)/(s² + 100·s + 1e6) at s = j·1e9: every numerator and denominator is
    // near −1e18, their products far beyond the double range, the response
    // Π 1/(1 + 100·s/(s² + 1e6)) = (1 + j·1e11/(1e6 − 1e18))^(−100).
    s.count = 100;
    s.b.clear();
    s.a.clear();
    for (int j = 0; j < s.count; ++j) {
        s.b.insert(s.b.end(), {1e6, 0.0, 1.0});
        s.a.insert(s.a.end(), {1e6, 100.0, 1.0});
    }
    const std::complex<double> one(1.0, 1e11 / (1e6 - 1e18));
    const std::complex<double> expected = std::pow(one, -100);
    const std::complex<double> got = analogResponseAt(s, 1e9);
    EXPECT_NEAR(std::abs(got - expected), 0.0, 1e-12);
}

TEST(IirResponses, ClassesGiveConsistentViews)
{
    dsp::CIirFilter f;
    f.SetType(kLowpass);
    f.SetSampleRate(48000);
    f.SetF1(6000);
    f.SetF3(12000);
    f.SetPassAttenuation(1);
    f.SetStopAttenuation(40);
    f.SetPrototype(kChebyshev1);
    f.SetMethod(dsp::CIirFilter::Bilinear);
    ASSERT_GT(f.Estimate(), 0);
    ASSERT_GT(f.Design(), 0.0);
    std::vector<double> m, db, phase, gd, step, impulse;
    ASSERT_TRUE(f.GetMagnitude(m, 2048, 11));
    ASSERT_TRUE(f.GetMagnitudeDb(db, 2048, 11));
    ASSERT_TRUE(f.GetPhase(phase, 4096, 12));
    ASSERT_TRUE(f.GetGroupDelay(gd, 4096, 12));
    int length = 2048;
    ASSERT_TRUE(f.GetStepResponse(step, length));
    ASSERT_EQ(length, 2048);
    length = 2048;
    ASSERT_TRUE(f.GetImpulseResponse(impulse, length));
    for (size_t i = 0; i < m.size(); ++i) {
        if (m[i] > 1e-6) {
            ASSERT_NEAR(db[i], 20.0 * std::log10(m[i]), 1e-9);
        }
    }
    // The step response settles at the DC gain; the running sum of the impulse response is it.
    double sum = 0.0;
    for (size_t i = 0; i < impulse.size(); ++i) {
        sum += impulse[i];
        ASSERT_NEAR(step[i], sum, 1e-9);
    }
    EXPECT_NEAR(step.back(), m[0], 1e-9);
    // Group delay in samples: the phase slope between neighbouring points.
    for (size_t i = 1; i + 1 < gd.size(); i += 97)
        EXPECT_NEAR(gd[i], -(phase[i + 1] - phase[i - 1]) / 2.0 * 4095.0 / kPi,
                    1e-3 * std::max(1.0, std::fabs(gd[i])))
            << i;
    EXPECT_GT(gd[1], 0.5);

    std::vector<double> re, im;
    EXPECT_EQ(f.GetPoles(re, im), f.GetRootCount());
    EXPECT_EQ(f.GetZeros(re, im), f.GetRootCount());
}

TEST(IirResponses, GroupDelayHasNoSpikesAtUnitCircleZeros)
{
    // An elliptic bandstop has zeros on the unit circle in its stopband (and the bilinear
    // lowpass one at Nyquist): the delay stays bounded by the passband's largest delay.
    dsp::CIirFilter f;
    f.SetType(kBandstop);
    f.SetSampleRate(48000);
    f.SetF1(9000);
    f.SetF2(15000);
    f.SetF3(6000);
    f.SetF4(18000);
    f.SetPassAttenuation(1);
    f.SetStopAttenuation(60);
    f.SetPrototype(kElliptic);
    f.SetMethod(dsp::CIirFilter::Bilinear);
    ASSERT_GT(f.Estimate(), 0);
    ASSERT_GT(f.Design(), 0.0);
    std::vector<double> gd;
    ASSERT_TRUE(f.GetGroupDelay(gd, 4096, 12));
    for (double v : gd) {
        ASSERT_TRUE(std::isfinite(v));
        ASSERT_LT(std::fabs(v), 200.0);
    }
    // The same filter's parallel form (the sum of its sections is not the cascade, but the
    // formula is checked against the phase slope of whatever the sections make).
    Sections s;
    s.sectionOrder = 4;
    s.count = CBasicFilterSectionCount(f);
    s.a = f.denominators();
    s.b = f.numerators();
    s.parallel = true;
    std::vector<std::complex<double>> h;
    ASSERT_TRUE(sectionsFrequencyResponse(s, 0, 4096, h));
    std::vector<double> phase;
    responsePhase(h, phase);
    ASSERT_TRUE(sectionsGroupDelay(s, 4096, gd));
    for (size_t i = 5; i + 5 < gd.size(); i += 101) {
        const double slope = -std::remainder(phase[i + 1] - phase[i - 1], 2.0 * kPi) / 2.0 * 4095.0 / kPi;
        EXPECT_NEAR(gd[i], slope, 1e-2 * std::max(1.0, std::fabs(gd[i]))) << i;
    }
}

TEST(IirResponses, ParallelFormZerosAreThoseOfTheSum)
{
    // 1/(1 − 0.5z⁻¹) + 1/(1 + 0.5z⁻¹) = 2/(1 − 0.25z⁻²): no finite nonzero zero, two at the origin.
    Sections s;
    s.sectionOrder = 2;
    s.count = 2;
    s.parallel = true;
    s.b = {0.0, 0.0, 1.0, 0.0, 0.0, 1.0};
    s.a = {0.0, -0.5, 1.0, 0.0, 0.5, 1.0};
    std::vector<double> re, im;
    ASSERT_GE(sectionsRoots(s, false, re, im), 2);
    for (size_t i = 0; i < re.size(); ++i)
        EXPECT_NEAR(std::hypot(re[i], im[i]), 0.0, 1e-9);
}

// Coefficients read from a damaged file: every response answers without crashing or hanging.
TEST(Responses, SurviveDamagedCoefficients)
{
    const double nan = std::nan("");
    const double inf = INFINITY;
    const std::vector<std::vector<double>> numerators = {
        {0.0, 0.0, 0.0}, {nan, 1.0, 1.0}, {1.0, inf, 1.0}, {1e300, 1e300, 1e300}};
    const std::vector<std::vector<double>> denominators = {
        {0.0, 0.0, 0.0}, {1.0, 2.0, 1.0}, {nan, 0.0, 1.0}, {1e-300, 0.0, 1.0}};
    for (const auto& b : numerators) {
        for (const auto& a : denominators) {
            for (bool parallel : {false, true}) {
                Sections s;
                s.sectionOrder = 2;
                s.count = 1;
                s.b = b;
                s.a = a;
                s.parallel = parallel;
                std::vector<std::complex<double>> h;
                std::vector<double> out, re, im;
                EXPECT_TRUE(sectionsFrequencyResponse(s, 0, 256, h));
                EXPECT_TRUE(sectionsFrequencyResponse(s, 1000, 256, h));
                responseMagnitudeDb(h, out);
                responsePhase(h, out);
                sectionsTimeResponse(s, true, 64, out);
                analogTimeResponse(s, 1000, false, 64, out);
                const int poles = sectionsRoots(s, true, re, im);
                EXPECT_GE(poles, -1);
                EXPECT_EQ(re.size(), static_cast<size_t>(std::max(poles, 0)));
                sectionsRoots(s, false, re, im);
            }
        }
    }
    std::vector<double> out, re, im;
    EXPECT_TRUE(firMagnitude({nan, 1.0, inf}, 64, out));
    EXPECT_EQ(firZeros({nan, 1.0, inf}, re, im), -1);
    EXPECT_EQ(firZeros(std::vector<double>(kMaxRootDegree + 2, 1.0), re, im), -1);
}
