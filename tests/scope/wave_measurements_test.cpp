#include "instrument/scope/engine/CWaveMeasurements.h"

#include "dsp/kernels/ToneFit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <vector>

using scope::CWaveMeasurements;
using scope::WaveMeasures;

namespace {

constexpr int kSpan = 8192;
const int kRates[] = {11025, 22050, 44100, 48000, 96000};

// n samples of f(i), rounded to the nearest integer as a sound card delivers them.
std::vector<int32_t> samples(int n, const std::function<double(double)>& f)
{
    std::vector<int32_t> x(n);
    for (int i = 0; i < n; ++i)
        x[i] = int32_t(std::lround(f(i)));
    return x;
}

WaveMeasures measure(const std::vector<int32_t>& x, double rate, double scale = 1.0)
{
    CWaveMeasurements m;
    return m.measure(x.data(), int(x.size()), rate, scale);
}

// A trapezoidal pulse train: period p samples, rising ramp of r samples (0–100 %) from low to high
// starting at phase 0, falling ramp of q samples whose middle lies duty·p after the rising one's.
double pulse(double i, double p, double duty, double r, double q, double low, double high)
{
    const double t = std::fmod(i, p);
    const double fallStart = r / 2 + duty * p - q / 2;
    if (t < r)
        return low + (high - low) * t / r;
    if (t < fallStart)
        return high;
    if (t < fallStart + q)
        return high - (high - low) * (t - fallStart) / q;
    return low;
}

void expectTimingEmpty(const WaveMeasures& m)
{
    EXPECT_FALSE(m.frequencyHz);
    EXPECT_FALSE(m.periodS);
    EXPECT_FALSE(m.dutyPct);
    EXPECT_FALSE(m.riseS);
    EXPECT_FALSE(m.fallS);
}

void expectSpectrumEmpty(const WaveMeasures& m)
{
    EXPECT_FALSE(m.thdPct);
    EXPECT_FALSE(m.thdnPct);
    EXPECT_FALSE(m.snrDb);
    EXPECT_FALSE(m.sinadDb);
    EXPECT_FALSE(m.enobBits);
}

} // namespace

// Levels of flat spans and of a sine over whole periods, against their analytic values; a flat span
// has no timing and no spectrum (empty values, no NaN).
TEST(WaveMeasurements, LevelsAndFlatSpans)
{
    const double mV = 1000.0 / 32767.0;
    struct Case {
        const char* name;
        std::vector<int32_t> x;
        double maximum, minimum, mean, rms, acRms; // sample units
        bool flat;
    };
    // 64 whole periods of a sine of amplitude 12000 around 2000.
    const auto sine =
        samples(kSpan, [](double i) { return 2000 + 12000 * std::sin(2 * M_PI * 64 * i / kSpan); });
    const Case cases[] = {
        {"silence", std::vector<int32_t>(kSpan, 0), 0, 0, 0, 0, 0, true},
        {"DC with offset", std::vector<int32_t>(kSpan, -1234), -1234, -1234, -1234, 1234, 0, true},
        {"full scale DC", std::vector<int32_t>(100, 32767), 32767, 32767, 32767, 32767, 0, true},
        {"sine with offset", sine, 14000, -10000, 2000, std::sqrt(2000.0 * 2000 + 12000.0 * 12000 / 2),
         12000 / std::sqrt(2.0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WaveMeasures m = measure(c.x, 48000, mV);
        ASSERT_TRUE(m.maximum && m.minimum && m.vpp && m.mean && m.rms && m.acRms);
        EXPECT_NEAR(*m.maximum, c.maximum * mV, 1e-9);
        EXPECT_NEAR(*m.minimum, c.minimum * mV, 1e-9);
        EXPECT_NEAR(*m.vpp, (c.maximum - c.minimum) * mV, 1e-9);
        // Rounding to integers moves mean and RMS by well under one sample unit.
        EXPECT_NEAR(*m.mean, c.mean * mV, 0.05 * mV);
        EXPECT_NEAR(*m.rms, c.rms * mV, 0.5 * mV);
        EXPECT_NEAR(*m.acRms, c.acRms * mV, 0.5 * mV);
        if (c.flat) {
            expectTimingEmpty(m);
            expectSpectrumEmpty(m);
        }
    }
}

TEST(WaveMeasurements, NothingToMeasure)
{
    CWaveMeasurements measurements;
    const int32_t one = 5;
    const WaveMeasures none = measurements.measure(nullptr, 0, 48000);
    EXPECT_FALSE(none.maximum || none.vpp || none.mean || none.rms || none.acRms);
    expectTimingEmpty(none);
    expectSpectrumEmpty(none);
    const WaveMeasures single = measurements.measure(&one, 1, 48000);
    EXPECT_EQ(single.vpp, 0.0);
    expectTimingEmpty(single);
    expectSpectrumEmpty(single);
    // Less than one period: the edge's rise time is there, no period.
    const auto part = samples(200, [](double i) { return 10000 * std::sin(2 * M_PI * i / 300); });
    const WaveMeasures m = measurements.measure(part.data(), int(part.size()), 48000);
    EXPECT_FALSE(m.frequencyHz);
    EXPECT_FALSE(m.dutyPct);
    EXPECT_TRUE(m.fallS);
}

// Sines with harmonics at set levels, at every rate and at frequencies between the spectrum's bins:
// the period from the crossings, the tone fit's frequency and the analytic one agree; THD is
// √(Σ h²); a pure sine's 10–90 % rise and fall take 2·asin(0.8) ÷ (2π f).
TEST(WaveMeasurements, TonesWithHarmonics)
{
    struct Case {
        double cycles; // per span of kSpan samples: fractional, between bins
        double h2, h3, h5;
    };
    const Case cases[] = {
        {181.37, 0.0, 0.0, 0.0},    {181.37, 0.02, 0.01, 0.0}, {97.61, 0.02, 0.01, 0.0},
        {402.5, 0.001, 0.0, 0.003}, {60.21, 0.1, 0.05, 0.02},
    };
    for (int rate : kRates) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "rate " << rate << " cycles " << c.cycles << " h2 " << c.h2);
            const double w = 2 * M_PI * c.cycles / kSpan;
            const double a = 15000;
            const auto x = samples(kSpan, [&](double i) {
                return a * (std::sin(w * i + 0.3) + c.h2 * std::sin(2 * w * i + 1.1) +
                            c.h3 * std::sin(3 * w * i - 0.4) + c.h5 * std::sin(5 * w * i + 2.0));
            });
            const WaveMeasures m = measure(x, rate);
            const double f = c.cycles * rate / kSpan;
            ASSERT_TRUE(m.frequencyHz && m.periodS);
            EXPECT_NEAR(*m.frequencyHz, f, f * 2e-5);
            EXPECT_NEAR(*m.periodS, 1.0 / f, 2e-5 / f);
            dsp::ToneFit fit;
            const auto tone = fit.measure(x.data(), kSpan);
            ASSERT_TRUE(tone);
            EXPECT_NEAR(*m.frequencyHz, tone->cyclesPerSample * rate, f * 2e-5);

            const double thd = 100 * std::sqrt(c.h2 * c.h2 + c.h3 * c.h3 + c.h5 * c.h5);
            ASSERT_TRUE(m.thdPct);
            EXPECT_NEAR(*m.thdPct, thd, 0.002 + thd * 0.002);
            ASSERT_TRUE(m.thdnPct && m.sinadDb && m.snrDb && m.enobBits);
            EXPECT_GE(*m.thdnPct, *m.thdPct - 0.002);
            EXPECT_NEAR(*m.sinadDb, -20 * std::log10(*m.thdnPct / 100), 1e-9);
            if (c.h2 == 0 && c.h3 == 0 && c.h5 == 0) {
                ASSERT_TRUE(m.dutyPct && m.riseS && m.fallS);
                EXPECT_NEAR(*m.dutyPct, 50.0, 0.05);
                const double rise = 2 * std::asin(0.8) / (2 * M_PI * f);
                EXPECT_NEAR(*m.riseS, rise, rise * 0.005);
                EXPECT_NEAR(*m.fallS, rise, rise * 0.005);
            }
        }
    }
}

// The example of the documentation: harmonics of 2 % and 1 % give a THD of 2.236 %.
TEST(WaveMeasurements, ThdOfTwoAndOnePercent)
{
    const double w = 2 * M_PI * 1000.0 / 44100;
    const auto x = samples(kSpan, [&](double i) {
        return 20000 * (std::sin(w * i) + 0.02 * std::sin(2 * w * i) + 0.01 * std::sin(3 * w * i));
    });
    const WaveMeasures m = measure(x, 44100);
    ASSERT_TRUE(m.thdPct);
    EXPECT_NEAR(*m.thdPct, 2.236, 0.001);
}

// A sine plus white noise: SNR against the noise actually added (a direct sum over the samples,
// rounding included), SINAD equal to it without harmonics, THD+N its amplitude ratio. A
// full-scale sine quantised to 16 bits has the ideal SINAD of 6.02·16 + 1.76 dB: 16 effective bits.
TEST(WaveMeasurements, SineWithNoise)
{
    struct Case {
        double amplitude;
        double sigma; // noise before rounding; 0: the rounding alone
        double tolerance;
    };
    const Case cases[] = {{10000, 100, 0.3}, {10000, 10, 0.3}, {3000, 300, 0.3}, {32767, 0, 0.3}};
    std::mt19937 random(25);
    for (int rate : kRates) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << "rate " << rate << " amplitude " << c.amplitude << " sigma " << c.sigma);
            std::normal_distribution<double> gauss(0.0, c.sigma > 0 ? c.sigma : 1.0);
            const double w = 2 * M_PI * 1234.567 / rate;
            std::vector<double> clean(kSpan);
            std::vector<int32_t> x(kSpan);
            double noise = 0.0;
            for (int i = 0; i < kSpan; ++i) {
                clean[i] = c.amplitude * std::sin(w * i + 0.7);
                const double v =
                    std::clamp(clean[i] + (c.sigma > 0 ? gauss(random) : 0.0), -32768.0, 32767.0);
                x[i] = int32_t(std::lround(v));
                noise += (x[i] - clean[i]) * (x[i] - clean[i]);
            }
            noise /= kSpan;
            const double snr = 10 * std::log10(c.amplitude * c.amplitude / 2 / noise);
            const WaveMeasures m = measure(x, rate);
            ASSERT_TRUE(m.snrDb && m.sinadDb && m.thdnPct && m.enobBits);
            EXPECT_NEAR(*m.snrDb, snr, c.tolerance);
            EXPECT_NEAR(*m.sinadDb, snr, c.tolerance);
            // The same tolerance as an amplitude ratio.
            const double thdn = 100 * std::pow(10, -snr / 20);
            EXPECT_NEAR(*m.thdnPct, thdn, thdn * (std::pow(10, c.tolerance / 20) - 1));
            if (c.sigma == 0) {
                EXPECT_NEAR(*m.enobBits, 16.0, 0.1);
            }
        }
    }
}

// Pulses of set duty and ramps (period a fraction of samples): frequency, duty at the middle level
// and 10–90 % times of 0.8 × each linear ramp.
TEST(WaveMeasurements, Pulses)
{
    struct Case {
        double period, duty, rise, fall; // samples
        double low, high;
    };
    const Case cases[] = {
        {123.4, 0.5, 12, 12, -10000, 10000},
        {500.7, 0.25, 20, 40, 0, 30000},
        {1000.3, 0.8, 30, 15, -5000, 15000},
        {77.7, 0.1, 1, 1, -20000, 20000}, // edges of about a sample: timing only
    };
    for (int rate : kRates) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << "rate " << rate << " period " << c.period << " duty " << c.duty);
            const auto x = samples(kSpan, [&](double i) {
                return pulse(i + 17.25, c.period, c.duty, c.rise, c.fall, c.low, c.high);
            });
            const WaveMeasures m = measure(x, rate);
            ASSERT_TRUE(m.frequencyHz && m.dutyPct && m.riseS && m.fallS);
            EXPECT_NEAR(*m.frequencyHz, rate / c.period, rate / c.period * 1e-5);
            EXPECT_NEAR(*m.dutyPct, 100 * c.duty, c.rise > 2 ? 0.01 : 0.5);
            if (c.rise > 2) {
                EXPECT_NEAR(*m.riseS * rate, 0.8 * c.rise, 0.01);
                EXPECT_NEAR(*m.fallS * rate, 0.8 * c.fall, 0.01);
            } else {
                // An edge between two samples, or through one sample in its middle: under two samples.
                EXPECT_LE(*m.riseS * rate, 2.0);
                EXPECT_LE(*m.fallS * rate, 2.0);
            }
            // Equal ramps: harmonic k has the amplitude |sin(π k D)| ÷ k × |sinc(k r ÷ P)| (of the
            // Fourier series of a trapezoid), r the ramp and D the duty.
            if (c.rise == c.fall && c.rise > 2) {
                const auto amplitude = [&](int k) {
                    const double s = M_PI * k * c.rise / c.period;
                    return std::abs(std::sin(M_PI * k * c.duty)) / k * std::abs(std::sin(s) / s);
                };
                double harmonics = 0.0;
                for (int k = 2; k <= 10 && k / c.period < 0.5; ++k)
                    harmonics += amplitude(k) * amplitude(k);
                const double thd = 100 * std::sqrt(harmonics) / amplitude(1);
                ASSERT_TRUE(m.thdPct);
                EXPECT_NEAR(*m.thdPct, thd, thd * 0.01);
            }
        }
    }
}

// Noise on a slow edge must not count as extra crossings: hysteresis keeps one crossing a period.
TEST(WaveMeasurements, HysteresisIgnoresNoiseOnSlowEdges)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> jitter(-600.0, 600.0);
    const double period = 2000.5;
    const auto x =
        samples(kSpan, [&](double i) { return 10000 * std::sin(2 * M_PI * i / period) + jitter(random); });
    const WaveMeasures m = measure(x, 48000);
    ASSERT_TRUE(m.frequencyHz && m.dutyPct);
    EXPECT_NEAR(*m.frequencyHz, 48000 / period, 48000 / period * 0.01);
    EXPECT_NEAR(*m.dutyPct, 50.0, 2.0);
}
