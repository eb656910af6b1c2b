// Designs at the edge of what each prototype and method can do, each sound or refused with its
// cause. A sound IIR design is run as the instrument runs it (an impulse through the filter class
// until it has died away) and its losses at the band edges come from a direct DFT sum of that run;
// a FIR design's stopband from a direct sum of its taps on a dense grid.
#include "designer/design/DesignMessages.h"
#include "designer/design/FirDesign.h"
#include "dsp/filters/CFirFilter.h"
#include "dsp/filters/CIirFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const double kPi = 4.0 * std::atan(1.0);

struct IirExample {
    const char* name;
    int type, prototype, method, fs, f1, f2, f3, f4, rp, as;
    int order;           // 0: the estimate
    const char* refusal; // start of the message of a refused design, nullptr for a sound one
};

dsp::CIirFilter filterOf(const IirExample& e)
{
    dsp::CIirFilter f;
    f.SetType(e.type);
    f.SetSampleRate(e.fs);
    f.SetF1(e.f1);
    f.SetF2(e.f2);
    f.SetF3(e.f3);
    f.SetF4(e.f4);
    f.SetPassAttenuation(e.rp);
    f.SetStopAttenuation(e.as);
    f.SetPrototype(e.prototype);
    f.SetMethod(e.method);
    return f;
}

// Loss in dB at each frequency (Hz) of the impulse response run through the filter: long enough
// for the slowest of these filters to ring out (a run that has not shows in its last sample).
std::vector<double> runLosses(const dsp::CIirFilter& f, const std::vector<int>& hz)
{
    const int length = 1 << 22;
    std::vector<double> h(length, 0.0);
    h[0] = 1.0;
    f.FilterFromRest(h.data(), length);
    double peak = 0.0;
    for (double v : h)
        peak = std::max(peak, std::fabs(v));
    EXPECT_LT(std::fabs(h.back()), 1e-12 * peak) << "still ringing";
    std::vector<double> out;
    for (int frequency : hz) {
        const std::complex<double> step = std::polar(1.0, -2.0 * kPi * frequency / f.GetSampleRate());
        std::complex<double> w = 1.0, sum = 0.0;
        for (int n = 0; n < length; ++n) {
            sum += h[static_cast<size_t>(n)] * w;
            w *= step;
            if ((n & 1023) == 1023)
                w /= std::abs(w);
        }
        out.push_back(-20.0 * std::log10(std::abs(sum)));
    }
    return out;
}

std::vector<int> passEdges(const IirExample& e)
{
    return e.type == 0   ? std::vector<int>{e.f1}
           : e.type == 1 ? std::vector<int>{e.f3}
           : e.type == 2 ? std::vector<int>{e.f1, e.f2}
                         : std::vector<int>{e.f3, e.f4};
}

std::vector<int> stopEdges(const IirExample& e)
{
    return e.type == 0   ? std::vector<int>{e.f3}
           : e.type == 1 ? std::vector<int>{e.f1}
           : e.type == 2 ? std::vector<int>{e.f3, e.f4}
                         : std::vector<int>{e.f1, e.f2};
}

// The stopband attenuation of FIR taps by a direct sum on a grid of 4000 points (lowpass).
double firStopband(const std::vector<double>& h, int fs, int stopEdge)
{
    double worst = 0.0;
    for (int i = 0; i <= 4000; ++i) {
        const double f = stopEdge + (fs / 2.0 - stopEdge) * i / 4000.0;
        std::complex<double> sum = 0.0;
        for (size_t n = 0; n < h.size(); ++n)
            sum += h[n] * std::polar(1.0, -2.0 * kPi * f / fs * static_cast<double>(n));
        worst = std::max(worst, std::abs(sum));
    }
    return -20.0 * std::log10(worst);
}

} // namespace

TEST(DesignExamples, IirDesignsAreSoundOrRefusedWithTheirCause)
{
    const int bilinear = dsp::CIirFilter::Bilinear;
    const int impulse = dsp::CIirFilter::ImpulseInvariance;
    const IirExample examples[] = {
        {"Bessel 4000/6000 Hz, Rp 1, As 40: no order reaches As", 0, 4, bilinear, 48000, 4000, 0, 6000, 0, 1,
         40, 0, "贝塞尔滤波器在任何阶数下都达不到阻带最小衰减40 dB"},
        {"Chebyshev II bandpass 1000/1500, stopband 500/1600, bilinear", 2, 2, bilinear, 48000, 1000, 1500,
         500, 1600, 1, 40, 0, nullptr},
        {"the same by impulse invariance", 2, 2, impulse, 48000, 1000, 1500, 500, 1600, 1, 40, 0, nullptr},
        {"elliptic 4000/4001 Hz, As 40, impulse invariance", 0, 3, impulse, 48000, 4000, 0, 4001, 0, 1, 40, 0,
         nullptr},
        {"elliptic 4000/4001 Hz, As 40, bilinear", 0, 3, bilinear, 48000, 4000, 0, 4001, 0, 1, 40, 0,
         nullptr},
        {"Butterworth 10000/12000 Hz at 96 kHz, As 80, impulse invariance: the parallel form cannot hold it",
         0, 0, impulse, 96000, 10000, 0, 12000, 0, 1, 80, 0, design::msg::kCheckInaccurate},
        {"Butterworth 4000/4100 Hz, As 120: the estimate of order 560 does not run", 0, 0, bilinear, 48000,
         4000, 0, 4100, 0, 1, 120, 0, design::msg::kCheckDoesNotRun},
        {"Chebyshev I of order 100 does not run", 0, 1, bilinear, 48000, 4000, 0, 4100, 0, 1, 120, 100,
         design::msg::kCheckDoesNotRun},
        {"elliptic 100/101 Hz, As 80: rings for about a minute, and runs", 0, 3, bilinear, 48000, 100, 0, 101,
         0, 1, 80, 0, nullptr},
    };
    const std::string largest = "该参数最高可用";
    for (const IirExample& e : examples) {
        SCOPED_TRACE(e.name);
        dsp::CIirFilter f = filterOf(e);
        if (e.order > 0) {
            f.SetOrder(e.order);
        } else if (f.Estimate() < 0) {
            EXPECT_NE(e.refusal, nullptr) << f.errorText();
            if (e.refusal) {
                EXPECT_EQ(f.errorText().rfind(e.refusal, 0), 0u) << f.errorText();
            }
            continue;
        }
        const int order = f.GetOrder();
        const bool accepted = f.Design() > 0.0;
        if (e.refusal) {
            EXPECT_FALSE(accepted);
            EXPECT_EQ(f.errorText().rfind(e.refusal, 0), 0u) << f.errorText();
            // A design that cannot hold the order names the largest that works, which does.
            const size_t at = f.errorText().find(largest);
            ASSERT_NE(at, std::string::npos) << f.errorText();
            const int works = std::atoi(f.errorText().c_str() + at + largest.size());
            ASSERT_GT(works, 0);
            ASSERT_LT(works, order);
            f.SetOrder(works);
            ASSERT_GT(f.Design(), 0.0) << f.errorText();
            const std::vector<double> losses = runLosses(f, passEdges(e));
            for (double loss : losses)
                EXPECT_LE(loss, e.rp + 0.1);
            continue;
        }
        ASSERT_TRUE(accepted) << f.errorText();
        const std::vector<int> pass = passEdges(e);
        std::vector<int> edges = pass;
        for (int edge : stopEdges(e))
            edges.push_back(edge);
        const std::vector<double> losses = runLosses(f, edges);
        for (size_t i = 0; i < edges.size(); ++i) {
            if (i < pass.size())
                EXPECT_LE(losses[i], e.rp + 0.1) << edges[i] << " Hz, order " << order;
            else
                EXPECT_GE(losses[i], e.as - 0.1) << edges[i] << " Hz, order " << order;
        }
    }
}

// Kaiser 6000/18000 Hz at 48 kHz, As 60: the textbook length, 14 taps, reaches only 43 dB. The
// estimate is the shortest length that reaches As, and what a typed length reaches is what is shown.
TEST(DesignExamples, FirLengthReachesAsAndTypedLengthsShowWhatTheyReach)
{
    dsp::CFirFilter f;
    f.SetType(0);
    f.SetSampleRate(48000);
    f.SetF1(6000);
    f.SetF3(18000);
    f.SetStopAttenuation(60);
    ASSERT_GT(f.Estimate(), 0) << f.errorText();
    EXPECT_EQ(f.GetWindow(), 5);
    EXPECT_EQ(f.GetLength(), 19); // SciPy's shortest (fir_lengths.py)
    ASSERT_GT(f.Design(), 0.0);
    EXPECT_GE(firStopband(f.coefficients(), 48000, 18000), 60.0);

    design::FirParams params;
    params.fs = 48000;
    params.f1 = 6000;
    params.f3 = 18000;
    params.attenuation = 60;
    f.SetLength(14);
    ASSERT_GT(f.Design(), 0.0);
    const double reached = firStopband(f.coefficients(), 48000, 18000);
    EXPECT_NEAR(reached, 43.0, 0.05);
    EXPECT_NEAR(design::firReachedAttenuation(params, 5, 14, f.GetKaiserBeta()), reached, 0.01);
}
