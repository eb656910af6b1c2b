// IIR and analog design: estimates, validation order, the property grid (Rp and As met at the
// band edges, stable poles), impulse invariance against the sampled analog impulse response,
// high orders, and SciPy reference magnitudes.
#include "designer/design/AnalogDesign.h"
#include "designer/design/DesignMessages.h"
#include "designer/design/Discretisation.h"
#include "designer/design/IirDesign.h"
#include "designer/design/SectionResponse.h"
#include "dsp/filters/CAlgFilter.h"
#include "dsp/filters/CIirFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <fstream>
#include <string>

using namespace design;

namespace {

const double kPi = 4.0 * std::atan(1.0);

IirParams iir(int band, int prototype, Target target, int fs, int f1, int f2, int f3, int f4, int rp, int as)
{
    IirParams s;
    s.band = band;
    s.prototype = prototype;
    s.target = target;
    s.fs = fs;
    s.f1 = f1;
    s.f2 = f2;
    s.f3 = f3;
    s.f4 = f4;
    s.rp = rp;
    s.as = as;
    return s;
}

IirParams defaults(int band, int prototype, Target target = Target::Bilinear)
{
    switch (band) {
    case kLowpass:
    case kHighpass:
        return iir(band, prototype, target, 48000, 6000, 0, 18000, 0, 3, 15);
    case kBandpass:
        return iir(band, prototype, target, 48000, 12000, 15000, 9000, 18000, 3, 15);
    default:
        return iir(band, prototype, target, 48000, 9000, 15000, 6000, 18000, 3, 15);
    }
}

// Loss in dB at frequency f (Hz) of a designed filter.
double lossAt(const IirParams& params, const Sections& s, int f)
{
    if (params.target == Target::Analog)
        return -20.0 * std::log10(std::abs(analogResponseAt(s, f)));
    return -20.0 * std::log10(std::abs(sectionsResponseAt(s, 2.0 * kPi * f / params.fs)));
}

// The impulse-invariant parallel form of order N without the design's checks (which refuse what
// aliasing leaves short of Rp or As): what the discretisation itself makes.
bool sampledAnalog(const IirParams& s, int order, Sections& out)
{
    const int n = s.band >= kBandpass ? order / 2 : order;
    PrototypeSections proto;
    std::string error;
    if (!makePrototype(s, n, proto, error))
        return false;
    if (!impulseInvariantSections(transformToBand(s, n, proto), s.interval, sectionOrderFor(s.band),
                                  sectionCountFor(s.band, order), out))
        return false;
    out.order = order;
    out.gain = proto.gain;
    return true;
}

} // namespace

TEST(IirEstimate, OrdersOfTheDialogDefaults)
{
    struct Case {
        const char* name;
        IirParams params;
        int order;
    };
    const Case cases[] = {
        {"Butterworth lowpass", defaults(kLowpass, kButterworth), 1},
        {"Chebyshev I lowpass", defaults(kLowpass, kChebyshev1), 1},
        {"Butterworth bandpass doubles", defaults(kBandpass, kButterworth), 4},
        {"elliptic bandstop doubles", defaults(kBandstop, kElliptic), 4},
        {"impulse invariance lowpass", defaults(kLowpass, kButterworth, Target::ImpulseInvariance), 2},
        {"analog lowpass in Hz", defaults(kLowpass, kChebyshev2, Target::Analog), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_EQ(estimateIir(c.params, error), c.order) << error;
    }
}

TEST(IirEstimate, RefusalsWithCodesAndTexts)
{
    struct Case {
        const char* name;
        IirParams params;
        int code;
        const char* message;
    };
    IirParams negativeT = defaults(kLowpass, kButterworth);
    negativeT.interval = -1.0;
    const Case cases[] = {
        {"zero Rp", iir(kLowpass, kButterworth, Target::Bilinear, 48000, 6000, 0, 18000, 0, 0, 15), -1,
         msg::kZeroParameter},
        {"zero f2 of a bandpass",
         iir(kBandpass, kButterworth, Target::Bilinear, 48000, 12000, 0, 9000, 18000, 3, 15), -1,
         msg::kZeroParameter},
        {"negative T fails silently", negativeT, -1, ""},
        {"edge at fs/2", iir(kLowpass, kButterworth, Target::Bilinear, 48000, 6000, 0, 24000, 0, 3, 15), -1,
         msg::kAboveNyquist},
        {"lowpass order", iir(kLowpass, kButterworth, Target::Bilinear, 48000, 18000, 0, 6000, 0, 3, 15), -1,
         msg::kLowpassOrder},
        {"highpass order", iir(kHighpass, kButterworth, Target::Bilinear, 48000, 18000, 0, 6000, 0, 3, 15),
         -1, msg::kHighpassOrder},
        {"impulse invariance highpass", defaults(kHighpass, kButterworth, Target::ImpulseInvariance), -2,
         msg::kImpulseNoHighpass},
        {"impulse invariance bandstop", defaults(kBandstop, kElliptic, Target::ImpulseInvariance), -2,
         msg::kImpulseNoHighpass},
        {"As not above Rp", iir(kLowpass, kElliptic, Target::Bilinear, 48000, 6000, 0, 18000, 0, 15, 15), -1,
         msg::kStopNotAbovePass},
        {"negative Rp", iir(kLowpass, kChebyshev1, Target::Bilinear, 48000, 6000, 0, 18000, 0, -1, 15), -1,
         msg::kNegativeParameter},
        {"elliptic 161 dB", iir(kLowpass, kElliptic, Target::Bilinear, 48000, 6000, 0, 18000, 0, 1, 161), -3,
         msg::kEllipticLimit},
        {"order beyond the limit",
         iir(kLowpass, kButterworth, Target::Bilinear, 48000, 6000, 0, 6001, 0, 1, 100), -1,
         msg::kOrderTooHigh},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_EQ(estimateIir(c.params, error), c.code);
        EXPECT_EQ(error, c.message);
    }
}

TEST(IirEstimate, BandstopWithTheCentreOutsideTheStopband)
{
    // Ω0 = sqrt(6000·18000) lies above f2 = 10000: the ratio is taken by absolute value.
    for (int prototype : {kButterworth, kChebyshev1, kChebyshev2, kElliptic}) {
        const IirParams s =
            iir(kBandstop, prototype, Target::Bilinear, 48000, 9000, 10000, 6000, 18000, 3, 15);
        std::string error;
        const int n = estimateIir(s, error);
        ASSERT_GT(n, 0) << error;
        EXPECT_LT(n, 40);
        Sections sec;
        ASSERT_GT(designIir(s, n, sec, error), 0.0) << error;
        EXPECT_LE(lossAt(s, sec, 6000), 3.0 + 1e-6);
        EXPECT_LE(lossAt(s, sec, 18000), 3.0 + 1e-6);
        EXPECT_GE(lossAt(s, sec, 9000), 15.0 - 1e-6);
        EXPECT_GE(lossAt(s, sec, 10000), 15.0 - 1e-6);
    }
}

// Bessel: the prototype loses exactly Rp at the passband edge and the estimate is the smallest
// order whose loss at the stopband edge reaches As; where the largest order offered is not enough
// the refusal names the order needed, and where no order reaches As (the loss at a fixed ratio
// peaks, then falls towards the Gaussian limit Rp·k²) it says so. The expected orders are SciPy's
// (besselap scaled to lose Rp at 1, searched upwards): make_grid.py computes them, and its grid
// (iir_grid_test.cpp) holds these cases.
TEST(IirEstimate, BesselMeetsRpAndAsOrSaysWhy)
{
    struct Case {
        const char* name;
        IirParams params;
        int order;           // expected estimate, 0 when refused
        const char* refusal; // start of the message when refused
    };
    const Case cases[] = {
        {"analog lowpass, a decade of transition",
         iir(kLowpass, kBessel, Target::Analog, 0, 1000, 0, 10000, 0, 1, 120), 20, nullptr},
        {"bilinear lowpass", iir(kLowpass, kBessel, Target::Bilinear, 48000, 2000, 0, 8000, 0, 3, 40), 5,
         nullptr},
        {"bilinear bandpass: the order doubles",
         iir(kBandpass, kBessel, Target::Bilinear, 48000, 4000, 6000, 1000, 16000, 1, 30), 6, nullptr},
        {"bilinear highpass", iir(kHighpass, kBessel, Target::Bilinear, 44100, 500, 0, 4000, 0, 2, 50), 4,
         nullptr},
        {"more than 25 orders needed", iir(kLowpass, kBessel, Target::Analog, 0, 1000, 0, 10000, 0, 1, 131),
         0, "贝塞尔滤波器需要27阶"},
        {"4000/6000 Hz, Rp 1, As 40: no order",
         iir(kLowpass, kBessel, Target::Bilinear, 48000, 4000, 0, 6000, 0, 1, 40), 0,
         "贝塞尔滤波器在任何阶数下都达不到阻带最小衰减40 dB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        const int n = estimateIir(c.params, error);
        if (c.refusal) {
            EXPECT_EQ(n, -1);
            EXPECT_EQ(error.rfind(c.refusal, 0), 0u) << error;
            continue;
        }
        ASSERT_EQ(n, c.order) << error;
        const IirParams& s = c.params;
        const bool bandpass = s.band == kBandpass;
        const int pass[2] = {s.band == kHighpass ? s.f3 : s.f1, bandpass ? s.f2 : 0};
        const int stop[2] = {s.band == kHighpass ? s.f1 : s.f3, bandpass ? s.f4 : 0};
        const int step = bandpass ? 2 : 1;
        for (const int order : {n, n - step}) {
            Sections sec;
            ASSERT_GT(designIir(s, order, sec, error), 0.0) << error;
            double worstStop = 1e9;
            for (int e = 0; e < (bandpass ? 2 : 1); ++e) {
                EXPECT_NEAR(lossAt(s, sec, pass[e]), s.rp, 1e-6) << "order " << order;
                worstStop = std::min(worstStop, lossAt(s, sec, stop[e]));
            }
            if (order == n)
                EXPECT_GE(worstStop, s.as);
            else
                EXPECT_LT(worstStop, s.as) << "order " << order << " is enough already";
        }
    }
}

TEST(IirDesign, RefusalsOfTheDesign)
{
    std::string error;
    Sections s;
    EXPECT_EQ(designIir(defaults(kLowpass, kButterworth), 0, s, error), -1.0);
    EXPECT_EQ(error, msg::kZeroOrder);
    EXPECT_EQ(designIir(defaults(kHighpass, kButterworth, Target::ImpulseInvariance), 3, s, error), -2.0);
    EXPECT_EQ(error, msg::kImpulseNoHighpass);
    EXPECT_EQ(designIir(defaults(kLowpass, kBessel), 26, s, error), -1.0);
    EXPECT_EQ(error, msg::kDialogBesselLimit);
    EXPECT_GT(designIir(defaults(kLowpass, kBessel), 25, s, error), 0.0);
}

// Chebyshev II by impulse invariance samples the same analog filter as the other methods (a
// scaling of its own once gave passbands up to +10 dB and no stopband): no gain above 0 dB, the
// passband edge within 1 dB of the analog filter's loss Rp, and a stopband, also for Rp above 3 dB.
// (Its equiripple stopband folds back by aliasing: the design refuses these for falling short of
// As by more than 0.1 dB.)
TEST(IirDesign, ChebyshevTwoByImpulseInvarianceKeepsItsBands)
{
    for (const int rp : {1, 3, 4}) {
        SCOPED_TRACE(rp);
        IirParams s = iir(kLowpass, kChebyshev2, Target::ImpulseInvariance, 48000, 2000, 0, 4000, 0, rp, 50);
        std::string error;
        const int n = estimateIir(s, error);
        ASSERT_GT(n, 0) << error;
        Sections sec;
        ASSERT_TRUE(sampledAnalog(s, n, sec));
        for (int f = 0; f <= 24000; f += 100)
            EXPECT_GE(lossAt(s, sec, f), -0.05) << f << " Hz";
        EXPECT_LE(lossAt(s, sec, s.f1), rp + 1.0);
        EXPECT_GE(lossAt(s, sec, s.f3), 50.0 - 6.0);
    }
}

TEST(IirDesign, SectionLayout)
{
    std::string error;
    Sections s;
    ASSERT_GT(designIir(defaults(kLowpass, kButterworth), 3, s, error), 0.0);
    EXPECT_EQ(s.count, 2);
    EXPECT_EQ(s.sectionOrder, 2);
    EXPECT_EQ(s.a.size(), 6u);
    // The first-order section is padded at the lowest power; every denominator ends in 1.
    EXPECT_EQ(s.a[2], 1.0);
    EXPECT_EQ(s.a[5], 1.0);
    EXPECT_EQ(s.a[3], 0.0);
    EXPECT_EQ(s.b[3], 0.0);
    ASSERT_GT(designIir(defaults(kBandstop, kButterworth), 6, s, error), 0.0);
    EXPECT_EQ(s.count, 2);
    EXPECT_EQ(s.sectionOrder, 4);
    EXPECT_EQ(s.a.size(), 10u);
    std::vector<double> re, im;
    EXPECT_EQ(sectionsRoots(s, true, re, im), 8);
}

// Every band type × every prototype but Bessel, bilinear and analog, tight and loose limits at
// several rates: at the estimated order the passband edges lose at most Rp, the stopband edges
// lose at least As, and every digital pole lies inside the unit circle.
TEST(IirDesign, EstimatedOrderMeetsRpAndAs)
{
    struct Rate {
        int fs;
        int f1, f2, f3, f4; // band edges of a bandpass (lowpass: f1 → f3 uses f1 and f4)
    };
    const Rate rates[] = {{8000, 1000, 1500, 800, 1800},
                          {44100, 5000, 8000, 4000, 10000},
                          {48000, 12000, 15000, 9000, 18000},
                          {96000, 2000, 30000, 1000, 40000}};
    const int limits[][2] = {{3, 15}, {1, 40}, {1, 80}, {2, 120}};
    int designs = 0;
    for (const Target target : {Target::Bilinear, Target::Analog}) {
        for (const Rate& r : rates) {
            for (int band = kLowpass; band <= kBandstop; ++band) {
                for (int prototype = kButterworth; prototype <= kElliptic; ++prototype) {
                    for (const auto& rs : limits) {
                        IirParams s;
                        switch (band) {
                        case kLowpass:
                            s = iir(band, prototype, target, r.fs, r.f1, 0, r.f2, 0, rs[0], rs[1]);
                            break;
                        case kHighpass:
                            s = iir(band, prototype, target, r.fs, r.f1, 0, r.f2, 0, rs[0], rs[1]);
                            break;
                        case kBandpass:
                            s = iir(band, prototype, target, r.fs, r.f1, r.f2, r.f3, r.f4, rs[0], rs[1]);
                            break;
                        default:
                            // Same numbers: f1, f2 now bound the stopband, f3, f4 the passbands.
                            s = iir(band, prototype, target, r.fs, r.f1, r.f2, r.f3, r.f4, rs[0], rs[1]);
                            break;
                        }
                        SCOPED_TRACE(testing::Message() << "target " << static_cast<int>(target) << " fs "
                                                        << s.fs << " band " << band << " prototype "
                                                        << prototype << " Rp " << s.rp << " As " << s.as);
                        std::string error;
                        const int n = estimateIir(s, error);
                        ASSERT_GT(n, 0) << error;
                        Sections sec;
                        ASSERT_GT(designIir(s, n, sec, error), 0.0) << error;
                        ++designs;
                        const double tol = 1e-6;
                        if (band == kLowpass) {
                            EXPECT_LE(lossAt(s, sec, s.f1), s.rp + tol);
                            EXPECT_GE(lossAt(s, sec, s.f3), s.as - tol);
                        } else if (band == kHighpass) {
                            EXPECT_LE(lossAt(s, sec, s.f3), s.rp + tol);
                            EXPECT_GE(lossAt(s, sec, s.f1), s.as - tol);
                        } else if (band == kBandpass) {
                            EXPECT_LE(lossAt(s, sec, s.f1), s.rp + tol);
                            EXPECT_LE(lossAt(s, sec, s.f2), s.rp + tol);
                            EXPECT_GE(lossAt(s, sec, s.f3), s.as - tol);
                            EXPECT_GE(lossAt(s, sec, s.f4), s.as - tol);
                        } else {
                            EXPECT_LE(lossAt(s, sec, s.f3), s.rp + tol);
                            EXPECT_LE(lossAt(s, sec, s.f4), s.rp + tol);
                            EXPECT_GE(lossAt(s, sec, s.f1), s.as - tol);
                            EXPECT_GE(lossAt(s, sec, s.f2), s.as - tol);
                        }
                        std::vector<double> re, im;
                        // Digital sections hold S·k poles (padding poles at the origin); analog
                        // first-order sections hold one.
                        const int poles = sectionsRoots(sec, true, re, im);
                        if (target == Target::Analog)
                            ASSERT_GE(poles, band >= kBandpass ? 2 * (n / 2) : n);
                        else
                            ASSERT_EQ(poles, sec.count * sec.sectionOrder);
                        for (size_t i = 0; i < re.size(); ++i) {
                            if (target == Target::Analog)
                                EXPECT_LT(re[i], 0.0);
                            else
                                EXPECT_LT(std::hypot(re[i], im[i]), 1.0);
                        }
                    }
                }
            }
        }
    }
    EXPECT_EQ(designs, 2 * 4 * 4 * 4 * 4);
}

TEST(IirDesign, ImpulseInvarianceSamplesTheAnalogImpulseResponse)
{
    // Designs whose analog response vanishes at infinity: h[n] = T·h_a(nT) from n = 1 on (at
    // n = 0 the jump of h_a counts half; the parallel form keeps the full value).
    for (int prototype : {kButterworth, kChebyshev1, kBessel}) {
        for (int band : {kLowpass, kBandpass}) {
            IirParams s =
                band == kLowpass
                    ? iir(band, prototype, Target::ImpulseInvariance, 48000, 2000, 0, 4000, 0, 1, 40)
                    : iir(band, prototype, Target::ImpulseInvariance, 48000, 2000, 4000, 1000, 6000, 1, 40);
            std::string error;
            const int n = std::max(estimateIir(s, error), 4);
            Sections digital;
            ASSERT_TRUE(sampledAnalog(s, n, digital));
            std::vector<double> h;
            ASSERT_TRUE(sectionsTimeResponse(digital, false, 40, h));

            // The same analog filter, its impulse response from the residues by direct summation.
            PrototypeSections proto;
            ASSERT_TRUE(makePrototype(s, band == kBandpass ? n / 2 : n, proto, error));
            const std::vector<AnalogSection> analog =
                transformToBand(s, band == kBandpass ? n / 2 : n, proto);
            // h_a(t) = (1/2π)∫H(jΩ)e^{jΩt}dΩ by the trapezoid rule over a wide band.
            const int times[] = {1, 2, 5, 10};
            double sums[4] = {0.0, 0.0, 0.0, 0.0};
            const int steps = 200000;
            const double top = 400.0;
            for (int i = 0; i <= steps; ++i) {
                const double w = -top + 2.0 * top * i / steps;
                std::complex<double> value = proto.gain;
                for (const AnalogSection& sec : analog)
                    value *= evaluateSection(sec, std::complex<double>(0.0, w));
                const double weight = (i == 0 || i == steps) ? 0.5 : 1.0;
                for (int j = 0; j < 4; ++j)
                    sums[j] += weight * (value * std::exp(std::complex<double>(0.0, w * times[j]))).real();
            }
            for (int j = 0; j < 4; ++j) {
                const double ha = sums[j] * (2.0 * top / steps) / (2.0 * kPi);
                EXPECT_NEAR(h[static_cast<size_t>(times[j])], s.interval * ha, 2e-4)
                    << "prototype " << prototype << " band " << band << " n " << times[j];
            }
        }
    }
}

TEST(IirDesign, HighOrdersStayFiniteAndStable)
{
    struct Case {
        const char* name;
        IirParams params;
        int order;
    };
    const Case cases[] = {
        {"elliptic at 160 dB", iir(kLowpass, kElliptic, Target::Bilinear, 48000, 6000, 0, 6500, 0, 1, 160),
         0},
        {"elliptic bandstop order 20",
         iir(kBandstop, kElliptic, Target::Bilinear, 48000, 9000, 15000, 8500, 15500, 1, 100), 20},
        {"Bessel of order 25", defaults(kLowpass, kBessel), 25},
        {"Butterworth bandstop of order 40", defaults(kBandstop, kButterworth), 40},
        {"Chebyshev I bandpass of order 60", defaults(kBandpass, kChebyshev1), 60},
        {"impulse invariance Bessel 25",
         iir(kLowpass, kBessel, Target::ImpulseInvariance, 48000, 2000, 0, 4000, 0, 3, 15), 25},
        {"analog Bessel 25", defaults(kLowpass, kBessel, Target::Analog), 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        int order = c.order;
        if (order == 0)
            order = estimateIir(c.params, error);
        ASSERT_GT(order, 0) << error;
        Sections s;
        ASSERT_GT(designIir(c.params, order, s, error), 0.0) << error;
        std::vector<double> re, im;
        ASSERT_GE(sectionsRoots(s, true, re, im), order);
        for (size_t i = 0; i < re.size(); ++i) {
            ASSERT_TRUE(std::isfinite(re[i]) && std::isfinite(im[i]));
            if (c.params.target == Target::Analog)
                EXPECT_LT(re[i], 0.0);
            else
                EXPECT_LT(std::hypot(re[i], im[i]), 1.0);
        }
        std::vector<std::complex<double>> h;
        ASSERT_TRUE(sectionsFrequencyResponse(
            s, c.params.target == Target::Analog ? analogMaxFrequency(c.params) : 0, 4096, h));
        for (const auto& v : h)
            ASSERT_TRUE(std::isfinite(v.real()) && std::isfinite(v.imag()));
        if (c.params.target != Target::Analog) {
            std::vector<double> impulse;
            ASSERT_TRUE(sectionsTimeResponse(s, false, 4096, impulse));
            EXPECT_LT(std::fabs(impulse.back()), 1e-3);
        }
    }
}

TEST(IirDesign, MatchesScipyMagnitudes)
{
    std::ifstream in(std::string(KA1_TEST_DATA_DIR) + "/iir_reference.txt");
    ASSERT_TRUE(in.good());
    std::string tag;
    int cases = 0;
    while (in >> tag) {
        ASSERT_EQ(tag, "iir");
        IirParams s;
        int target = 0, order = 0, count = 0;
        in >> s.band >> s.prototype >> target >> s.fs >> s.f1 >> s.f2 >> s.f3 >> s.f4 >> s.rp >> s.as >>
            order >> count;
        s.target = target == 1 ? Target::Bilinear : Target::Analog;
        std::string error;
        Sections sec;
        ASSERT_GT(designIir(s, order, sec, error), 0.0) << error;
        const double tolerance = s.prototype == kBessel ? 1e-6 : 1e-9;
        for (int i = 0; i < count; ++i) {
            double x = 0.0, ref = 0.0;
            in >> x >> ref;
            const double mine =
                target == 1 ? std::abs(sectionsResponseAt(sec, x)) : std::abs(analogResponseAt(sec, x));
            EXPECT_NEAR(mine, ref, tolerance) << "case " << cases << " band " << s.band << " prototype "
                                              << s.prototype << " target " << target << " x " << x;
        }
        ++cases;
    }
    EXPECT_GT(cases, 40);
}

TEST(IirFilterClass, EstimateDesignAndFailures)
{
    dsp::CIirFilter f;
    f.SetType(kBandstop);
    f.SetSampleRate(48000);
    f.SetF1(9000);
    f.SetF2(15000);
    f.SetF3(6000);
    f.SetF4(18000);
    f.SetPassAttenuation(3);
    f.SetStopAttenuation(15);
    f.SetPrototype(kElliptic);
    f.SetMethod(dsp::CIirFilter::Bilinear);
    EXPECT_EQ(f.GetType(), 3);
    EXPECT_EQ(f.Estimate(), 4);
    const double gain = f.Design();
    EXPECT_NEAR(gain, 1.0 / std::sqrt(std::pow(10.0, 0.3)), 1e-12);
    EXPECT_EQ(f.numerators().size(), 5u);
    EXPECT_EQ(f.GetRootCount(), 4);

    f.SetMethod(dsp::CIirFilter::ImpulseInvariance);
    EXPECT_EQ(f.Estimate(), -2);
    EXPECT_EQ(f.GetOrder(), -1);
    EXPECT_EQ(f.errorText(), msg::kImpulseNoHighpass);

    f.SetMethod(dsp::CIirFilter::Bilinear);
    f.SetInterval(-1.0);
    f.setErrorText("old");
    EXPECT_EQ(f.Estimate(), -1);
    EXPECT_EQ(f.errorText(), "old");
}

TEST(AlgFilterClass, DesignSetsThePlotRange)
{
    dsp::CAlgFilter f;
    f.SetType(kBandpass);
    f.SetF1(12000);
    f.SetF2(15000);
    f.SetF3(9000);
    f.SetF4(18000);
    f.SetPassAttenuation(3);
    f.SetStopAttenuation(15);
    f.SetPrototype(kButterworth);
    EXPECT_EQ(f.Estimate(), 4);
    EXPECT_GT(f.Design(), 0.0);
    EXPECT_EQ(f.GetMaxFrequency(), 90000);
    std::vector<double> mag;
    ASSERT_TRUE(f.GetMagnitude(mag, 2048, 11));
    // Point t is f = t·90000/2047 Hz; the passband centre near sqrt(12000·15000) passes.
    EXPECT_NEAR(mag[static_cast<size_t>(13416LL * 2047 / 90000)], 1.0, 0.01);
    EXPECT_LT(mag.back(), 0.01);
    std::vector<double> step;
    int length = 2048;
    ASSERT_TRUE(f.GetStepResponse(step, length));
    EXPECT_EQ(length, 2048);
    EXPECT_NEAR(step.back(), 0.0, 1e-3); // a bandpass passes no DC
}

// Both section filters: a design keeps its sections only while it succeeds; a failed one leaves
// no sections behind (no stale response) and says why.
template <typename Filter> void expectFailedDesignClearsSections(Filter& f)
{
    f.SetType(kLowpass);
    f.SetF1(6000);
    f.SetF3(18000);
    f.SetPassAttenuation(3);
    f.SetStopAttenuation(30);
    f.SetPrototype(kChebyshev1);
    ASSERT_GT(f.Estimate(), 0);
    ASSERT_GT(f.Design(), 0.0);
    EXPECT_FALSE(f.numerators().empty());
    std::vector<double> out;
    ASSERT_TRUE(f.GetMagnitude(out, 64, 6));

    f.SetOrder(0);
    EXPECT_EQ(f.Design(), -1.0);
    EXPECT_EQ(f.errorText(), msg::kZeroOrder);
    EXPECT_TRUE(f.numerators().empty());
    EXPECT_TRUE(f.denominators().empty());
    EXPECT_FALSE(f.GetMagnitude(out, 64, 6));

    f.SetStopAttenuation(2); // As below Rp: the estimate refuses and stores order -1
    EXPECT_EQ(f.Estimate(), -1);
    EXPECT_EQ(f.GetOrder(), -1);
    EXPECT_EQ(f.errorText(), msg::kStopNotAbovePass);
}

TEST(SectionFilterClasses, FailedDesignClearsTheSections)
{
    dsp::CIirFilter iir;
    iir.SetSampleRate(48000);
    iir.SetMethod(dsp::CIirFilter::Bilinear);
    expectFailedDesignClearsSections(iir);
    dsp::CAlgFilter alg;
    expectFailedDesignClearsSections(alg);
}

TEST(Discretisation, ImpulseInvarianceKeepsTheDirectTermAndResidues)
{
    const double t = 0.5;
    // (s + 2)/(s + 1) = 1 + 1/(s + 1): h[0] = 1 + T, h[n] = T·e^(−nT).
    AnalogSection improper;
    improper.degree = 1;
    improper.num = {2.0, 1.0, 0.0, 0.0, 0.0};
    improper.den = {1.0, 1.0, 0.0, 0.0, 0.0};
    Sections s;
    ASSERT_TRUE(impulseInvariantSections({improper}, t, 2, 1, s));
    std::vector<double> h;
    ASSERT_TRUE(sectionsTimeResponse(s, false, 6, h));
    EXPECT_NEAR(h[0], 1.0 + t, 1e-14);
    for (int n = 1; n < 6; ++n)
        EXPECT_NEAR(h[static_cast<size_t>(n)], t * std::exp(-n * t), 1e-14);

    // 1/((s + 1)(s + 2)) in two first-order sections = 1/(s + 1) − 1/(s + 2).
    AnalogSection a, b;
    a.degree = b.degree = 1;
    a.num = {1.0, 0.0, 0.0, 0.0, 0.0};
    a.den = {1.0, 1.0, 0.0, 0.0, 0.0};
    b.num = {1.0, 0.0, 0.0, 0.0, 0.0};
    b.den = {2.0, 1.0, 0.0, 0.0, 0.0};
    ASSERT_TRUE(impulseInvariantSections({a, b}, t, 2, 1, s));
    ASSERT_TRUE(sectionsTimeResponse(s, false, 8, h));
    for (int n = 0; n < 8; ++n)
        EXPECT_NEAR(h[static_cast<size_t>(n)], t * (std::exp(-n * t) - std::exp(-2.0 * n * t)), 1e-14);
    // The two real terms share one second-order slot.
    EXPECT_EQ(s.count, 1);
    EXPECT_DOUBLE_EQ(s.a[2], 1.0);
}

TEST(Discretisation, BilinearMapsDcAndNyquist)
{
    // 1/(s + 1) → DC gain 1, zero at z = −1, pole at (1 − T/2)/(1 + T/2)·… with c = 2/T.
    AnalogSection a;
    a.degree = 1;
    a.num = {1.0, 0.0, 0.0, 0.0, 0.0};
    a.den = {1.0, 1.0, 0.0, 0.0, 0.0};
    Sections s;
    ASSERT_TRUE(bilinearSections({a}, 1.0, 2, 1, s));
    EXPECT_NEAR(std::abs(sectionsResponseAt(s, 0.0)), 1.0, 1e-15);
    EXPECT_NEAR(std::abs(sectionsResponseAt(s, kPi)), 0.0, 1e-15);
    // s = 2(z − 1)/(z + 1): (z + 1)/(3z − 1) → b = (1/3, 1/3), a = (−1/3, 1) at elements 1, 2.
    EXPECT_NEAR(s.b[2], 1.0 / 3.0, 1e-15);
    EXPECT_NEAR(s.b[1], 1.0 / 3.0, 1e-15);
    EXPECT_NEAR(s.a[1], -1.0 / 3.0, 1e-15);
    EXPECT_EQ(s.a[0], 0.0);
}
