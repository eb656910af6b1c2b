#pragma once

#include "plot/PlotAxis.h"
#include "plot/PlotXAxis.h"

#include <cstdint>

namespace plot {

// Range, zoom and move rules of the general plot control. Every function changes only the records it
// is given and returns whether anything changed.
namespace ranges {

// Horizontal range: set minimum/maximum and view start take a and b; the shown minimum and maximum are
// rounded outward to multiples of 10; zoom 1.
void setXRange(PlotXAxis& x, std::int64_t a, std::int64_t b);

// Rounding of the minimum before the axis minimum is chosen.
std::int64_t roundMinimumInstrument(std::int64_t a);
std::int64_t roundMinimumTwoDigits(std::int64_t a);

// Vertical range of a value axis: step = first kStepTable entry at least (b - a) / divisions, minimum a
// when a is a multiple of the step, else one step below the rounded minimum's multiple; maximum =
// minimum + divisions * step. twoDigits selects the designer's rounding of the minimum.
void setYRange(PlotAxis& axis, std::int64_t a, std::int64_t b, int divisions, bool twoDigits);

// Pole-zero extents: the axis maximum becomes the radius of the displayed square, at least the divisor
// and a multiple of half of it. The minimum keeps a.
void setPoleZeroExtent(PlotAxis& axis, std::int64_t a, std::int64_t b);

// Right axis for phase: step 100 from -500 over the divisions.
void setPhaseRange(PlotAxis& axis, int divisions);

// Horizontal zoom by powers of two: in refuses when half the visible span would fall under 11; out at
// zoom 1 returns the view to the set minimum.
bool zoomXIn(PlotXAxis& x);
bool zoomXOut(PlotXAxis& x);

// Zooms into the span between two cursor columns (client pixels) and centres it.
bool zoomXToCursors(PlotXAxis& x, int cursor1, int cursor2, int plotLeft, int plotWidth);

// Moves the view by pixels (left or right); refused at the set minimum or the rounded maximum.
bool moveXLeft(PlotXAxis& x, int pixels, int plotWidth);
bool moveXRight(PlotXAxis& x, int pixels, int plotWidth);

// Vertical zoom of one axis along kStepTable; the index stays within 0..limit (24 in curve mode, 15 in
// pole-zero mode).
bool zoomYIn(PlotAxis& axis);
bool zoomYOut(PlotAxis& axis, int limit);
inline constexpr int kCurveZoomLimit = 24;
inline constexpr int kPoleZeroZoomLimit = 15;

// Moves the curves of one axis by one division; refused beyond +-200000000000.
bool moveYUp(PlotAxis& axis);
bool moveYDown(PlotAxis& axis);

} // namespace ranges
} // namespace plot
