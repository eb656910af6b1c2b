// The synthesizer against a reference computed here from the waveform formulas: each sample as a
// function of its frame number since the channel's period index was reset (so the carried index
// across buffers is checked, not restated), plus the literal values users see.
#include "instrument/generator/engine/CWaveSynthesizer.h"
#include "tests/support/SineFit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <ostream>
#include <string>
#include <vector>

using generator::CWaveSynthesizer;
using generator::SynthChannel;

namespace {

constexpr double kPi = 3.141592654;

int16_t low16(int64_t v)
{
    return int16_t(uint16_t(uint64_t(v) & 0xFFFF));
}

// The uncombined sample of a periodic waveform at frame k after a reset (phase 0). The position
// in the period is k × frequency modulo the rate (in rate-ths of a period), computed here from k
// rather than accumulated; the shapes are drawn over the p = rate ÷ gcd(rate, frequency)
// positions a sample can take.
int16_t reference(const SynthChannel& c, uint32_t rate, int phase, bool ch2, int64_t k)
{
    if (!c.playing || c.frequency <= 0 || 2 * int64_t(c.frequency) > int64_t(rate))
        return 0;
    const int64_t s = rate, freq = c.frequency, g = std::gcd(s, freq), p = s / g;
    const int64_t own = k * freq % s;
    int64_t offset = 0;
    if (ch2 && c.waveform >= 2 && c.waveform <= 5)
        offset = ((int64_t(float(phase) * float(p) / 360.0f) * g) % s + s) % s;
    const int64_t pos = (own + offset) % s;
    const double a = c.amplitude;
    switch (c.waveform) {
    case 1:
        return low16(
            int64_t(a * std::sin(2.0 * (double(own) / double(s)) * kPi + (ch2 ? kPi * phase / 180.0 : 0.0))));
    case 2:
        return low16(int64_t(2 * pos <= s ? 4.0 * a * double(pos) / double(s) - a
                                          : 3 * a - 4.0 * a * double(pos) / double(s)));
    case 3:
        return low16(pos < int64_t(c.duty * float(p)) * g ? c.amplitude : -c.amplitude);
    case 4:
        return low16(int64_t(a * (2.0 / (double(p) - 1.0) * double(pos / g) - 1.0)));
    case 5:
        return low16(int64_t(-a * (2.0 / (double(p) - 1.0) * double(pos / g) - 1.0)));
    default:
        return 0;
    }
}

// The samples of a period of N = trunc(rate ÷ frequency) samples, the shape computed with the
// fractional period f (a 32-bit float): what the generator played for every frequency before it
// had a phase accumulator. Where the period is whole, it must still play exactly these.
int16_t truncatedPeriodSample(const SynthChannel& c, uint32_t rate, int phase, bool ch2, int64_t k)
{
    if (!c.playing || c.frequency <= 0)
        return 0;
    const float f = float(double(rate) / c.frequency);
    const int64_t n = int64_t(f);
    if (n < 2)
        return 0;
    const double a = c.amplitude;
    int64_t r = 0;
    if (ch2 && c.waveform >= 2 && c.waveform <= 5)
        r = int64_t(float(phase) * f / 360.0f);
    const int64_t u = (((k + r) % n) + n) % n;
    switch (c.waveform) {
    case 1:
        return low16(int64_t(a * std::sin(2.0 * (double(u) / f) * kPi + (ch2 ? kPi * phase / 180.0 : 0.0))));
    case 2:
        return low16(int64_t(u <= n / 2 ? 4.0 * a * double(u) / f - a : 3 * a - 4.0 * a * double(u) / f));
    case 3:
        return low16(u < int64_t(c.duty * f) ? c.amplitude : -c.amplitude);
    case 4:
        return low16(int64_t(a * (2.0 / (f - 1.0) * double(u) - 1.0)));
    case 5:
        return low16(int64_t(-a * (2.0 / (f - 1.0) * double(u) - 1.0)));
    default:
        return 0;
    }
}

int16_t sat(int64_t v)
{
    return int16_t(v > 32767 ? 32767 : v < -32768 ? -32768 : v);
}

int16_t referenceOutput(int mode, int16_t own, int16_t l, int16_t r)
{
    switch (mode) {
    case 1:
        return sat(int64_t(l) + r);
    case 2:
        return sat(int64_t(l) - r);
    case 3:
        return sat(int64_t(r) - l);
    case 4:
        return sat(int64_t(l) * r / 32767);
    default:
        return own;
    }
}

struct Frames {
    std::vector<int16_t> left, right;
};

// Plays `buffers` buffers of `bytes` bytes and returns the frames, checking that the bytes past
// the last whole frame are zero.
Frames play(CWaveSynthesizer& s, int64_t bytes, int buffers)
{
    Frames out;
    std::vector<char> buffer(static_cast<size_t>(bytes));
    for (int b = 0; b < buffers; ++b) {
        std::fill(buffer.begin(), buffer.end(), char(0x55));
        const int frames = s.fill(buffer.data(), bytes);
        EXPECT_EQ(frames, int(bytes / 4));
        for (int64_t i = int64_t(frames) * 4; i < bytes; ++i)
            EXPECT_EQ(buffer[size_t(i)], 0) << "byte " << i << " past the last frame";
        for (int i = 0; i < frames; ++i) {
            int16_t l, r;
            std::memcpy(&l, &buffer[size_t(i) * 4], 2);
            std::memcpy(&r, &buffer[size_t(i) * 4 + 2], 2);
            out.left.push_back(l);
            out.right.push_back(r);
        }
    }
    return out;
}

SynthChannel wave(int code, int amplitude, int frequency, float duty = 0.5f, int mode = 0)
{
    SynthChannel c;
    c.waveform = code;
    c.amplitude = amplitude;
    c.frequency = frequency;
    c.duty = duty;
    c.outputMode = mode;
    c.playing = code != 0;
    return c;
}

struct Case {
    std::string name;
    SynthChannel ka1, ch2;
    int phase;
    uint32_t rate;
    int64_t bufferBytes;
    int buffers;
};

// Names the case in test lists, so that the registered test names stay the same from build to build.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class SynthesizerTable : public testing::TestWithParam<Case>
{
};

TEST_P(SynthesizerTable, MatchesTheFormulasAcrossBuffers)
{
    const Case& c = GetParam();
    CWaveSynthesizer s;
    s.sampleRate = c.rate;
    s.phaseDegrees = int16_t(c.phase);
    s.channel[CWaveSynthesizer::KA1] = c.ka1;
    s.channel[CWaveSynthesizer::CH2] = c.ch2;
    const Frames got = play(s, c.bufferBytes, c.buffers);
    // A channel whose period is a whole number of samples plays what it always played.
    const bool whole[2] = {c.ka1.frequency > 0 && c.rate % uint32_t(c.ka1.frequency) == 0,
                           c.ch2.frequency > 0 && c.rate % uint32_t(c.ch2.frequency) == 0};
    int wrong = 0;
    for (size_t k = 0; k < got.left.size() && wrong < 5; ++k) {
        const int16_t l = reference(c.ka1, c.rate, c.phase, false, int64_t(k));
        const int16_t r = reference(c.ch2, c.rate, c.phase, true, int64_t(k));
        if ((whole[0] && l != truncatedPeriodSample(c.ka1, c.rate, c.phase, false, int64_t(k))) ||
            (whole[1] && r != truncatedPeriodSample(c.ch2, c.rate, c.phase, true, int64_t(k)))) {
            ADD_FAILURE() << "frame " << k << " of a whole period differs from the samples played before";
            ++wrong;
        }
        const int16_t wantL = referenceOutput(c.ka1.outputMode, l, l, r);
        const int16_t wantR = referenceOutput(c.ch2.outputMode, r, l, r);
        if (got.left[k] != wantL || got.right[k] != wantR) {
            ADD_FAILURE() << "frame " << k << ": got " << got.left[k] << "/" << got.right[k] << ", want "
                          << wantL << "/" << wantR;
            ++wrong;
        }
    }
}

const Case kCases[] = {
    {"Sine1000Hz", wave(1, 10000, 1000), wave(0, 0, 0), 0, 48000, 1000, 30},
    {"Sine7000HzSixSamplesAPeriod", wave(1, 10000, 7000), wave(0, 0, 0), 0, 48000, 4004, 3},
    {"Ch2SineWithPhase", wave(0, 0, 0), wave(1, 20000, 440), 45, 44100, 48000, 2},
    {"SquareDutyHalf", wave(3, 8000, 1000, 0.5f), wave(3, 8000, 1000, 0.25f), 0, 48000, 9000, 3},
    {"TriangleCh2Plus90", wave(2, 10000, 1000), wave(2, 10000, 1000), 90, 48000, 1000, 10},
    {"TriangleCh2Minus90", wave(2, 10000, 1000), wave(2, 10000, 1000), -90, 48000, 1000, 10},
    {"SawsWithPhase", wave(4, 30000, 300), wave(5, 30000, 300), 180, 22050, 11025, 4},
    {"LowFrequencyTriangleFullScale", wave(2, 32767, 1), wave(2, 32767, 1), -180, 11025, 11025, 3},
    {"OddBufferLength", wave(1, 10000, 1000), wave(2, 5000, 2000), 30, 11025, 11025, 3},
    {"SumBothOutputs", wave(3, 20000, 1000), wave(3, 20000, 1000), 0, 48000, 4800, 2},
    {"DifferencesFromUncombined", wave(1, 30000, 1000, 0.5f, 2), wave(2, 30000, 700, 0.5f, 2), 120, 48000,
     4800, 2},
    {"RightMinusLeftOnBoth", wave(4, 25000, 900, 0.5f, 3), wave(1, 25000, 1100, 0.5f, 3), 0, 48000, 4800, 2},
    {"MixedModes", wave(1, 20000, 1000, 0.5f, 1), wave(2, 20000, 500, 0.5f, 4), 60, 96000, 96000, 2},
    {"ProductFullScale", wave(3, 32767, 1000, 0.3f, 4), wave(1, 32767, 1500, 0.5f, 4), 0, 48000, 4800, 2},
    {"SumWithSilentCh2", wave(1, 10000, 1000, 0.5f, 1), wave(0, 0, 0), 0, 48000, 4800, 1},
    {"FrequencyZeroIsSilent", wave(1, 10000, 0), wave(3, 10000, 0), 0, 48000, 4800, 1},
    {"AboveHalfTheRateIsSilent", wave(1, 10000, 20000), wave(2, 10000, 30000), 0, 11025, 11025, 2},
};

INSTANTIATE_TEST_SUITE_P(Waveforms, SynthesizerTable, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(Synthesizer, KnownValuesUsersSee)
{
    // A 1000 Hz sine of amplitude 10000 at 48000 Hz: 0, 1305, 2588, …, repeating every 48 frames
    // across buffer boundaries (buffers of 100 frames).
    CWaveSynthesizer s;
    s.channel[CWaveSynthesizer::KA1] = wave(1, 10000, 1000);
    const Frames sine = play(s, 400, 5);
    EXPECT_EQ(sine.left[0], 0);
    EXPECT_EQ(sine.left[1], 1305);
    EXPECT_EQ(sine.left[2], 2588);
    EXPECT_EQ(sine.left[12], 10000);
    for (size_t k = 48; k < sine.left.size(); ++k)
        ASSERT_EQ(sine.left[k], sine.left[k - 48]) << k;

    // 7000 Hz: 6.857 samples a period, seven periods in 48 samples: 0, trunc(10000 sin(2π 7/48)),
    // …, and frame 48 starts again at 0.
    CWaveSynthesizer fast;
    fast.channel[CWaveSynthesizer::KA1] = wave(1, 10000, 7000);
    const Frames seven = play(fast, 4 * 100, 1);
    EXPECT_EQ(seven.left[0], 0);
    EXPECT_EQ(seven.left[1], 7933);
    EXPECT_EQ(seven.left[2], 9659);
    EXPECT_EQ(seven.left[7], 1305); // 1 + 1/48 periods: the second sample of the 1000 Hz sine
    EXPECT_NE(seven.left[6], 0);
    for (size_t k = 48; k < seven.left.size(); ++k)
        ASSERT_EQ(seven.left[k], seven.left[k - 48]) << k;

    // Two full-scale squares: the sum saturates, the product is a full-scale square.
    CWaveSynthesizer sum;
    sum.channel[0] = wave(3, 32767, 1000, 0.5f, 1);
    sum.channel[1] = wave(3, 32767, 1000, 0.5f, 4);
    const Frames both = play(sum, 16, 1);
    EXPECT_EQ(both.left[0], 32767);
    EXPECT_EQ(both.right[0], 32767);
}

TEST(Synthesizer, SquareDutyExtremes)
{
    for (const float duty : {0.0f, 0.5f, 1.0f}) {
        CWaveSynthesizer s;
        s.channel[0] = wave(3, 1000, 1000, duty);
        const Frames out = play(s, 48 * 4 * 2, 1);
        int high = 0;
        for (int16_t v : out.left) {
            ASSERT_TRUE(v == 1000 || v == -1000);
            high += v > 0;
        }
        EXPECT_EQ(high, int(duty * 96)) << "duty " << duty;
        if (duty == 0.5f) {
            EXPECT_EQ(out.left[23], 1000);
            EXPECT_EQ(out.left[24], -1000);
        }
    }
}

TEST(Synthesizer, Ch2PhaseOffsetStaysWithinTheAmplitude)
{
    // Negative phases start inside the period instead of running the triangle below −A.
    for (int phase : {-180, -90, -1, 1, 90, 180}) {
        for (int code : {2, 3, 4, 5}) {
            CWaveSynthesizer s;
            s.phaseDegrees = int16_t(phase);
            s.channel[1] = wave(code, 30000, 1000);
            const Frames out = play(s, 48 * 4 * 3, 1);
            for (int16_t v : out.right)
                ASSERT_TRUE(v >= -30000 && v <= 30000) << "code " << code << " phase " << phase << ": " << v;
        }
    }
    // Phase 90 on a triangle of 48 samples: CH2 starts where KA1 is at index 12.
    CWaveSynthesizer s;
    s.phaseDegrees = 90;
    s.channel[0] = wave(2, 10000, 1000);
    s.channel[1] = wave(2, 10000, 1000);
    const Frames out = play(s, 48 * 4, 1);
    EXPECT_EQ(out.right[0], out.left[12]);
    EXPECT_EQ(out.right[36], out.left[0]);
}

TEST(Synthesizer, NoiseIsTheSeededGeneratorInRange)
{
    CWaveSynthesizer s;
    s.channel[0] = wave(6, 1, 1000);
    s.channel[1] = wave(6, 1, 1000);
    const Frames ones = play(s, 4000, 2);
    for (size_t k = 0; k < ones.left.size(); ++k) {
        ASSERT_TRUE(ones.left[k] == -1 || ones.left[k] == 0);
        ASSERT_TRUE(ones.right[k] == -1 || ones.right[k] == 0);
    }

    // Within a fill all KA1 numbers come before all CH2 numbers, from state 1.
    CWaveSynthesizer t;
    t.channel[0] = wave(6, 10000, 1000);
    t.channel[1] = wave(6, 10000, 1000);
    const Frames noise = play(t, 40, 1);
    uint32_t state = 1;
    auto next = [&] {
        state = state * 214013u + 2531011u;
        return int64_t((state >> 16) & 0x7FFF);
    };
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(noise.left[size_t(k)], int16_t(next() * 10 % 20000 - 10000));
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(noise.right[size_t(k)], int16_t(next() * 10 % 20000 - 10000));

    // Zero amplitude: silence, and no division by zero.
    CWaveSynthesizer z;
    z.channel[0] = wave(6, 0, 1000);
    for (int16_t v : play(z, 400, 1).left)
        ASSERT_EQ(v, 0);
}

TEST(Synthesizer, PhaseStaysBounded)
{
    // A stale phase (a rate changed under it) or a period too short never lets the phase run away.
    CWaveSynthesizer s;
    s.sampleRate = 11025;
    s.channel[0] = wave(1, 10000, 1000);
    s.channel[0].phase = 1000000;
    s.channel[1] = wave(2, 10000, 20000);
    play(s, 11025, 4);
    EXPECT_GE(s.channel[0].phase, 0);
    EXPECT_LT(s.channel[0].phase, 11025);
    EXPECT_EQ(s.channel[1].phase, 0);
    EXPECT_TRUE(CWaveSynthesizer::playable(5512, 11025));
    EXPECT_FALSE(CWaveSynthesizer::playable(5513, 11025));
}

TEST(Synthesizer, StoppedChannelIsSilentAndOtherFrameSizesFillNothing)
{
    CWaveSynthesizer s;
    s.channel[0] = wave(1, 10000, 1000);
    s.channel[0].playing = false;
    for (int16_t v : play(s, 400, 1).left)
        ASSERT_EQ(v, 0);
    std::vector<char> buffer(10, 'x');
    EXPECT_EQ(s.fill(buffer.data(), 10, 2), 0);
    EXPECT_EQ(std::string(buffer.begin(), buffer.end()), std::string(10, '\0'));
}

// ---- frequency and mean, judged by a sine fit written for the tests ---------------------------

struct ToneCase {
    uint32_t rate;
    int frequency;
    int waveform;
    float duty;
    int phase; // CH2's phase difference; the tone is played on CH2 when it is not 0
};

// One second of a channel's uncombined samples.
std::vector<double> oneSecond(const ToneCase& c)
{
    CWaveSynthesizer s;
    s.sampleRate = c.rate;
    s.phaseDegrees = int16_t(c.phase);
    const int which = c.phase != 0 ? CWaveSynthesizer::CH2 : CWaveSynthesizer::KA1;
    s.channel[which] = wave(c.waveform, 20000, c.frequency, c.duty);
    const Frames out = play(s, int64_t(c.rate) * 4, 1);
    const std::vector<int16_t>& samples = which == CWaveSynthesizer::KA1 ? out.left : out.right;
    return std::vector<double>(samples.begin(), samples.end());
}

// The fundamental's amplitude of each shape of peak A: sine A, triangle 8A/π², square
// (4A/π)·sin(π·duty), saws 2A/π.
double fundamental(const ToneCase& c)
{
    const double a = 20000;
    switch (c.waveform) {
    case 2:
        return 8 * a / (M_PI * M_PI);
    case 3:
        return 4 * a / M_PI * std::sin(M_PI * c.duty);
    case 4:
    case 5:
        return 2 * a / M_PI;
    default:
        return a;
    }
}

TEST(SynthesizerFrequency, EveryShapeAtTheSetFrequency)
{
    std::vector<ToneCase> cases;
    // At 48000 Hz: periods of 9.6, 6.86, 4.8, 3.89 and 3.2 samples, every shape, duties and phases.
    for (int hz : {5000, 7000, 10000, 12345, 15000}) {
        cases.push_back({48000, hz, 1, 0.5f, 0});
        cases.push_back({48000, hz, 1, 0.5f, -60});
        cases.push_back({48000, hz, 2, 0.5f, 0});
        cases.push_back({48000, hz, 2, 0.5f, 90});
        cases.push_back({48000, hz, 3, 0.5f, 0});
        cases.push_back({48000, hz, 3, 0.25f, 45});
        cases.push_back({48000, hz, 4, 0.5f, 0});
        cases.push_back({48000, hz, 5, 0.5f, -170});
    }
    // A spread at every rate, up to 0.45 of it (20000 Hz at most).
    for (uint32_t rate : {11025u, 22050u, 44100u, 48000u, 96000u}) {
        for (int hz : {1, 50, 997, 3001, std::min(20000, int(0.45 * rate))}) {
            cases.push_back({rate, hz, 1, 0.5f, 0});
            cases.push_back({rate, hz, 3, 0.3f, 30});
        }
    }
    for (const ToneCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frequency << " Hz at " << c.rate << ", shape " << c.waveform
                                        << ", duty " << c.duty << ", phase " << c.phase);
        const std::vector<double> x = oneSecond(c);
        // Above 0.4 of the rate a square's harmonics fold onto its fundamental, and one period is
        // too few to tell a square's fundamental: judge the sine only there.
        if (c.waveform != 1 && (2.5 * c.frequency > c.rate || c.frequency < 10))
            continue;
        const auto fit = testsupport::FitSine(x, c.frequency < 10 ? double(c.frequency) / c.rate : 0.0);
        ASSERT_TRUE(fit.ok);
        EXPECT_NEAR(fit.cyclesPerSample * c.rate, c.frequency, 1e-4 * c.frequency);
        // The fundamental itself, not a neighbour found by chance (sampled shapes of a few samples a
        // period carry folded harmonics of up to a fifth of it).
        EXPECT_GT(fit.amplitude, 0.8 * fundamental(c));
        EXPECT_LT(fit.amplitude, 1.25 * fundamental(c));
    }
}

TEST(SynthesizerFrequency, NoMeanOfItsOwn)
{
    // Over whole cycles of the accumulator the sine, the triangle, the saws and a half-duty square
    // average to zero (the samples are truncated toward zero on both sides alike).
    for (int hz : {1000, 5000, 7000, 10000, 12345, 15000, 23000}) {
        for (int shape : {1, 2, 3, 4, 5}) {
            const ToneCase c{48000, hz, shape, 0.5f, 0};
            const std::vector<double> x = oneSecond(c);
            double sum = 0;
            for (double v : x)
                sum += v;
            EXPECT_LT(std::abs(sum / double(x.size())), 0.5) << hz << " Hz, shape " << shape;
            const auto [lo, hi] = std::minmax_element(x.begin(), x.end());
            EXPECT_LE(std::abs(*hi + *lo), 20000 * 0.02) << hz << " Hz, shape " << shape;
        }
    }
}

} // namespace
