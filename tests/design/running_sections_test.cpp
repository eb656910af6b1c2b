// The running structure of IIR filters: the second-order sections that the instrument runs are
// the designed filter. The impulse response through them (the filter class, as the instrument
// runs it) is compared by a direct DFT sum with the designed sections' frequency response.
#include "designer/design/IirDesign.h"
#include "designer/design/RunningSections.h"
#include "designer/design/SectionResponse.h"
#include "dsp/filters/CIirFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

using namespace design;

namespace {

const double kPi = 4.0 * std::atan(1.0);

dsp::CIirFilter filter(int band, int prototype, int method, int f1, int f2, int f3, int f4, int order)
{
    dsp::CIirFilter f;
    f.SetType(band);
    f.SetSampleRate(48000);
    f.SetF1(f1);
    f.SetF2(f2);
    f.SetF3(f3);
    f.SetF4(f4);
    f.SetPassAttenuation(1);
    f.SetStopAttenuation(50);
    f.SetPrototype(prototype);
    f.SetMethod(method);
    f.SetOrder(order);
    return f;
}

} // namespace

TEST(RunningSections, ImpulseThroughTheSectionsIsTheDesignedResponse)
{
    struct Case {
        const char* name;
        dsp::CIirFilter f;
        int sections; // most second-order sections run
    };
    const Case cases[] = {
        {"elliptic lowpass, odd order",
         filter(kLowpass, kElliptic, dsp::CIirFilter::Bilinear, 4000, 0, 5000, 0, 7), 4},
        {"Chebyshev I bandpass, narrow",
         filter(kBandpass, kChebyshev1, dsp::CIirFilter::Bilinear, 3000, 3100, 2900, 3200, 8), 4},
        {"elliptic bandstop, odd half order",
         filter(kBandstop, kElliptic, dsp::CIirFilter::Bilinear, 9000, 10000, 8000, 11000, 6), 4},
        {"Butterworth bandpass, parallel form",
         filter(kBandpass, kButterworth, dsp::CIirFilter::ImpulseInvariance, 2000, 3000, 1500, 4000, 8), 4},
        {"Bessel bandpass, parallel form with a real pair",
         filter(kBandpass, kBessel, dsp::CIirFilter::ImpulseInvariance, 2000, 3000, 500, 6000, 6), 4},
    };
    for (Case c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GT(c.f.Design(), 0.0) << c.f.errorText();
        Sections s;
        s.order = c.f.GetOrder();
        s.sectionOrder = sectionOrderFor(c.f.GetType());
        s.count = sectionCountFor(c.f.GetType(), s.order);
        s.a = c.f.denominators();
        s.b = c.f.numerators();
        s.gain = c.f.GetGain();
        s.parallel = c.f.GetMethod() == dsp::CIirFilter::ImpulseInvariance;
        std::vector<dsp::CBiquadRunner::Section> biquads;
        ASSERT_TRUE(runningSections(s, biquads));
        EXPECT_LE(static_cast<int>(biquads.size()), c.sections);

        const int length = 1 << 15;
        std::vector<double> h(length, 0.0);
        h[0] = 1.0;
        c.f.FilterFromRest(h.data(), length);
        ASSERT_LT(std::fabs(h.back()), 1e-12);
        for (int t = 0; t <= 64; ++t) {
            const double omega = kPi * t / 64.0;
            std::complex<double> sum = 0.0;
            for (int n = 0; n < length; ++n)
                sum += h[static_cast<size_t>(n)] * std::polar(1.0, -omega * n);
            const std::complex<double> designed = sectionsResponseAt(s, omega);
            EXPECT_NEAR(std::abs(sum - designed), 0.0, 1e-9 * std::max(1.0, std::abs(designed)))
                << "ω " << omega;
        }
    }
}

// A 4th-order slot that cannot be split (a numerator of degree 5 does not fit) is refused rather
// than run as something else.
TEST(RunningSections, RefusesWhatDoesNotFit)
{
    Sections s;
    s.sectionOrder = 4;
    s.count = 1;
    s.b = {0.0, 0.0, 0.0, 0.0, 1.0};
    s.a = {0.0, 0.0, 0.0, 0.0, 0.0}; // no current output
    std::vector<dsp::CBiquadRunner::Section> biquads;
    EXPECT_FALSE(runningSections(s, biquads));
    s.a = {0.1, 0.0, 0.5, NAN, 1.0};
    EXPECT_FALSE(runningSections(s, biquads));
    EXPECT_TRUE(biquads.empty());
}

// The tail computed from the runner's states is what it goes on to give: after an impulse and 20
// samples, the z-transform of the rest against a direct DFT sum of the run continued until it has
// died away, for a cascade and a parallel form.
TEST(RunningSections, TailFromTheStatesIsTheRestOfTheRun)
{
    const std::vector<dsp::CBiquadRunner::Section> sections = {
        {0.3, 0.1, -0.2, -1.6, 0.81}, {1.0, -0.5, 0.25, -0.9, 0.5}, {0.2, 0.4, 0.2, 0.3, 0.1}};
    for (const bool parallel : {false, true}) {
        SCOPED_TRACE(parallel ? "parallel" : "cascade");
        dsp::CBiquadRunner runner;
        runner.configure(sections, parallel, 0.7);
        std::vector<double> start(20, 0.0);
        start[0] = 1.0;
        runner.run(start.data(), static_cast<int>(start.size()));
        std::vector<std::complex<double>> tails;
        for (int t = 0; t <= 16; ++t)
            tails.push_back(runningTailAt(runner, kPi * t / 16.0));
        std::vector<double> rest(4000, 0.0);
        runner.run(rest.data(), static_cast<int>(rest.size()));
        ASSERT_LT(std::fabs(rest.back()), 1e-30);
        for (int t = 0; t <= 16; ++t) {
            std::complex<double> sum = 0.0;
            for (size_t n = 0; n < rest.size(); ++n)
                sum += rest[n] * std::polar(1.0, -kPi * t / 16.0 * static_cast<double>(n));
            EXPECT_NEAR(std::abs(tails[static_cast<size_t>(t)] - sum), 0.0,
                        1e-12 * std::max(1e-9, std::abs(sum)) + 1e-20)
                << "ω " << kPi * t / 16.0;
        }
    }
}
