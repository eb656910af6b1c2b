// FIR FilterSamples: double accumulation, history between calls, reset, saturation, NaN, and the
// overlap-save path against direct summation.
#include "dsp/filters/CFirConvolver.h"
#include "dsp/filters/CFirFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

// Only the taps are set; everything else stays at CFirFilter's defaults.
dsp::CFirFilter makeFir(std::vector<double> h)
{
    dsp::CFirFilter f;
    f.SetCoefficients(std::move(h));
    return f;
}

struct FirCase {
    const char* name;
    std::vector<double> h;
    std::vector<int> in;
    std::vector<int> out;
};

TEST(FirFilterSamples, SmallCases)
{
    const double huge = 1e300;
    // Worked: {0.5, 0.5} on 3, 5, 7 gives 1.5 → 1, then 4, 6 with nothing before the first sample;
    // −0.5·3 = −1.5 → −1; 1e300·1 clamps to INT_MAX while 1e300·0 is 0; INT_MAX + INT_MAX =
    // 4294967294 in double clamps to INT_MAX.
    const FirCase cases[] = {
        {"double accumulation", {0.5, 0.5}, {3, 5, 7}, {1, 4, 6}},
        {"negative taps truncate toward zero", {-0.5}, {3}, {-1}},
        {"identity", {1.0}, {INT_MIN, -1, 0, INT_MAX}, {INT_MIN, -1, 0, INT_MAX}},
        {"delay", {0.0, 0.0, 1.0}, {1, 2, 3, 4}, {0, 0, 1, 2}},
        {"saturates high", {huge}, {1, 0}, {INT_MAX, 0}},
        {"saturates low", {huge}, {-1}, {INT_MIN}},
        {"sum beyond 32 bits", {1.0, 1.0}, {INT_MAX, INT_MAX}, {INT_MAX, INT_MAX}},
    };
    for (const FirCase& c : cases) {
        dsp::CFirFilter f = makeFir(c.h);
        std::vector<int> x = c.in;
        // Samples are filtered in place.
        f.FilterSamples(x.data(), static_cast<int>(x.size()));
        EXPECT_EQ(x, c.out) << c.name;
    }
}

TEST(FirFilterSamples, NotANumberGivesZeroAndClearsHistory)
{
    // inf − inf: the second output is not a number.
    dsp::CFirFilter f = makeFir({1e308, -1e308});
    std::vector<int> x = {2, 2};
    // First output: 2·1e308 overflows to +inf and clamps to INT_MAX.
    f.FilterSamples(x.data(), 2);
    EXPECT_EQ(x, (std::vector<int>{INT_MAX, 0}));
    // The history was cleared: the next sample meets a zero past (1e308, not 1e308 − 2e308).
    std::vector<int> y = {1};
    f.FilterSamples(y.data(), 1);
    EXPECT_EQ(y[0], INT_MAX);

    dsp::CFirFilter nan = makeFir({std::numeric_limits<double>::quiet_NaN()});
    std::vector<int> z = {5, 6};
    nan.FilterSamples(z.data(), 2);
    // A NaN tap makes every product NaN, and each such output becomes 0.
    EXPECT_EQ(z, (std::vector<int>{0, 0}));
}

TEST(FirFilterSamples, HistoryJoinsBlocksAndResetClearsIt)
{
    const std::vector<double> h = {0.25, 0.5, 0.25};
    const std::vector<int> signal = {4, 8, 12, 16, 20, 24, 28};
    dsp::CFirFilter whole = makeFir(h);
    std::vector<int> expected = signal;
    // One seven-sample call is the reference for the split run.
    whole.FilterSamples(expected.data(), 7);

    dsp::CFirFilter split = makeFir(h);
    std::vector<int> a(signal.begin(), signal.begin() + 3), b(signal.begin() + 3, signal.end());
    split.FilterSamples(a.data(), 3);
    // Three then four samples must match the single call: the last inputs of the first call feed
    // the second.
    split.FilterSamples(b.data(), 4);
    a.insert(a.end(), b.begin(), b.end());
    EXPECT_EQ(a, expected);

    split.ResetHistory();
    std::vector<int> again(signal.begin() + 3, signal.end());
    split.FilterSamples(again.data(), 4);
    EXPECT_EQ(again[0], 4); // 0.25·16 with nothing before it
}

TEST(FirFilterSamples, CopiesStartFromRest)
{
    dsp::CFirFilter f = makeFir({0.5, 0.5});
    std::vector<int> x = {100};
    f.FilterSamples(x.data(), 1);
    std::unique_ptr<dsp::CBasicFilter> copy = f.Clone();
    std::vector<int> y = {10};
    copy->FilterSamples(y.data(), 1);
    // Had the copy kept the original's past of 100 it would give 0.5·10 + 0.5·100 = 55; 0.5·10 = 5
    // shows it starts from rest.
    EXPECT_EQ(y[0], 5);
}

// Outputs of direct summation and overlap-save, for random taps and blocks of several sizes
// fed one after the other (the history must line up across the method's segments and calls).
class FirFastPathTest : public ::testing::TestWithParam<int>
{
};

TEST_P(FirFastPathTest, EqualsDirectSummationWithinOneCount)
{
    const int taps = GetParam();
    std::mt19937 gen(static_cast<unsigned>(taps));
    std::uniform_real_distribution<double> tapDist(-0.05, 0.05);
    // Samples up to about ±65 million with taps within ±0.05 try the fast path on large values.
    std::uniform_int_distribution<int> sampleDist(-32768 * 2000, 32767 * 2000);
    std::vector<double> h(static_cast<std::size_t>(taps));
    for (double& v : h)
        v = tapDist(gen);
    dsp::CFirConvolver direct, fast;
    direct.setMethod(dsp::CFirConvolver::Method::Direct);
    fast.setMethod(dsp::CFirConvolver::Method::Fft);
    int worst = 0;
    // Blocks of varying sizes, 3 and 20000 among them, go one after another through both
    // convolvers, so history crosses block boundaries of every kind.
    for (const int count : {8192, 1000, 8192, 3, 20000}) {
        std::vector<int> x(static_cast<std::size_t>(count));
        for (int& v : x)
            v = sampleDist(gen);
        const double* a = direct.process(h, x.data(), count);
        const std::vector<double> da(a, a + count);
        const double* b = fast.process(h, x.data(), count);
        for (int i = 0; i < count; ++i) {
            EXPECT_NEAR(b[i], da[static_cast<std::size_t>(i)], 1e-3) << "sample " << i;
            // Besides the 1e-3 closeness, the truncated integers may differ by at most one, since
            // a tiny difference can straddle a whole number.
            worst = std::max(
                worst, std::abs(static_cast<int>(b[i]) - static_cast<int>(da[static_cast<std::size_t>(i)])));
        }
    }
    // Over all blocks the worst integer difference stays at one.
    EXPECT_LE(worst, 1);
}

// Lengths on both sides of 64, plus a long 2000-tap filter.
INSTANTIATE_TEST_SUITE_P(Lengths, FirFastPathTest, ::testing::Values(2, 63, 64, 511, 2000),
                         ::testing::PrintToStringParamName());

TEST(FirFilterSamples, LongFilterOnBlocksMatchesPlainSum)
{
    // The filter object (automatic method) against a plain double sum with truncation.
    const int taps = 2000;
    std::mt19937 gen(77);
    std::uniform_real_distribution<double> tapDist(-0.01, 0.01);
    std::uniform_int_distribution<int> sampleDist(-32768, 32767);
    std::vector<double> h(taps);
    for (double& v : h)
        v = tapDist(gen);
    dsp::CFirFilter f = makeFir(h);
    std::vector<int> stream(3 * 8192);
    for (int& v : stream)
        v = sampleDist(gen);
    std::vector<int> filtered = stream;
    for (int block = 0; block < 3; ++block)
        f.FilterSamples(filtered.data() + block * 8192, 8192);
    // Every seventh sample is compared with a double sum that sees zeros before the stream start;
    // one count is allowed for rounding in the chosen method.
    for (std::size_t i = 0; i < stream.size(); i += 7) {
        double acc = 0.0;
        for (int j = 0; j < taps && j <= static_cast<int>(i); ++j)
            acc += stream[i - static_cast<std::size_t>(j)] * h[static_cast<std::size_t>(j)];
        ASSERT_LE(std::abs(filtered[i] - static_cast<int>(acc)), 1) << "sample " << i;
    }
}

// One stream cut into blocks of different sizes, on each path: whole-number sums (a moving
// average) and a designed filter give the same integers everywhere, and the moving average
// gives exactly the truncated quotient of the integer sum.
TEST(FirFilterSamples, SameIntegersWhateverTheBlockSizeAndPath)
{
    std::mt19937 gen(5);
    std::uniform_int_distribution<int> sampleDist(-32768, 32767);
    std::vector<int> stream(3 * 8192);
    for (int& v : stream)
        v = sampleDist(gen);
    std::vector<double> lowpass(255);
    for (std::size_t j = 0; j < lowpass.size(); ++j) {
        const double t = static_cast<double>(j) - 127.0;
        // A 255-tap sin(πt/4)/(πt) centred on tap 127, with its limit 0.25 at the centre.
        lowpass[j] = t == 0.0 ? 0.25 : std::sin(0.25 * 3.141592653589793 * t) / (3.141592653589793 * t);
    }
    const struct {
        const char* name;
        std::vector<double> h;
    } filters[] = {{"moving average of 5", std::vector<double>(5, 0.2)},
                   {"moving average of 1000", std::vector<double>(1000, 0.001)},
                   {"windowless lowpass", lowpass}};
    for (const auto& filter : filters) {
        SCOPED_TRACE(filter.name);
        std::vector<int> reference;
        for (const auto method : {dsp::CFirConvolver::Method::Direct, dsp::CFirConvolver::Method::Fft}) {
            for (const int block : {16, 1000, 8192}) {
                SCOPED_TRACE(block);
                dsp::CFirFilter f = makeFir(filter.h);
                // Each path is forced rather than left to the automatic choice.
                f.setConvolverMethod(method);
                std::vector<int> out = stream;
                for (std::size_t at = 0; at < out.size(); at += static_cast<std::size_t>(block)) {
                    // The last block can be shorter: 24576 samples in blocks of 1000 end with one
                    // of 576.
                    const int count = static_cast<int>(std::min<std::size_t>(block, out.size() - at));
                    f.FilterSamples(out.data() + at, count);
                }
                // The first run, Direct with blocks of 16, is the reference every other run must
                // equal exactly.
                if (reference.empty())
                    reference = out;
                else
                    EXPECT_EQ(out, reference);
            }
        }
        if (filter.h.size() == 5) {
            for (std::size_t i = 0; i < stream.size(); ++i) {
                long long sum = 0;
                for (std::size_t j = 0; j < 5 && j <= i; ++j)
                    sum += stream[i - j];
                // The moving average of 5 must give the integer sum of the last five samples
                // divided by 5, truncated toward zero as the long long division is.
                ASSERT_EQ(reference[i], static_cast<int>(sum / 5)) << "sample " << i;
            }
        }
    }
}

} // namespace
