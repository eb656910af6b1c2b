/*
 * Checks the scope range helpers against worked numbers. timeIndexFor picks a time-base index from
 * a record length and a division count. setTimeBase applies that index to a PlotXAxis and sizes a
 * marker inside a track. The zoom, pan, division, drag and cursor helpers then move the window,
 * keeping it inside the record and moving the marker with it. The Record fixture gives those tests
 * a 60 s record on a track from x 100 to 900. The volts tests walk the step ladder of a PlotAxis
 * and the limits of its shifts.
 */
#include "plot/PlotTables.h"
#include "plot/ScopeRanges.h"

#include <gtest/gtest.h>

using namespace plot;

namespace {

// Time values are in nanoseconds, so one second is 1e9.
constexpr std::int64_t kSecond = 1000000000LL;

TEST(TimeBase, IndexIsThePowerOfTenNotAbovePerDivision)
{
    struct Case {
        std::int64_t total;
        int index;
    };
    // Index 3k stands for 10^k ns per division. For example, 99 ns over 10 divisions is 9.9 ns per
    // division, giving index 0, while 100 ns gives 10 ns and index 3. The first row's 92.9 ms
    // gives 9.3 ms per division, hence 1 ms and index 18.
    const Case cases[] = {
        {(1000000000LL / 44100) * 4096, 18},        // 4096 samples at 44100 Hz: 1 ms per division
        {(32768 / 4) * (1000000000LL / 48000), 21}, // 170.7 ms: 10 ms per division
        {99, 0},
        {100, 3},
        {9999, 6},
        {10000, 9},
        {10 * kSecond, 27},
        {20 * kSecond, 28},
        {60 * kSecond, 29},
        {100 * kSecond, 31},
    };
    // The record length goes into the failure message so that a failing row names itself.
    for (const Case& c : cases)
        EXPECT_EQ(scope::timeIndexFor(c.total, 10), c.index) << c.total;
}

class Record : public ::testing::Test
{
protected:
    // Every Record test starts from a 60 s record shown over 10 divisions; the assertion stops the
    // test if setting it fails.
    void SetUp() override { ASSERT_TRUE(scope::setTimeBase(x, 60 * kSecond, 10, track, marker)); }
    PlotXAxis x;
    // The marker sits 2 pixels inside each end of this track, so 900 − 100 − 4 leaves 796 pixels
    // to stand for the whole record.
    PlotRect track{100, 50, 900, 70};
    PlotRect marker;
};

TEST_F(Record, SetTimeBaseResetsTheWindowAndSizesTheMarker)
{
    EXPECT_EQ(x.viewStart, 0);
    EXPECT_EQ(x.setMinimum, 0);
    EXPECT_EQ(x.setMaximum, 60 * kSecond);
    // 60 s over 10 divisions is 6 s each. Index 29 stands for 5 s per division, 50 s in all, which
    // is why the marker covers 50/60 of its 796 pixels.
    EXPECT_EQ(x.zoom, 29);
    EXPECT_EQ(marker.left, 102);
    EXPECT_EQ(marker.width(), 796 * 50 / 60); // 50 s of 60 visible
}

TEST(TimeBase, TotalOfZeroOrLessChangesNothing)
{
    PlotXAxis x;
    PlotRect marker{1, 2, 3, 4};
    const PlotRect before = marker;
    // A total of zero or less returns false and leaves both the axis and the marker as they were;
    // zoom 9 is what a default-constructed PlotXAxis holds.
    EXPECT_FALSE(scope::setTimeBase(x, 0, 10, PlotRect{0, 0, 100, 10}, marker));
    EXPECT_FALSE(scope::setTimeBase(x, -5, 10, PlotRect{0, 0, 100, 10}, marker));
    EXPECT_EQ(x.zoom, 9);
    EXPECT_EQ(marker, before);
}

TEST_F(Record, ZoomOutAtTheEndMovesTheWindowLeft)
{
    x.zoom = 27; // 10 s visible
    x.viewStart = 50 * kSecond;
    // Doubling 10 s to 20 s from 50 s would end at 70 s, past the 60 s record, so the start is
    // expected at 40 s, where the window ends exactly at the record's end.
    ASSERT_TRUE(scope::zoomTimeOut(x, 10, track, marker));
    EXPECT_EQ(x.zoom, 28);
    EXPECT_EQ(x.viewStart, 40 * kSecond);
    EXPECT_LE(x.viewStart + scope::visibleSpan(x, 10), x.setMaximum);
}

TEST_F(Record, ZoomOutNearTheStartGoesBackToZero)
{
    x.zoom = 28; // 20 s visible
    x.viewStart = 30 * kSecond;
    // A 50 s window cannot start at 30 s without running past 60 s; the test expects the start to
    // land at zero.
    ASSERT_TRUE(scope::zoomTimeOut(x, 10, track, marker)); // 50 s window
    EXPECT_EQ(x.viewStart, 0);
}

TEST(TimeBase, ZoomOutRefusedWhenTheWindowWouldExceedTheRecord)
{
    PlotXAxis x;
    PlotRect marker;
    // 4096 samples at 44100 Hz last about 92.9 ms, which gives index 18, 1 ms per division.
    scope::setTimeBase(x, (1000000000LL / 44100) * 4096, 10, PlotRect{}, marker); // 1 ms/div, 92.9 ms
    ASSERT_TRUE(scope::zoomTimeOut(x, 10, PlotRect{}, marker));
    ASSERT_TRUE(scope::zoomTimeOut(x, 10, PlotRect{}, marker));
    EXPECT_EQ(x.zoom, 20); // 5 ms/div: 50 ms
    // Index 21 would be 10 ms per division, a 100 ms window longer than the 92.9 ms record, so the
    // zoom is refused and the index stays at 20.
    EXPECT_FALSE(scope::zoomTimeOut(x, 10, PlotRect{}, marker));
    EXPECT_EQ(x.zoom, 20);
}

TEST(TimeBase, LaddersHoldAtTheirEnds)
{
    PlotXAxis x;
    PlotRect marker;
    // Index 0 is the bottom end of the ladder and 34 its top end. The huge setMaximum makes sure
    // that only the ladder's end, not the record length, blocks the zoom out.
    x.zoom = 0;
    EXPECT_FALSE(scope::zoomTimeIn(x, 10, PlotRect{}, marker));
    EXPECT_EQ(x.zoom, 0);
    x.setMaximum = 1000000 * kSecond;
    x.zoom = 34;
    EXPECT_FALSE(scope::zoomTimeOut(x, 10, PlotRect{}, marker));
    EXPECT_EQ(x.zoom, 34);
}

TEST_F(Record, PansStopAtBothEndsAndMoveTheMarker)
{
    x.zoom = 27; // 10 s over 800 pixels: 12.5 ms per pixel
    // Pan distances are pixels of an 800 pixel plot width: 400 pixels at 12.5 ms each is 5 s, and
    // the marker moves 5/60 of its 796 pixels. At the start a left pan returns false.
    EXPECT_FALSE(scope::panTimeLeft(x, 1, 10, 800, track, marker));
    ASSERT_TRUE(scope::panTimeRight(x, 400, 10, 800, track, marker));
    EXPECT_EQ(x.viewStart, 5 * kSecond);
    EXPECT_EQ(marker.left, 102 + 796 * 5 / 60);
    x.viewStart = 50 * kSecond;
    // At 50 s the 10 s window already ends at the record's end, so a right pan is refused; a plot
    // width of zero refuses a pan as well.
    EXPECT_FALSE(scope::panTimeRight(x, 1, 10, 800, track, marker));
    EXPECT_TRUE(scope::panTimeLeft(x, 1, 10, 800, track, marker));
    EXPECT_FALSE(scope::panTimeLeft(x, 1, 10, 0, track, marker));
}

TEST_F(Record, DivisionMovesGoOneDivisionAndStopAtTheEnds)
{
    x.zoom = 27; // 1 s per division, 10 s of the 60 s shown
    // A move past either end stops at that end and still counts as moved, as with 49.5 s plus one
    // division stopping at 50 s. Only a call that cannot move at all returns false.
    const struct {
        const char* name;
        std::int64_t from;
        int steps;
        bool moved;
        std::int64_t to;
    } cases[] = {
        {"one right", 0, 1, true, kSecond},
        {"three right", 2 * kSecond, 3, true, 5 * kSecond},
        {"one left", 7 * kSecond, -1, true, 6 * kSecond},
        {"right up to the end", 49 * kSecond + kSecond / 2, 1, true, 50 * kSecond},
        {"right at the end", 50 * kSecond, 1, false, 50 * kSecond},
        {"left down to the start", 2 * kSecond / 5, -1, true, 0},
        {"left at the start", 0, -1, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        x.viewStart = c.from;
        EXPECT_EQ(scope::panTimeDivisions(x, c.steps, 10, track, marker), c.moved);
        EXPECT_EQ(x.viewStart, c.to);
    }
    x.viewStart = 0;
    ASSERT_TRUE(scope::panTimeDivisions(x, 6, 10, track, marker));
    EXPECT_EQ(marker.left, 102 + 796 * 6 / 60); // 6 s of 60 along the 796 pixels of the track
}

TEST_F(Record, MarkerDragMovesInProportionToTheRecord)
{
    x.zoom = 27; // 10 s of the 60 s shown; the marker's full width is 900 − 100 − 4 = 796 pixels
    // Each pixel of the drag stands for 60 s / 796 of the record, counted from the start the
    // window had at the press, so 398 pixels is 30 s. The whole strip would be 60 s but is held at
    // 50 s, the last start that keeps 10 s inside the record. EXPECT_NEAR allows one nanosecond of
    // rounding.
    const struct {
        const char* name;
        std::int64_t atPress;
        int dx;
        std::int64_t to;
    } cases[] = {
        {"half the strip", 0, 398, 30 * kSecond},
        {"a tenth back", 30 * kSecond, -80, 30 * kSecond - 60 * kSecond * 80 / 796},
        {"the whole strip", 0, 796, 50 * kSecond},
        {"past the start", 5 * kSecond, -400, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        x.viewStart = c.atPress;
        EXPECT_TRUE(scope::dragMarker(x, c.atPress, c.dx, 10, track, marker));
        EXPECT_NEAR(double(x.viewStart), double(c.to), 1.0);
    }
    // An empty track returns false even for a drag that could move.
    EXPECT_FALSE(scope::dragMarker(x, 0, -5, 10, track, marker)); // already at the start
    EXPECT_FALSE(scope::dragMarker(x, 0, 5, 10, PlotRect{}, marker));
}

TEST_F(Record, ZoomToCursorsCentresTheSelectionInsideTheRecord)
{
    x.zoom = 27; // 10 s on 800 pixels from x = 100
    x.viewStart = 20 * kSecond;
    // 200 pixels = 2.5 s starting 2.5 s into the window: index of 500 ms per division.
    ASSERT_TRUE(scope::zoomTimeToCursors(x, 300, 500, 100, 800, 10, track, marker));
    // The selection's middle is 20 + 2.5 + 1.25 = 23.75 s. A 5 s window centred on it starts at
    // 21.25 s, as the sum below spells out.
    EXPECT_EQ(x.zoom, 26);
    EXPECT_EQ(x.viewStart, 20 * kSecond + 2500000000LL + 1250000000LL - 2500000000LL);
    // A selection at the very start stays inside the record.
    x.zoom = 27;
    x.viewStart = 0;
    // Cursors at 100 and 101 pick one pixel at the window's start. A window centred there would
    // begin before zero, so the start must be held at or above 0.
    ASSERT_TRUE(scope::zoomTimeToCursors(x, 100, 101, 100, 800, 10, track, marker));
    EXPECT_GE(x.viewStart, 0);
}

TEST_F(Record, ZoomToCursorsAtOnePlaceIsAZoomIn)
{
    // With both cursors on one pixel, the time base goes one step in, from the fixture's index 29
    // to 28.
    ASSERT_TRUE(scope::zoomTimeToCursors(x, 300, 300, 100, 800, 10, track, marker));
    EXPECT_EQ(x.zoom, 28);
}

TEST_F(Record, FractionsOfLongRecordsDoNotOverflow)
{
    x.zoom = 30; // 10 s per division: 100 s visible
    x.viewStart = 30 * kSecond;
    // recordFractions returns integer fractions of the record: visible is 100 s over 60 s = 1.6667
    // in units of 1e-8, and start is 30/60 in units of 1e-9.
    const scope::RecordFractions f = scope::recordFractions(x, 10);
    EXPECT_EQ(f.visible, 166666666); // 100 / 60 in units of 1e-8
    EXPECT_EQ(f.start, 500000000);   // 0.5 in units of 1e-9
    x.zoom = 27;
    x.viewStart = 59 * kSecond;
    // 59 s of 60 is 0.98333…, truncated to 983333333.
    EXPECT_EQ(scope::recordFractions(x, 10).start, 983333333);
    // A default axis gives a visible fraction of 0.
    EXPECT_EQ(scope::recordFractions(PlotXAxis{}, 10).visible, 0);
}

TEST(Volts, ZoomInFromOneHundredMillivolts)
{
    PlotAxis axis; // 100 mV/div, -500..500
    // Each zoom in takes one step down 50, 20, 10, 5, 2, 1 mV per division, and the range becomes
    // ±5 divisions of that step; for example, index 5 at 50 mV gives −250..250.
    const std::int64_t expected[][3] = {{5, -250, 250}, {4, -100, 100}, {3, -50, 50},
                                        {2, -25, 25},   {1, -10, 10},   {0, -5, 5}};
    for (const auto& e : expected) {
        ASSERT_TRUE(scope::zoomVoltsIn(axis));
        EXPECT_EQ(axis.stepIndex, e[0]);
        EXPECT_EQ(axis.minimum, e[1]);
        EXPECT_EQ(axis.maximum, e[2]);
    }
    // At index 0 a zoom in is refused and the range stays ±5.
    EXPECT_FALSE(scope::zoomVoltsIn(axis));
    EXPECT_EQ(axis.stepIndex, 0);
    EXPECT_EQ(axis.minimum, -5);
}

TEST(Volts, ZoomOutHoldsAtTwoHundredVolts)
{
    PlotAxis axis;
    // Zoom out is repeated until refused. The top index 16 is 200 V per division, so ±5 divisions
    // is ±1000000 mV.
    while (scope::zoomVoltsOut(axis)) {
    }
    EXPECT_EQ(axis.stepIndex, 16);
    EXPECT_EQ(axis.minimum, -1000000);
    EXPECT_EQ(axis.maximum, 1000000);
}

TEST(Volts, ShiftStopsAtTenThousandVolts)
{
    PlotAxis axis;
    axis.stepIndex = 16; // 200 V per division
    axis.minimum = -1000000;
    axis.maximum = 1000000;
    // Each shift moves the range by one 200 V division, 200000 mV. That makes 45 shifts to raise
    // the maximum from 1000000 to the 10000000 mV limit, and the same limit holds downward.
    int steps = 0;
    while (scope::shiftTraceDown(axis))
        ++steps;
    EXPECT_EQ(steps, 45);
    EXPECT_EQ(axis.maximum, 10000000);
    while (scope::shiftTraceUp(axis)) {
    }
    EXPECT_EQ(axis.minimum, -10000000);
}

} // namespace
