/*
 * Checks how sample series become plot pixels. It covers value-to-row scaling with clamping, the
 * choice of samples that the curve, live and record windows cover, line segments built from a
 * window, a per-column reduction of those segments, and the pole-zero helpers that sort, pick and
 * place points. curveWindow reads the axis that ranges::setXRange leaves behind, so most tests set
 * the range first. Segment lists are judged either by count and endpoints, or by rendering the
 * full and reduced lists and comparing the images pixel for pixel.
 */
#include "plot/CurveMapping.h"
#include "plot/PlotRanges.h"
#include "plot/PlotTables.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <random>

using namespace plot;

namespace {

// Shared plot rectangle given as left, top, right, bottom. Rows grow downward, so the largest
// value lands on row 50 and the smallest on row 450, while columns run from 100 to 900.
const PlotRect kPlot{100, 50, 900, 450}; // 800 x 400

TEST(ValueMap, ScalesAndClampsToThePlot)
{
    // The span -500..500 covers 400 rows, so 0 lands on the middle row 250. Values past either
    // end, even the most negative int32, stay on the edge rows.
    const mapping::ValueMap map(kPlot, -500, 500, 1.0);
    EXPECT_EQ(map.row(-500), 450);
    EXPECT_EQ(map.row(0), 250);
    EXPECT_EQ(map.row(500), 50);
    EXPECT_EQ(map.row(100000), 50);
    EXPECT_EQ(map.row(-100000), 450);
    EXPECT_EQ(map.row(std::numeric_limits<std::int32_t>::min()), 450);
    // A scale of 0.5 halves the value before mapping, so 1000 maps like 500, to the top row 50.
    const mapping::ValueMap scaled(kPlot, -500, 500, 0.5);
    EXPECT_EQ(scaled.row(1000), 50);
    const mapping::ValueMap empty(kPlot, 7, 7, 1.0); // an empty span does not divide by zero
    EXPECT_EQ(empty.row(7), 450);
}

// No window comes back for an axis whose range was never set, for a plot of zero width, or for a
// single sample. Two samples are the fewest that give a window.
TEST(CurveWindow, NeverSetRangeDrawsNothing)
{
    PlotXAxis x;
    EXPECT_FALSE(mapping::curveWindow(x, 100, kPlot));
    ranges::setXRange(x, 0, 100);
    EXPECT_FALSE(mapping::curveWindow(x, 100, PlotRect{100, 50, 100, 450}));
    EXPECT_FALSE(mapping::curveWindow(x, 1, kPlot));
    EXPECT_TRUE(mapping::curveWindow(x, 2, kPlot));
}

TEST(CurveWindow, ShortSeriesSpreadsOverTheWholePlot)
{
    // A 63-point impulse response on an 800-pixel plot: every point is drawn.
    PlotXAxis x;
    ranges::setXRange(x, 0, 63); // rounded to 0..70
    const auto w = mapping::curveWindow(x, 63, kPlot);
    ASSERT_TRUE(w);
    std::vector<std::int32_t> values(63, 0);
    std::vector<QLine> segments;
    // 63 points give 62 segments. The last point sits at 62 of the 70 units of the rounded axis,
    // so its column is 100 + 800*62/70 = 808.
    mapping::buildSegments(values.data(), *w, mapping::ValueMap(kPlot, -500, 500, 1.0), false, segments);
    ASSERT_EQ(segments.size(), 62u);
    EXPECT_EQ(segments.front().x1(), 100);
    EXPECT_NEAR(segments.back().x2(), 100 + 800 * 62 / 70, 1);
}

// Zoom 4 on 0..1000 shows 250 units, which are 500 of the 2000 samples. viewStart 500 selects
// sample 1000, and 800 px / 500 samples gives 1.6 px per sample. Column 500 is 400 px into the
// plot, which is 250 samples past the first, so it reads sample 1250.
TEST(CurveWindow, ZoomAndViewStartSelectTheFirstSample)
{
    PlotXAxis x;
    ranges::setXRange(x, 0, 1000);
    x.zoom = 4;
    x.viewStart = 500;
    const auto w = mapping::curveWindow(x, 2000, kPlot);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->first, 1000);
    EXPECT_DOUBLE_EQ(w->pixelsPerSample, 800.0 / 500.0);
    EXPECT_EQ(w->sampleAt(100 + 400, 100), 1250);
}

TEST(LiveWindow, VisibleSamplesFollowTheTimeBase)
{
    PlotXAxis x;
    x.setMaximum = 100000000; // 100 ms of 4000 samples
    x.zoom = 18;              // 1 ms: 10 ms visible = 400 samples
    x.viewStart = 50000000;
    // viewStart 5e7 is halfway along 1e8, which is sample 2000 of 4000. The 400 visible samples
    // spread over 800 px give 2 px each.
    const auto w = mapping::liveWindow(x, 4000, 10, kPlot);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->first, 2000); // the sample at the view start
    EXPECT_DOUBLE_EQ(w->pixelsPerSample, 2.0);
    EXPECT_EQ(w->endIndex, 3999);
    EXPECT_FALSE(mapping::liveWindow(PlotXAxis{}, 4000, 10, kPlot)); // no time base yet
}

// The given count of valid samples fills the plot width, so the last column, 899, reads sample
// 399. A count of 0 gives no window.
TEST(RecordWindow, ValidSamplesFillThePlot)
{
    const auto w = mapping::recordWindow(400, kPlot);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->sampleAt(100 + 800 - 1, 100), 399);
    EXPECT_FALSE(mapping::recordWindow(0, kPlot));
}

// With the -500..500 map, 1000 clamps to the top row and -1000 to the bottom row. The segments
// whose two ends lie on the same edge are dropped, which leaves top-to-middle and
// middle-to-bottom.
TEST(Segments, EdgeSegmentsAreLeftOut)
{
    const std::int32_t values[] = {1000, 1000, 0, -1000, -1000};
    const auto w = mapping::recordWindow(6, kPlot); // endIndex 5
    ASSERT_TRUE(w);
    std::vector<QLine> segments;
    mapping::buildSegments(values, *w, mapping::ValueMap(kPlot, -500, 500, 1.0), false, segments);
    ASSERT_EQ(segments.size(), 2u); // top-top and bottom-bottom skipped
    EXPECT_EQ(segments[0].y1(), 50);
    EXPECT_EQ(segments[1].y2(), 450);
}

// Draws cosmetic (width 0) yellow lines with square caps on a black image that holds the whole
// plot, so two segment lists can be compared pixel for pixel.
QImage render(const std::vector<QLine>& segments)
{
    QImage image(1000, 500, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    QPen pen(QColor(255, 255, 0));
    pen.setWidth(0);
    pen.setCapStyle(Qt::SquareCap);
    p.setPen(pen);
    p.drawLines(segments.data(), static_cast<int>(segments.size()));
    return image;
}

// Drawing one span per pixel column (plus the joins) must give exactly the picture of drawing every segment.
class Reduction : public ::testing::TestWithParam<int>
{
};

// The reduced list must render exactly like the full one. With more than two samples per column
// (over 1600 on 800 columns), it must also hold fewer than a quarter of the segments.
TEST_P(Reduction, GivesTheSamePictureAsEverySegment)
{
    const int count = GetParam();
    // Seeding with the count makes each case repeatable. The sine of amplitude 450 plus noise of
    // sigma 150, and the 5000 spikes every 997 samples, push values past both clamped edges.
    std::mt19937 rng(count);
    std::normal_distribution<double> noise(0.0, 150.0);
    std::vector<std::int32_t> values(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) // a sine with noise that also runs past both edges
        values[static_cast<std::size_t>(i)] =
            static_cast<std::int32_t>(450 * std::sin(i * 0.002) + noise(rng) + (i % 997 == 0 ? 5000 : 0));
    PlotXAxis x;
    ranges::setXRange(x, 0, count);
    const auto w = mapping::curveWindow(x, count, kPlot);
    ASSERT_TRUE(w);
    const mapping::ValueMap map(kPlot, -500, 500, 1.0);
    std::vector<QLine> all, reduced;
    mapping::buildSegments(values.data(), *w, map, false, all);
    mapping::buildSegments(values.data(), *w, map, true, reduced);
    if (count > 1600) {
        EXPECT_LT(reduced.size(), all.size() / 4);
    }
    EXPECT_EQ(render(all), render(reduced));
}

// Counts run from fewer samples than columns (63), through one per column (800), to many per
// column.
INSTANTIATE_TEST_SUITE_P(Counts, Reduction, ::testing::Values(63, 800, 8192, 65536),
                         ::testing::PrintToStringParamName());

// The input holds the pole and zero counts, then x, y pairs. The expected copy lists (-2, 0) in
// both groups, sets each count to 2, and orders each group by x: poles -2, 5 and zeros -2, 1. For
// x = 3 the pole at 5 is 2 away and the one at -2 is 5 away. For x = 1 they are 4 and 3 away.
TEST(PoleZero, SortedCopyHoldsRealAxisPointsInBothGroups)
{
    // Two poles and one zero: (5, 3), (-2, 0) poles, (1, -4) zero.
    const std::vector<std::int32_t> values = {2, 1, 5, 3, -2, 0, 1, -4};
    const auto sorted = mapping::sortPoleZero(values);
    const std::vector<std::int32_t> expected = {2, 2, -2, 0, 5, 3, -2, 0, 1, -4};
    EXPECT_EQ(sorted, expected);
    EXPECT_EQ(mapping::nearestPoleZero(sorted, 0, 3.0), std::make_pair(5, 3));
    EXPECT_EQ(mapping::nearestPoleZero(sorted, 0, 1.0), std::make_pair(-2, 0)); // the one before is nearer
    EXPECT_EQ(mapping::nearestPoleZero(sorted, 0, 99.0), std::make_pair(5, 3)); // none above: the last
    EXPECT_EQ(mapping::nearestPoleZero(sorted, 1, 0.0), std::make_pair(1, -4));
}

// Counts of 100 with only two pairs present are cut to what the array holds, so both pairs become
// poles and no zeros remain. A negative count gives 0. An empty input still gives the two count
// slots, but no nearest point.
TEST(PoleZero, CountsBeyondTheArrayAreClamped)
{
    const std::vector<std::int32_t> values = {100, 100, 1, 2, 3, 4};
    const auto c = mapping::poleZeroCounts(values);
    EXPECT_EQ(c.poles, 2);
    EXPECT_EQ(c.zeros, 0);
    EXPECT_EQ(mapping::poleZeroCounts({-3, 5}).poles, 0);
    EXPECT_EQ(mapping::sortPoleZero({}).size(), 2u);
    EXPECT_FALSE(mapping::nearestPoleZero({}, 0, 0.0));
}

TEST(PoleZero, PixelsAndUnitCircle)
{
    const QPoint centre(500, 250);
    EXPECT_EQ(mapping::poleZeroPixel(1000000, 0, centre, 400, 1000000), QPoint(700, 250));
    EXPECT_EQ(mapping::poleZeroPixel(0, 500000, centre, 400, 1000000), QPoint(500, 150));
    EXPECT_EQ(mapping::poleZeroPixel(5, 5, centre, 400, 0), centre);
    EXPECT_EQ(mapping::unitCircleRadius(1000000, 400, 1000000), 200); // extent = divisor fills the square
    EXPECT_EQ(mapping::unitCircleRadius(1000000, 400, 1500000), 133);
    EXPECT_EQ(mapping::unitCircleRadius(1, 400, 0), 0);
}

} // namespace
