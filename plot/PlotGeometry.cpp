/*
 * Computes a plot's pixel rectangles from its client area. A provisional rectangle cut at fixed
 * fractions of the client is turned into whole grid divisions and centred. The axis bands, arrow
 * strips, title band and legend box are then placed around the centred plot. layoutPlot may run
 * this a second time with wider side margins; layoutScope runs it once and adds the overview strip
 * and the hold glyph box.
 */
#include "plot/PlotGeometry.h"

#include <algorithm>

namespace plot::geometry {

namespace {

struct Frame {
    int L, T, R, B, W, H;
};

Frame frameOf(const PlotRect& c)
{
    return {c.left, c.top, c.right, c.bottom, c.width(), c.height()};
}

// Steps 2 to 4 of the layout shared by both controls, from the provisional rectangle.
void finishLayout(const LayoutInput& in, const Frame& f, int pLeft, int pTop, int pRight, int pBottom,
                  PlotLayout& layout, PlotAxis& left, PlotAxis& right, PlotXAxis& x, PlotTitle& title,
                  bool computeLegend)
{
    // Division counts below 1 are taken as 1, so the divisions below never divide by zero.
    const int hDiv = std::max(1, in.horizontalDivisions);
    const int vDiv = std::max(1, in.verticalDivisions);
    layout.client = in.client;
    layout.vSpacing = std::max(0, (pBottom - pTop) / vDiv);
    // Each horizontal division is rounded down to a multiple of 10 pixels: a 656-pixel provisional
    // width over 10 divisions gives 65, then 60.
    layout.hSpacing = std::max(0, ((pRight - pLeft) / hDiv / 10) * 10);

    const int plotWidth = layout.hSpacing * hDiv;
    const int plotHeight = layout.vSpacing * vDiv;
    PlotRect& p = layout.plot;
    // The plot is centred in the client: for an 800 by 600 client at 10 by 10 divisions, it spans
    // 100 to 700 across and 90 to 510 down.
    p.left = f.L + (f.W / 2 - plotWidth / 2);
    p.right = p.left + plotWidth;
    p.bottom = f.T + f.H / 2 + plotHeight / 2;
    p.top = p.bottom - plotHeight;

    const int m = f.W / 2 - plotWidth / 2;
    left.area = {f.L, p.top, p.left, p.bottom};
    right.area = {p.right, p.top, f.R, p.bottom};
    // Each arrow strip is half the side margin wide and sits W/200 pixels off the plot; in that
    // example the left strip runs from 46 to 96.
    left.arrowStrip = {p.left - f.W / 200 - m / 2, p.top, p.left - f.W / 200, p.bottom};
    right.arrowStrip = {p.right + f.W / 200, p.top, p.right + (f.R - p.right) / 2 + f.W / 200, p.bottom};
    x.area = {p.left, p.bottom, p.right, f.B};
    title.area = {f.L, f.T + f.H / 40, f.R, p.top};
    if (computeLegend)
        title.legendBox = {p.left + plotWidth / 20, p.top - plotHeight / 20, p.left + plotWidth / 5,
                           p.top + plotHeight / 10};
}

// Provisional left edge: W/11 in, moved right by 15 pixels per digit of the larger label precision.
int provisionalLeft(const Frame& f, const PlotAxis& left, const PlotAxis& right)
{
    if (left.labelPrecision == 0 && right.labelPrecision == 0)
        return f.L + f.W / 11;
    return f.L + f.W / 11 + 15 * std::max(left.labelPrecision, right.labelPrecision);
}

} // namespace

void layoutPlot(const LayoutInput& in, PlotLayout& layout, PlotAxis& left, PlotAxis& right, PlotXAxis& x,
                PlotTitle& title)
{
    const Frame f = frameOf(in.client);
    const int pLeft = provisionalLeft(f, left, right);
    const int pRight = f.R - f.W / 11;
    finishLayout(in, f, pLeft, f.T + f.H / 8, pRight, f.B - f.H / 6, layout, left, right, x, title, true);
    // Only labels wider than the room the centred plot leaves take a division's worth more.
    const int margin = std::max(0, in.labelMargin);
    // With a margin of 120 in that example, the first left edge at 100 is too close. The second
    // pass then starts from 120 and 680, which yields 50-pixel divisions and a plot from 150 to
    // 650.
    if (layout.plot.left - f.L < margin || f.R - layout.plot.right < margin)
        finishLayout(in, f, std::max(pLeft, f.L + margin), f.T + f.H / 8, std::min(pRight, f.R - margin),
                     f.B - f.H / 6, layout, left, right, x, title, true);
}

void layoutScope(const LayoutInput& in, bool overviewStrip, bool legendOpaqueVisible, PlotLayout& layout,
                 ScopeLayout& scope, PlotAxis& left, PlotAxis& right, PlotXAxis& x, PlotTitle& title)
{
    const Frame f = frameOf(in.client);
    const int pTop = overviewStrip ? f.T + f.H / 5 : f.T + f.H / 8;
    finishLayout(in, f, provisionalLeft(f, left, right), pTop, f.R - f.W / 11, f.B - f.H / 6, layout, left,
                 right, x, title, legendOpaqueVisible);

    const PlotRect& p = layout.plot;
    const int g = p.top - f.T;
    if (overviewStrip) {
        const int b = legendOpaqueVisible ? title.legendBox.top - 3 : p.top;
        scope.track = {p.left, b - g / 5, p.right, b};
        scope.leftButton = {p.left - 18, b - g / 5, p.left, b};
        scope.rightButton = {p.right, b - g / 5, p.right + 18, b};
        scope.marker = {p.left + 2, b - g / 5 + 2, p.right - 2, b - 2};
        title.area = {f.L, f.T, f.R, scope.track.top + 2};
    } else {
        scope.track = scope.leftButton = scope.rightButton = scope.marker = PlotRect{};
        title.area = {f.L, f.T, f.R, p.top};
    }
    const int c = (p.left - 18 - f.L) / 6;
    scope.holdGlyphBox = {f.L + c, f.T + g / 5, p.left - 18 - c, p.top - g / 5};
}

PlotRect scaleMarker(const PlotRect& marker, const PlotRect& oldTrack, const PlotRect& newTrack)
{
    PlotRect r = marker;
    r.top = newTrack.top + 2;
    r.bottom = newTrack.bottom - 2;
    const int oldWidth = oldTrack.width();
    // A track with no width gives no ratio to scale by, so the marker fills the whole new track
    // inside its 2-pixel inset.
    if (oldWidth <= 0) {
        r.left = newTrack.left + 2;
        r.right = newTrack.right - 2;
        return r;
    }
    const double ratio = static_cast<double>(newTrack.width()) / oldWidth;
    const int offset = static_cast<int>((marker.left - oldTrack.left) * ratio);
    // A track grown from 400 to 600 pixels turns a marker 100 in and 200 wide into one 150 in and
    // 300 wide. The width stays at least 2, and the right edge never passes the track's inset.
    const int width = std::max(2, static_cast<int>(marker.width() * ratio));
    r.left = newTrack.left + offset;
    r.right = std::min(r.left + width, newTrack.right - 2);
    return r;
}

} // namespace plot::geometry
