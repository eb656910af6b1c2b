// The tone of a block against analytic signals: cosines of known frequency, amplitude and phase
// between bins at levels down to −70 dB of the 16-bit full scale (rounded to whole samples as a
// sound card delivers them), a quarter-duty square, and blocks without a tone.
#include "dsp/kernels/ToneFit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using dsp::ToneFit;

namespace {

constexpr double kFullScale = 32767.0;

std::vector<int32_t> cosine(int n, double amplitude, double cyclesPerSample, double phase,
                            double offset = 0.0)
{
    std::vector<int32_t> x(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        x[size_t(i)] =
            int32_t(std::lround(offset + amplitude * std::cos(2 * M_PI * cyclesPerSample * i + phase)));
    return x;
}

double angleBetween(double a, double b)
{
    return std::abs(std::remainder(a - b, 2 * M_PI));
}

struct ToneCase {
    int n;        // block length (the spectrum takes the largest power of two in it)
    double bins;  // frequency in bins of that spectrum
    double level; // dB of full scale
};

class Tones : public testing::TestWithParam<ToneCase>
{
};

TEST_P(Tones, FoundBetweenBinsAndFitted)
{
    const ToneCase& c = GetParam();
    int spectrum = 1;
    while (spectrum * 2 <= c.n)
        spectrum *= 2;
    const double f = c.bins / spectrum;
    const double amplitude = kFullScale * std::pow(10.0, c.level / 20.0);
    const double phase = 0.7;
    const std::vector<int32_t> x = cosine(c.n, amplitude, f, phase);

    ToneFit fit;
    // The first estimate, from the spectrum alone, lies within 0.05 bin.
    const auto first = fit.estimate(x.data(), c.n);
    ASSERT_TRUE(first);
    EXPECT_NEAR(*first * spectrum, c.bins, 0.05);

    // The fitted sine: frequency, amplitude and phase of the cosine (the rounding to whole samples
    // is the only noise; at a few counts of amplitude it moves the fundamental by up to a tenth of a
    // count).
    const auto tone = fit.measure(x.data(), c.n);
    ASSERT_TRUE(tone);
    EXPECT_NEAR(tone->cyclesPerSample * spectrum, c.bins, 0.002);
    EXPECT_NEAR(tone->amplitude, amplitude, 0.002 * amplitude + 0.15);
    EXPECT_LT(angleBetween(tone->phase, phase), 0.5 * M_PI / 180);
    EXPECT_NEAR(tone->offset, 0.0, 0.05);
}

INSTANTIATE_TEST_SUITE_P(Table, Tones,
                         testing::Values(
                             // the sound card's 8192 samples: near DC, mid-band, near half the rate
                             ToneCase{8192, 3.0, -6}, ToneCase{8192, 3.4, -20}, ToneCase{8192, 170.66, -1},
                             ToneCase{8192, 170.66, -50}, ToneCase{8192, 170.66, -70},
                             ToneCase{8192, 1000.5, -60}, ToneCase{8192, 2048.25, -30},
                             ToneCase{8192, 4093.0, -6}, ToneCase{8192, 4092.7, -60},
                             // the module's 4096 samples and the generator's blocks of 12000
                             ToneCase{4096, 33.3, -3}, ToneCase{4096, 2044.8, -40},
                             ToneCase{12000, 200.1, -20}, ToneCase{12000, 4090.5, -50}));

TEST(ToneFit, QuarterDutySquareReadsItsFundamental)
{
    // +A a quarter of each period, −A the rest: a mean of −A/2 and a fundamental of
    // (4A/π)·sin(π/4) at the square's frequency (1000 Hz at 48000 Hz).
    const int n = 8192;
    const double period = 48.0;
    std::vector<int32_t> x(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        x[size_t(i)] = std::fmod(i, period) < period / 4 ? 10000 : -10000;
    ToneFit fit;
    const auto tone = fit.measure(x.data(), n);
    ASSERT_TRUE(tone);
    EXPECT_NEAR(tone->cyclesPerSample * 48000, 1000.0, 0.05 * 48000 / 8192);
    EXPECT_NEAR(tone->amplitude, 4 * 10000 / M_PI * std::sin(M_PI / 4), 0.01 * 10000);
    EXPECT_NEAR(tone->offset, -5000, 50);
}

TEST(ToneFit, NoToneWithoutOne)
{
    std::mt19937 random(5);
    std::uniform_int_distribution<int> hiss(-2000, 2000);
    std::vector<int32_t> noise(8192);
    for (auto& v : noise)
        v = hiss(random);
    std::vector<int32_t> click(8192, 0);
    click[4000] = 30000;
    struct Case {
        const char* name;
        std::vector<int32_t> x;
    } cases[] = {
        {"silence", std::vector<int32_t>(8192, 0)},
        {"dc", std::vector<int32_t>(8192, -1234)},
        {"white noise", noise},
        {"one click", click},
        {"too short", std::vector<int32_t>{0, 5, 0, -5, 0}},
    };
    ToneFit fit;
    for (const Case& c : cases) {
        EXPECT_FALSE(fit.estimate(c.x.data(), int(c.x.size()))) << c.name;
        EXPECT_FALSE(fit.measure(c.x.data(), int(c.x.size()))) << c.name;
    }
    EXPECT_FALSE(fit.measure(nullptr, 100));
}

TEST(ToneFit, PhasesAtAGivenFrequency)
{
    // Two cosines 60° apart at 0.9 of a bin off the spectrum's grid, at −60 dB: the three-parameter
    // fit at their frequency gives both phases and amplitudes.
    const int n = 8192;
    const double f = 811.9 / 8192;
    const double amplitude = kFullScale * 1e-3;
    const auto a = cosine(n, amplitude, f, 0.2);
    const auto b = cosine(n, amplitude, f, 0.2 + M_PI / 3);
    const auto ta = ToneFit::fitAt(a.data(), n, f);
    const auto tb = ToneFit::fitAt(b.data(), n, f);
    ASSERT_TRUE(ta && tb);
    EXPECT_LT(angleBetween(tb->phase - ta->phase, M_PI / 3), 0.05 * M_PI / 180);
    EXPECT_NEAR(ta->amplitude, amplitude, 0.01 * amplitude);
    EXPECT_FALSE(ToneFit::fitAt(a.data(), n, 0.0));
    EXPECT_FALSE(ToneFit::fitAt(a.data(), n, 0.5));
}

} // namespace
