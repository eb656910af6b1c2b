/*
 * Pins down CTrigger's two steps for a steady display. FindOffset picks where a block should start
 * for the chosen edge and level. CopyShifted moves the block left by that offset and fills the
 * tail with zeros. The parameterised table names each case after its first field.
 */
#include "instrument/scope/engine/CTrigger.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using scope::CTrigger;

namespace {

struct TriggerCase {
    const char* name;
    std::vector<int32_t> samples;
    int mode;
    int32_t level;
    int expected;
};

class TriggerSearch : public testing::TestWithParam<TriggerCase>
{
};

TEST_P(TriggerSearch, FindsTheStatedOffset)
{
    const TriggerCase& c = GetParam();
    EXPECT_EQ(CTrigger::FindOffset(c.samples.data(), int(c.samples.size()), c.mode, c.level), c.expected);
}

// The rows imply the rule: rising takes the first i with x[i] < level, x[i+1] ≥ level and x[i+2] >
// level, and falling mirrors it. With no such i the result is n − 2, and None or an unknown mode
// gives 0. Example: {-1, 0, 0, 1} has no third sample above 0, so the result is 4 − 2 = 2.
INSTANTIATE_TEST_SUITE_P(
    Table, TriggerSearch,
    testing::Values(
        TriggerCase{"RisingThroughZero", {-2, -1, 0, 1, 2}, CTrigger::Rising, 0, 1},
        TriggerCase{"RisingTakesTheFirstEdge", {-1, 1, 2, -1, 1, 2}, CTrigger::Rising, 0, 0},
        TriggerCase{"RisingNeedsThirdSampleAbove", {-1, 0, 0, 1}, CTrigger::Rising, 0, 2},
        TriggerCase{"RisingNoCrossingGivesNMinus2", {1, 2, 3, 4, 5}, CTrigger::Rising, 0, 3},
        TriggerCase{"RisingAtLevel", {0, 50, 99, 100, 101, 200}, CTrigger::Rising, 100, 2},
        TriggerCase{"RisingIgnoresFallingEdge", {2, 1, 0, -1, -2, -1, 0, 1}, CTrigger::Rising, 0, 5},
        TriggerCase{"FallingThroughZero", {2, 1, 0, -1}, CTrigger::Falling, 0, 1},
        TriggerCase{"FallingEqualityOnlyInMiddle", {1, 0, 0, -1}, CTrigger::Falling, 0, 2},
        TriggerCase{"FallingFirstSampleMustBeAbove", {0, 0, -1, -2}, CTrigger::Falling, 0, 2},
        TriggerCase{"FallingNegativeLevel", {0, -90, -100, -120, -130}, CTrigger::Falling, -100, 1},
        TriggerCase{"NoneIsZero", {-1, 0, 1, 2}, CTrigger::None, 0, 0},
        TriggerCase{"UnknownModeIsNone", {-1, 0, 1, 2}, 7, 0, 0},
        TriggerCase{"TwoSamplesGiveZero", {-1, 1}, CTrigger::Rising, 0, 0},
        TriggerCase{"ThreeSamplesWithEdge", {-1, 0, 1}, CTrigger::Rising, 0, 0},
        TriggerCase{"ThreeSamplesNoEdge", {1, 1, 1}, CTrigger::Falling, 0, 1}),
    [](const testing::TestParamInfo<TriggerCase>& info) { return std::string(info.param.name); });

TEST(TriggerSearch, RisingEdgeOnSineStartsAtLastSampleBelowZero)
{
    std::vector<int32_t> x(1000);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = int32_t(std::lround(10000 * std::sin(2 * M_PI * (double(i) + 37.5) / 200.0)));
    const int offset = CTrigger::FindOffset(x.data(), int(x.size()), CTrigger::Rising, 0);
    EXPECT_LT(x[offset], 0);
    EXPECT_GE(x[offset + 1], 0);
    // No crossing pair may come before the one found.
    for (int i = 1; i < offset; ++i)
        EXPECT_FALSE(x[i - 1] < 0 && x[i] >= 0) << "an earlier crossing at " << i;
}

TEST(TriggerShift, CopiesTailAndFillsZeros)
{
    const std::vector<int32_t> x{1, 2, 3, 4, 5};
    struct Case {
        int offset;
        std::vector<int32_t> expected;
    };
    const Case cases[] = {{0, {1, 2, 3, 4, 5}},
                          {2, {3, 4, 5, 0, 0}},
                          {3, {4, 5, 0, 0, 0}},
                          {5, {0, 0, 0, 0, 0}},
                          {9, {0, 0, 0, 0, 0}}};
    for (const Case& c : cases) {
        // Filled with -7 so any cell that CopyShifted leaves untouched shows up. An offset of 5 or
        // more, even 9, gives all zeros.
        std::vector<int32_t> display(5, -7);
        CTrigger::CopyShifted(x.data(), 5, c.offset, display.data());
        EXPECT_EQ(display, c.expected) << "offset " << c.offset;
    }
}

} // namespace
