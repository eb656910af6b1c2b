#pragma once

#include "plot/PlotAxis.h"
#include "plot/PlotLayout.h"
#include "plot/PlotTitle.h"
#include "plot/PlotXAxis.h"

namespace plot {

// Layout rules of the two controls, as plain functions on the records. Integer divisions truncate
// toward zero; a client area too narrow for one 10-pixel division gives an empty plot rectangle.
namespace geometry {

struct LayoutInput {
    PlotRect client;
    int horizontalDivisions = 10;
    int verticalDivisions = 10;
    // Smallest room left and right of the plot rectangle (pixels): the widest value label with its
    // axis title. 0 leaves the margins to the client width alone.
    int labelMargin = 0;
};

// Plot rectangle, grid spacings, both axis bands and arrow strips, the horizontal axis band, the title
// band and the legend box. With label precisions other than 0 the provisional left edge moves right by
// 15 pixels per digit before the spacings are taken. When the centred plot leaves less than the label
// margin on a side, both provisional margins become at least the label margin and the layout is
// taken again, so that much room is left on either side; otherwise the label margin changes nothing.
void layoutPlot(const LayoutInput& in, PlotLayout& layout, PlotAxis& left, PlotAxis& right, PlotXAxis& x,
                PlotTitle& title);

// The oscilloscope screen: as layoutPlot, with the plot's provisional top at H/5 when the overview strip
// is on, the legend box kept unless the legend is visible and opaque, the overview strip and its end
// buttons above the plot (3 pixels above an opaque visible legend), the title band ending 2 pixels below
// the strip's top, and the hold glyph box left of the plot in the band above it. The marker is reset to
// the full track width.
void layoutScope(const LayoutInput& in, bool overviewStrip, bool legendOpaqueVisible, PlotLayout& layout,
                 ScopeLayout& scope, PlotAxis& left, PlotAxis& right, PlotXAxis& x, PlotTitle& title);

// Scales the marker's position and width by newPlotWidth / oldPlotWidth (a resize keeps its relative place).
PlotRect scaleMarker(const PlotRect& marker, const PlotRect& oldTrack, const PlotRect& newTrack);

} // namespace geometry
} // namespace plot
