/*
 * Checks how a client rectangle is split into the plot, the two value-axis strips with their arrow
 * strips, the x-axis strip and the title area. layoutPlot does the general layout, and layoutScope
 * the scope view, which can add a track strip with buttons and a marker above the plot. Both write
 * into records that the caller owns, so each test bundles those records in Records. scaleMarker
 * carries a marker from an old track to a new one.
 */
#include "plot/PlotGeometry.h"

#include <gtest/gtest.h>

using namespace plot;

namespace {

// The output records that the layout functions fill. They are default-constructed, so they differ
// only where a test sets a field first.
struct Records {
    PlotLayout layout;
    ScopeLayout scope;
    PlotAxis left, right;
    PlotXAxis x;
    PlotTitle title;
};

// Only the client rectangle is set, and every other input keeps its default.
geometry::LayoutInput input(int w, int h)
{
    geometry::LayoutInput in;
    in.client = PlotRect{0, 0, w, h};
    return in;
}

// 800 px are 10 divisions of 80 px and 420 px are 10 of 42 px, centred in the client. Each axis
// strip fills the side beside the plot, and each arrow strip is 50 px wide and 5 px off the plot.
TEST(Layout, PlotIsWholeTenPixelDivisionsCentredInTheClient)
{
    Records r;
    geometry::layoutPlot(input(1000, 600), r.layout, r.left, r.right, r.x, r.title);
    EXPECT_EQ(r.layout.hSpacing, 80); // (910 - 90) / 10 = 82, rounded down to 80
    EXPECT_EQ(r.layout.vSpacing, 42); // (500 - 75) / 10
    EXPECT_EQ(r.layout.plot, (PlotRect{100, 90, 900, 510}));
    EXPECT_EQ(r.left.area, (PlotRect{0, 90, 100, 510}));
    EXPECT_EQ(r.right.area, (PlotRect{900, 90, 1000, 510}));
    EXPECT_EQ(r.left.arrowStrip, (PlotRect{100 - 5 - 50, 90, 95, 510}));
    EXPECT_EQ(r.right.arrowStrip, (PlotRect{905, 90, 955, 510}));
    EXPECT_EQ(r.x.area, (PlotRect{100, 510, 900, 600}));
    EXPECT_EQ(r.title.area, (PlotRect{0, 15, 1000, 90}));
    EXPECT_EQ(r.title.legendBox, (PlotRect{140, 69, 260, 132}));
}

// Two label decimals widen the provisional left margin by 30 px. The division shrinks to 70 px,
// and the 700 px plot is centred again at 150..850.
TEST(Layout, LabelPrecisionNarrowsThePlot)
{
    Records r;
    r.left.labelPrecision = 2;
    geometry::layoutPlot(input(1000, 600), r.layout, r.left, r.right, r.x, r.title);
    EXPECT_EQ(r.layout.hSpacing, 70); // provisional left 90 + 30
    EXPECT_EQ(r.layout.plot.left, 150);
    EXPECT_EQ(r.layout.plot.right, 850);
}

// A 101 px client leaves no whole division, so the spacing is 0 and the plot has no width. A 0 x 0
// client gives an empty plot.
TEST(Layout, TooNarrowForOneDivisionGivesAnEmptyPlot)
{
    Records r;
    geometry::layoutPlot(input(101, 101), r.layout, r.left, r.right, r.x, r.title);
    EXPECT_EQ(r.layout.hSpacing, 0);
    EXPECT_EQ(r.layout.plot.width(), 0);
    geometry::layoutPlot(input(0, 0), r.layout, r.left, r.right, r.x, r.title);
    EXPECT_TRUE(r.layout.plot.isEmpty());
}

// Without the strip the plot lands exactly where layoutPlot puts it, the track stays empty and the
// title starts at the top of the client.
TEST(ScopeLayout, WithoutTheStripItIsTheGeneralLayout)
{
    Records a, b;
    geometry::layoutPlot(input(1000, 600), a.layout, a.left, a.right, a.x, a.title);
    geometry::layoutScope(input(1000, 600), false, false, b.layout, b.scope, b.left, b.right, b.x, b.title);
    EXPECT_EQ(a.layout.plot, b.layout.plot);
    EXPECT_TRUE(b.scope.track.isEmpty());
    EXPECT_EQ(b.title.area, (PlotRect{0, 0, 1000, 90}));
    // Hold glyph left of the plot: c = (100 - 18) / 6 = 13, g = 90.
    EXPECT_EQ(b.scope.holdGlyphBox, (PlotRect{13, 18, 69, 72}));
}

// With the strip the plot starts at row 110. The track, the two 18 px buttons and the marker,
// inset 2 px, take a band g/5 = 22 px high just above the plot, and the title ends 2 px below the
// track's top. With an opaque legend the track instead ends 3 px above the legend box.
TEST(ScopeLayout, StripSitsAboveThePlotOrAboveAnOpaqueLegend)
{
    Records r;
    geometry::layoutScope(input(1000, 600), true, false, r.layout, r.scope, r.left, r.right, r.x, r.title);
    const PlotRect& p = r.layout.plot;
    EXPECT_EQ(p.top, 110); // provisional top H/5: vSpacing (500 - 120) / 10 = 38, bottom 300 + 190
    const int g = p.top;
    EXPECT_EQ(r.scope.track, (PlotRect{p.left, p.top - g / 5, p.right, p.top}));
    EXPECT_EQ(r.scope.leftButton, (PlotRect{p.left - 18, p.top - g / 5, p.left, p.top}));
    EXPECT_EQ(r.scope.rightButton, (PlotRect{p.right, p.top - g / 5, p.right + 18, p.top}));
    EXPECT_EQ(r.scope.marker, (PlotRect{p.left + 2, p.top - g / 5 + 2, p.right - 2, p.top - 2}));
    EXPECT_EQ(r.title.area.bottom, r.scope.track.top + 2);

    Records withLegend;
    geometry::layoutScope(input(1000, 600), true, true, withLegend.layout, withLegend.scope, withLegend.left,
                          withLegend.right, withLegend.x, withLegend.title);
    EXPECT_EQ(withLegend.scope.track.bottom, withLegend.title.legendBox.top - 3);
}

// The track's width shrinks from 800 to 400, which halves the marker's offset of 200 and its width
// of 200, so it starts at 50 + 100. Vertically it keeps its 2 px insets inside the moved track,
// rows 22..38.
TEST(ScopeLayout, MarkerKeepsItsRelativePlaceOnResize)
{
    const PlotRect oldTrack{100, 10, 900, 30};
    const PlotRect marker{300, 12, 500, 28};
    const PlotRect newTrack{50, 20, 450, 40};
    const PlotRect m = geometry::scaleMarker(marker, oldTrack, newTrack);
    EXPECT_EQ(m.left, 150);
    EXPECT_EQ(m.width(), 100);
    EXPECT_EQ(m.top, 22);
    EXPECT_EQ(m.bottom, 38);
}

} // namespace
