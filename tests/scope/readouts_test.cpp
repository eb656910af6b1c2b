/*
 * Checks the static helpers of CReadouts: a block's extremes, their text under a value scale, and
 * channel texts with parts left out. It also checks RMS and the power factor of two blocks, with
 * its text. Blocks come from the local sine helper or are written out. Texts are compared in full
 * or by their start, which fixes their format, spacing and truncation toward zero.
 */
#include "instrument/scope/engine/CReadouts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using scope::CReadouts;
using scope::ValueScale;

namespace {

std::vector<int32_t> sine(int n, double amplitude, double period, double phase = 0.0)
{
    std::vector<int32_t> x(n);
    for (int i = 0; i < n; ++i)
        x[i] = int32_t(std::lround(amplitude * std::sin(2 * M_PI * i / period + phase)));
    return x;
}

TEST(Readouts, ExtremesStartAtZero)
{
    struct Case {
        std::vector<int32_t> d;
        int32_t maximum, minimum;
    };
    // The maximum never goes below zero and the minimum never above it: an all-positive block has
    // minimum 0, an all-negative one maximum 0, and an empty block gives 0 and 0.
    const Case cases[] = {{{5, 9, 3}, 9, 0},
                          {{-5, -9, -3}, 0, -9},
                          {{-4, 7, 0, -11}, 7, -11},
                          {{}, 0, 0},
                          {{32767, -32768}, 32767, -32768}};
    for (const Case& c : cases) {
        const auto e = CReadouts::FindExtremes(c.d.data(), int(c.d.size()));
        EXPECT_EQ(e.maximum, c.maximum);
        EXPECT_EQ(e.minimum, c.minimum);
    }
}

TEST(Readouts, SoundCardScaleGivesMillivolts)
{
    struct Case {
        int32_t maximum, minimum;
        const char* text;
    };
    // The sound-card scale maps 32767 to 1000 and truncates toward zero. 33 gives 1.007, read as
    // 1. −32768 gives −1000.03, read as −1000.
    const Case cases[] = {
        {32767, -32768, "KA1: 最大值 1000  最小值 -1000"},
        {16384, -16384, "KA1: 最大值 500  最小值 -500"},
        {32, -32, "KA1: 最大值 0  最小值 0"}, // 0.98 mV truncated toward zero
        {33, -33, "KA1: 最大值 1  最小值 -1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CReadouts::ExtremesText("KA1", {c.maximum, c.minimum}, ValueScale::soundCard()), c.text);
    EXPECT_EQ(CReadouts::ExtremesText("KA1", {250, -3}, ValueScale::unity()), "KA1: 最大值 250  最小值 -3");
}

TEST(Readouts, TextSwitchesLeaveOutExtremes)
{
    const CReadouts::Extremes e{16384, -16384};
    const auto s = ValueScale::soundCard();
    // The pair switches the maximum and the minimum parts; the RMS part is present in all four
    // cases and printed with two decimals.
    EXPECT_EQ(CReadouts::ChannelText("CH2", e, 0.0, s, {true, true}),
              "CH2: 最大值 500  最小值 -500 有效值 0.00");
    EXPECT_EQ(CReadouts::ChannelText("CH2", e, 0.0, s, {false, true}), "CH2: 最小值 -500 有效值 0.00");
    EXPECT_EQ(CReadouts::ChannelText("CH2", e, 0.0, s, {true, false}), "CH2: 最大值 500 有效值 0.00");
    EXPECT_EQ(CReadouts::ChannelText("CH2", e, 0.0, s, {false, false}), "CH2: 有效值 0.00");
}

TEST(Readouts, RmsOfSine)
{
    const auto x = sine(9600, 10000, 96.0); // 100 whole periods
    const double rms = CReadouts::Rms(x.data(), int(x.size()));
    // 10000/√2 = 7071.07 reads 215.80 after scaling; a block of length 0 gives RMS 0.
    EXPECT_NEAR(rms, 10000 / std::sqrt(2.0), 0.5);
    const std::string text = CReadouts::ChannelText("KA1", CReadouts::FindExtremes(x.data(), int(x.size())),
                                                    rms, ValueScale::soundCard());
    EXPECT_EQ(text, "KA1: 最大值 305  最小值 -305 有效值 215.80");
    EXPECT_EQ(CReadouts::Rms(x.data(), 0), 0.0);
}

TEST(Readouts, RmsOfFullScaleDoesNotOverflow)
{
    const std::vector<int32_t> x(8192, -32768);
    // Squares of −32768 summed over 8192 samples must come out exact: the RMS is exactly 32768.
    EXPECT_DOUBLE_EQ(CReadouts::Rms(x.data(), int(x.size())), 32768.0);
}

TEST(Readouts, PowerFactor)
{
    const int n = 9600;
    const auto a = sine(n, 12000, 96.0);
    const double ra = CReadouts::Rms(a.data(), n);
    struct Case {
        const char* name;
        double phase;
        double expected;
    };
    // The factor follows the cosine of the phase between the blocks, so 60 degrees gives 0.5. The
    // smaller second amplitude does not matter, because both RMS values divide the mean product.
    const Case cases[] = {{"in phase", 0.0, 1.0},
                          {"quarter period", M_PI / 2, 0.0},
                          {"opposite", M_PI, -1.0},
                          {"60 degrees", M_PI / 3, 0.5}};
    for (const Case& c : cases) {
        const auto b = sine(n, 3000, 96.0, c.phase);
        const auto pf = CReadouts::PowerFactor(a.data(), b.data(), n, ra, CReadouts::Rms(b.data(), n));
        ASSERT_TRUE(pf.has_value()) << c.name;
        EXPECT_NEAR(*pf, c.expected, 0.001) << c.name;
    }
    // Rounded to three decimals: 0.99951 gives 1.000, and a small negative value keeps its sign as
    // -0.000.
    EXPECT_EQ(CReadouts::PowerFactorText(0.99951), " 功率系数 1.000");
    EXPECT_EQ(CReadouts::PowerFactorText(-0.0004), " 功率系数 -0.000");
}

TEST(Readouts, PowerFactorOfSilentChannelIsUndefined)
{
    const std::vector<int32_t> a(100, 0), b(100, 5);
    // An RMS of 0 or a block of length 0 leaves the factor undefined, and an undefined factor
    // prints as 0.000.
    EXPECT_FALSE(CReadouts::PowerFactor(a.data(), b.data(), 100, 0.0, 5.0).has_value());
    EXPECT_FALSE(CReadouts::PowerFactor(a.data(), b.data(), 0, 1.0, 5.0).has_value());
    EXPECT_EQ(CReadouts::PowerFactorText(std::nullopt), " 功率系数 0.000");
}

} // namespace
