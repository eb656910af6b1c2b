#include "instrument/usbmodule/engine/CRangeControl.h"
#include "instrument/usbmodule/engine/ModuleProtocol.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

using namespace usbmodule;
using Settings = CRangeControl::Settings;

namespace {

Settings atRate(int rateIndex, int rangeIndex = 6)
{
    Settings s;
    s.rateIndex = rateIndex;
    s.sampleRate = kRates[rateIndex];
    s.rangeIndex = rangeIndex;
    return s;
}

// ---- extremes ----------------------------------------------------------------------------------

struct ExtremesCase {
    const char* name;
    std::vector<int32_t> samples;
    int32_t lowest;
    int32_t highest;
};

class Extremes : public testing::TestWithParam<ExtremesCase>
{
};

TEST_P(Extremes, OfTheFirstSamples)
{
    const ExtremesCase& c = GetParam();
    const auto e = CRangeControl::findExtremes(c.samples.data(), int(c.samples.size()));
    EXPECT_EQ(e.lowest, c.lowest);
    EXPECT_EQ(e.highest, c.highest);
}

std::vector<int32_t> withLateSpike()
{
    std::vector<int32_t> x(300, 10);
    x[250] = 5000; // beyond the first 250 samples
    x[251] = -5000;
    return x;
}

INSTANTIATE_TEST_SUITE_P(
    Table, Extremes,
    testing::Values(ExtremesCase{"AllPositiveHasLowestZero", {5, 9, 7, 9}, 0, 9},
                    ExtremesCase{"AllNegativeHasHighestZero", {-5, -9, -7}, -9, 0},
                    ExtremesCase{"Swing", {-300, 200, 100, -100, 50}, -300, 200},
                    // the follower ends within 2 of the lowest: the highest is the follower's value
                    ExtremesCase{"FollowerNearLowestCutsASpike", {0, 100, 1}, 0, 1},
                    ExtremesCase{"FollowerAwayFromLowestKeepsHighest", {0, 100, 50}, 0, 100},
                    ExtremesCase{"OnlyTheFirst250Samples", withLateSpike(), 0, 10},
                    ExtremesCase{"Empty", {}, 0, 0}),
    [](const testing::TestParamInfo<ExtremesCase>& info) { return std::string(info.param.name); });

// ---- frequency ---------------------------------------------------------------------------------

std::vector<int32_t> sines(int n, std::initializer_list<std::pair<double, double>> binsAndAmplitudes)
{
    std::vector<int32_t> x(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        double v = 0.0;
        for (const auto& [bin, amplitude] : binsAndAmplitudes)
            v += amplitude * std::cos(6.283185307179586 * bin * i / kSpectrumSize);
        x[size_t(i)] = int32_t(std::lround(v));
    }
    return x;
}

TEST(RangeControlFrequency, ToneOfTheFirst4096Samples)
{
    // At 50 MHz a bin is 12207 Hz; the tone is placed between bins and no frequency is made up for a
    // block without one.
    constexpr int32_t kRate = 50000000;
    const double bin = double(kRate) / kSpectrumSize;
    CRangeControl control;
    struct Case {
        const char* name;
        std::vector<int32_t> x;
        std::optional<double> bins; // the tone's frequency in bins; nothing: no tone
    } cases[] = {
        {"OneSine", sines(4096, {{100, 500}}), 100},
        {"BetweenBins", sines(4096, {{100.37, 500}}), 100.37},
        {"LargerOfTwo", sines(4096, {{100, 200}, {37.5, 900}}), 37.5},
        {"ToneOnAnOffset",
         [] {
             auto x = sines(4096, {{900.2, 40}});
             for (auto& v : x)
                 v += 3000;
             return x;
         }(),
         900.2},
        {"Dc", std::vector<int32_t>(4096, 300), std::nullopt},
        {"Flat", std::vector<int32_t>(4096, 0), std::nullopt},
        {"ShortBlock", sines(2048, {{512, 800}}), 512},
        {"SamplesBeyond4096AreIgnored",
         [] {
             auto x = sines(5000, {{64, 800}});
             for (size_t i = 4096; i < x.size(); ++i)
                 x[i] = int32_t(10000 * std::cos(0.5 * double(i)));
             return x;
         }(),
         64},
    };
    for (auto& c : cases) {
        const auto f = control.frequency(c.x.data(), int(c.x.size()), kRate);
        ASSERT_EQ(f.has_value(), c.bins.has_value()) << c.name;
        if (f) {
            EXPECT_NEAR(*f / bin, *c.bins, 0.01) << c.name;
        }
    }
}

// ---- rate --------------------------------------------------------------------------------------

struct RateCase {
    const char* name;
    double frequency;
    int32_t swing;
    int from;
    int to;
};

class RateSteps : public testing::TestWithParam<RateCase>
{
};

TEST_P(RateSteps, FollowTheMeasuredFrequency)
{
    const RateCase& c = GetParam();
    Settings s = atRate(c.from);
    const bool applied = CRangeControl::stepRate(c.frequency, c.swing, s);
    EXPECT_EQ(s.rateIndex, c.to);
    EXPECT_EQ(s.sampleRate, kRates[c.to]);
    EXPECT_EQ(applied, c.from != c.to);
    EXPECT_EQ(s.ratePending, c.from != c.to);
}

INSTANTIATE_TEST_SUITE_P(Table, RateSteps,
                         testing::Values(
                             // 25000 exceeds 21 × 1000, 10000 does not
                             RateCase{"Khz1At50kHzStepsOnce", 1000, 2000, 13, 14},
                             RateCase{"Khz1At25kHzStays", 1000, 2000, 14, 14},
                             RateCase{"AboveNineHundredKhzJumpsToFastest", 950000, 2000, 9, 0},
                             RateCase{"AboveNineHundredKhzAtFastestStays", 2000000, 2000, 0, 0},
                             RateCase{"FlatBlockChangesNothing", 1000, 20, 13, 13},
                             RateCase{"NoFrequencyStepsSlower", 0, 2000, 3, 4},
                             RateCase{"NoFrequencyWrapsFromSlowestToFastest", 0, 2000, 15, 0},
                             RateCase{"Khz100FromFastest", 100000, 2000, 0, 6},
                             // from a slower rate the faster loop stops below 21 × F
                             RateCase{"Khz100FromSlower", 100000, 2000, 8, 7},
                             RateCase{"Hz500FromFastestStopsAbove21PerPeriod", 500, 2000, 0, 14}),
                         [](const testing::TestParamInfo<RateCase>& info) {
                             return std::string(info.param.name);
                         });

// ---- range -------------------------------------------------------------------------------------

struct RangeCase {
    const char* name;
    int32_t lowest;
    int32_t highest;
    int from;
    int to;
    bool pending;
};

class RangeSteps : public testing::TestWithParam<RangeCase>
{
};

TEST_P(RangeSteps, FollowTheSwing)
{
    const RangeCase& c = GetParam();
    Settings s = atRate(0, c.from);
    CRangeControl::stepRange({c.lowest, c.highest}, s);
    EXPECT_EQ(s.rangeIndex, c.to);
    EXPECT_EQ(s.rangePending, c.pending);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RangeSteps,
    testing::Values( // a swing too small to judge (a flat line, a signal below the range's resolution): one
                     // step more sensitive per block, up to the most sensitive range
        RangeCase{"TooSmallToJudgeStepsOneIn", -3, 2, 0, 1, true},
        RangeCase{"FlatLineStepsOneIn", 0, 0, 4, 5, true},
        RangeCase{"TooSmallAtMostSensitiveStays", -3, 2, 8, 8, false},
        // the more sensitive loop divides by the range it started from in every pass, so it
        // stops at 3 (a divisor that followed the loop would reach 6)
        RangeCase{"MoreSensitiveWithFixedDivisor", -750, 750, 0, 3, true},
        RangeCase{"TinySwingEndsAtMostSensitive", -3, 3, 6, 8, true},
        RangeCase{"MostSensitiveStays", -30, 30, 8, 8, false},
        RangeCase{"WellPlacedStays", -500, 500, 6, 6, false},
        RangeCase{"HalfScaleAtFactorTwoGoesOneIn", -500, 500, 5, 6, true},
        // the less sensitive loop divides by A[g1]: 8 → 7, then the clip check → 6 (a divisor
        // that followed the loop would end at 5)
        RangeCase{"LessSensitiveWithFixedDivisorThenClip", -1000, 1000, 8, 6, true},
        RangeCase{"NearClippingStepsOut", -900, 900, 6, 5, true},
        RangeCase{"ClipAtWidestRangeStaysAtZero", -99000, 99000, 0, 0, true}),
    [](const testing::TestParamInfo<RangeCase>& info) { return std::string(info.param.name); });

TEST(RangeControl, SmallSwingMovesTheRangeButNotTheRate)
{
    CRangeControl control;
    Settings s = atRate(13, 6);
    // a swing of 12 at 1 kHz (bin 82 at 50 kHz): range yes (above 5), rate no (not above 20)
    std::vector<int32_t> x(4096);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = int32_t(std::lround(6 * std::sin(6.283185307179586 * 1000.0 * double(i) / 50000.0)));
    const auto r = control.run(x.data(), int(x.size()), s);
    EXPECT_EQ(r.extremes.swing(), 12);
    EXPECT_FALSE(r.rateApplied);
    EXPECT_EQ(s.rateIndex, 13);
    EXPECT_EQ(s.rangeIndex, 8);
    ASSERT_TRUE(r.frequency);
    EXPECT_NEAR(*r.frequency, 1000.0, 0.05 * 50000.0 / 4096.0);
}

} // namespace
