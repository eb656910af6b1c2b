/*
 * Checks the helpers that set and move axis bounds. setYRange picks a kStepTable index and a
 * rounded minimum so that ten whole divisions cover the data. setXRange rounds the range, keeps
 * the raw values and resets the view. The zoom and move helpers change stepIndex, zoom and
 * viewStart within their limits. Every helper edits the axis it is given in place, so the zoom and
 * move tests start from an axis that setXRange or the PlotAxis defaults left.
 */
#include "plot/PlotRanges.h"
#include "plot/PlotTables.h"

#include <gtest/gtest.h>

using namespace plot;

namespace {

// One setYRange input with its rounding flag, and the step index and bounds it must give.
struct YRangeCase {
    std::int64_t a, b;
    bool twoDigits;
    int stepIndex;
    std::int64_t minimum, maximum;
};

// Lets gtest name each parameter by its range and rule instead of printing raw bytes.
void PrintTo(const YRangeCase& c, std::ostream* os)
{
    *os << c.a << ".." << c.b << (c.twoDigits ? " two digits" : " instrument");
}

class YRange : public ::testing::TestWithParam<YRangeCase>
{
};

// Apart from the expected values, every case must span exactly ten steps of the chosen index.
TEST_P(YRange, ChoosesStepAndBounds)
{
    const YRangeCase c = GetParam();
    PlotAxis axis;
    ranges::setYRange(axis, c.a, c.b, 10, c.twoDigits);
    EXPECT_EQ(axis.stepIndex, c.stepIndex);
    EXPECT_EQ(axis.minimum, c.minimum);
    EXPECT_EQ(axis.maximum, c.maximum);
    EXPECT_EQ(axis.maximum - axis.minimum, 10 * kStepTable[axis.stepIndex]);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, YRange,
    ::testing::Values(YRangeCase{0, 100, false, 3, 0, 100}, YRangeCase{0, 100, true, 3, 0, 100},
                      YRangeCase{-37, 100, false, 4, -40, 160}, YRangeCase{-37, 100, true, 4, -40, 160},
                      // The rule may cut off the top of the data.
                      YRangeCase{15, 115, false, 3, 0, 100}, YRangeCase{15, 115, true, 3, 0, 100},
                      YRangeCase{-1234, 5000, false, 9, -2000, 8000},
                      YRangeCase{-15000, 0, false, 10, -18000, 2000},
                      // An empty or inverted range still gives a valid axis.
                      YRangeCase{7, 7, false, 0, 7, 17}, YRangeCase{50, 10, true, 0, 50, 60},
                      // Spans wider than 32 bits do not overflow.
                      YRangeCase{-2000000000, 2000000000, false, 26, -2000000000, 3000000000}));

struct RoundCase {
    std::int64_t a, rounded;
};

// Keeps two significant digits and rounds away from zero: 15 gives 16, -37 gives -38, 250 gives
// 260, 99999 gives 100000. 5 goes to 10 but -7 stays, and exact values such as 300 are kept.
TEST(RoundMinimum, TwoSignificantDigitsAwayFromZero)
{
    const RoundCase cases[] = {{5, 10},
                               {10, 10},
                               {0, 0},
                               {-7, -7},
                               {15, 16},
                               {-37, -38},
                               {250, 260},
                               {300, 300},
                               {-1234, -1300},
                               {99999, 100000},
                               {2000000001LL, 2100000000LL},
                               {-1500000000LL, -1600000000LL}};
    for (const RoundCase& c : cases)
        EXPECT_EQ(ranges::roundMinimumTwoDigits(c.a), c.rounded) << c.a;
}

// Positive minima are left as they are, and negative ones are rounded by size: -37 gives -38 and
// -1234 gives -1300, while -12345 gives -13000. Round values such as -5000 and -20000 stay.
TEST(RoundMinimum, InstrumentRoundsOnlyNegativeMinimaInTiers)
{
    const RoundCase cases[] = {{-5, -5},         {-37, -38},     {-40, -40},      {-250, -260},
                               {-300, -300},     {-1234, -1300}, {-5000, -5000},  {-12345, -13000},
                               {-20000, -20000}, {50, 50},       {123456, 123456}};
    for (const RoundCase& c : cases)
        EXPECT_EQ(ranges::roundMinimumInstrument(c.a), c.rounded) << c.a;
}

// Apart from the rounded bounds, each case keeps the raw arguments in setMinimum and setMaximum,
// moves viewStart to the raw minimum (999 is overwritten) and sets zoom back to 1.
TEST(XRange, RoundsOutwardToTensAndResetsView)
{
    struct Case {
        std::int64_t a, b, minimum, maximum;
    };
    const Case cases[] = {{0, 22050, 0, 22050},
                          {-37, 37, -40, 40},
                          {-30, 30, -30, 30},
                          {5, 4096, 10, 4100},
                          {-40, -37, -40, -20}};
    for (const Case& c : cases) {
        PlotXAxis x;
        x.viewStart = 999;
        ranges::setXRange(x, c.a, c.b);
        EXPECT_EQ(x.minimum, c.minimum) << c.a;
        EXPECT_EQ(x.maximum, c.maximum) << c.b;
        EXPECT_EQ(x.setMinimum, c.a);
        EXPECT_EQ(x.setMaximum, c.b);
        EXPECT_EQ(x.viewStart, c.a);
        EXPECT_EQ(x.zoom, 1);
    }
}

TEST(PoleZeroExtent, RadiusIsAtLeastTheDivisorAndAMultipleOfHalfOfIt)
{
    struct Case {
        std::int64_t a, b;
        int divisor;
        std::int64_t radius;
    };
    const Case cases[] = {{0, 0, 1000000, 1000000},
                          {0, 0, 1, 1},
                          {1300000, 200000, 1000000, 1500000},
                          {200000, 1300000, 1000000, 1500000},
                          {1500000, 0, 1000000, 1500000},
                          {3, 2, 1, 3},
                          {0, 0, 0, 1}};
    for (const Case& c : cases) {
        PlotAxis axis;
        axis.divisor = c.divisor;
        ranges::setPoleZeroExtent(axis, c.a, c.b);
        EXPECT_EQ(axis.maximum, c.radius) << c.a << " " << c.b << " " << c.divisor;
    }
}

// The phase axis is centred on zero with ten divisions of 100.
TEST(PhaseRange, StepOneHundredFromMinusFiveHundred)
{
    PlotAxis axis;
    ranges::setPhaseRange(axis, 10);
    EXPECT_EQ(kStepTable[axis.stepIndex], 100);
    EXPECT_EQ(axis.minimum, -500);
    EXPECT_EQ(axis.maximum, 500);
}

// Every zoom test starts on a 0..1000 axis at zoom 1.
class HorizontalZoom : public ::testing::Test
{
protected:
    void SetUp() override { ranges::setXRange(x, 0, 1000); }
    PlotXAxis x;
};

// Each step doubles the zoom. At 32, 1000/32/2 = 15 still allows another step, and at 64 the half
// span is 7, so six steps succeed.
TEST_F(HorizontalZoom, InStopsWhenHalfTheVisibleSpanFallsUnderEleven)
{
    int steps = 0;
    while (ranges::zoomXIn(x))
        ++steps;
    EXPECT_EQ(x.zoom, 64); // 1000 / 64 / 2 = 7 < 11
    EXPECT_EQ(steps, 6);
}

// Zooming out from 2 keeps the moved viewStart. Zooming out at zoom 1 sets viewStart back to 0,
// and a zoom of 0 is set back to 1.
TEST_F(HorizontalZoom, OutAtOneReturnsToTheStartOfTheRange)
{
    ranges::zoomXIn(x);
    ASSERT_TRUE(ranges::moveXRight(x, 100, 800));
    EXPECT_GT(x.viewStart, 0);
    ranges::zoomXOut(x);
    EXPECT_EQ(x.zoom, 1);
    EXPECT_GT(x.viewStart, 0);
    ranges::zoomXOut(x);
    EXPECT_EQ(x.zoom, 1);
    EXPECT_EQ(x.viewStart, 0);
    x.zoom = 0;
    ranges::zoomXOut(x);
    EXPECT_EQ(x.zoom, 1);
}

// The cursor arguments may come in either order.
TEST_F(HorizontalZoom, ToCursorsCentresTheSelectionAndASecondZoomChangesNothing)
{
    // Plot from 100 to 900: cursors at 300 and 400 select 250..375.
    ASSERT_TRUE(ranges::zoomXToCursors(x, 400, 300, 100, 800));
    EXPECT_EQ(x.zoom, 8); // 1000 / 125 = 8: doubles while 8 >= 2z
    EXPECT_EQ(x.viewStart, 250);
    const PlotXAxis before = x;
    // Cursors at both plot edges cover exactly the present view, so the second zoom leaves zoom
    // and view as they were.
    ASSERT_TRUE(ranges::zoomXToCursors(x, 900, 100, 100, 800));
    EXPECT_EQ(x.zoom, before.zoom);
    EXPECT_EQ(x.viewStart, before.viewStart);
}

// Both cursors on one column select nothing, so the call acts as a single zoom in: zoom 2 with the
// view still at 0.
TEST_F(HorizontalZoom, ToCursorsAtOnePlaceIsAZoomIn)
{
    ASSERT_TRUE(ranges::zoomXToCursors(x, 300, 300, 100, 800));
    EXPECT_EQ(x.zoom, 2);
    EXPECT_EQ(x.viewStart, 0);
}

// At zoom 1 the whole range is shown, so no move is possible. After one zoom in the view can go
// right until it reaches 1000 − 500 = 500.
TEST_F(HorizontalZoom, MovesStopAtTheEndsOfTheRange)
{
    EXPECT_FALSE(ranges::moveXLeft(x, 1, 800));
    EXPECT_FALSE(ranges::moveXRight(x, 1, 800));  // the whole range is shown
    ranges::zoomXIn(x);                           // 500 visible
    EXPECT_TRUE(ranges::moveXRight(x, 400, 800)); // step (1000 * 400 / 2) / 800 = 250
    EXPECT_EQ(x.viewStart, 250);
    EXPECT_TRUE(ranges::moveXRight(x, 400, 800));
    EXPECT_EQ(x.viewStart, 500);
    EXPECT_FALSE(ranges::moveXRight(x, 2, 800));
    // A 2 px move is 500*2/800 = 1 unit, so the view goes back to 499.
    EXPECT_TRUE(ranges::moveXLeft(x, 2, 800));
    EXPECT_EQ(x.viewStart, 499);
    EXPECT_FALSE(ranges::moveXLeft(x, 1, 0)); // no plot width: nothing to divide by
}

// Each zoom changes stepIndex by one and keeps the axis centred, down to index 0. Zooming out goes
// up to index 24 under the curve limit and index 15 under the pole-zero limit.
TEST(VerticalZoom, FollowsTheStepTableWithinItsLimits)
{
    PlotAxis axis; // -500..500, index 6
    ASSERT_TRUE(ranges::zoomYIn(axis));
    EXPECT_EQ(axis.stepIndex, 5);
    EXPECT_EQ(axis.minimum, -250);
    EXPECT_EQ(axis.maximum, 250);
    ASSERT_TRUE(ranges::zoomYOut(axis, ranges::kCurveZoomLimit));
    EXPECT_EQ(axis.minimum, -500);
    EXPECT_EQ(axis.maximum, 500);
    while (ranges::zoomYIn(axis)) {
    }
    EXPECT_EQ(axis.stepIndex, 0);
    while (ranges::zoomYOut(axis, ranges::kCurveZoomLimit)) {
    }
    EXPECT_EQ(axis.stepIndex, 24);
    EXPECT_EQ(axis.maximum, 500000000); // no overflow on the way
    PlotAxis pz;
    while (ranges::zoomYOut(pz, ranges::kPoleZeroZoomLimit)) {
    }
    EXPECT_EQ(pz.stepIndex, 15);
}

// moveYUp lowers both bounds by one division (100 at the default step) and moveYDown raises them.
// Each move is refused once the bound it pushes further is at 200000000001.
TEST(VerticalMove, OneDivisionUntilTheLimits)
{
    PlotAxis axis;
    ASSERT_TRUE(ranges::moveYUp(axis));
    EXPECT_EQ(axis.minimum, -600);
    EXPECT_EQ(axis.maximum, 400);
    ASSERT_TRUE(ranges::moveYDown(axis));
    ASSERT_TRUE(ranges::moveYDown(axis));
    EXPECT_EQ(axis.minimum, -400);
    axis.maximum = 200000000001LL;
    EXPECT_FALSE(ranges::moveYDown(axis));
    axis.minimum = -200000000001LL;
    EXPECT_FALSE(ranges::moveYUp(axis));
}

} // namespace
