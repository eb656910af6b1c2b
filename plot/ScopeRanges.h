#pragma once

#include "plot/PlotAxis.h"
#include "plot/PlotRect.h"
#include "plot/PlotXAxis.h"

#include <cstdint>

namespace plot {

// Time-base and volts-per-division rules of the oscilloscope screen. The time index lives in
// PlotXAxis::zoom and indexes kTimePerDivTable (ns); the total time is setMaximum, the set minimum 0.
// The overview marker is a rectangle inside the strip track; its full width is the track width - 4.
namespace scope {

// Time index for a total time: the power of ten not above total / divisions (0 below 10 ns per division).
int timeIndexFor(std::int64_t totalNs, int divisions);

// SetTimeBase: view start 0, set range 0..total, time index from the total, marker width from the
// visible fraction. A total of 0 or less changes nothing and returns false.
bool setTimeBase(PlotXAxis& x, std::int64_t totalNs, int divisions, const PlotRect& track, PlotRect& marker);

bool zoomTimeIn(PlotXAxis& x, int divisions, const PlotRect& track, PlotRect& marker);
bool zoomTimeOut(PlotXAxis& x, int divisions, const PlotRect& track, PlotRect& marker);
bool panTimeLeft(PlotXAxis& x, int pixels, int divisions, int plotWidth, const PlotRect& track,
                 PlotRect& marker);
bool panTimeRight(PlotXAxis& x, int pixels, int divisions, int plotWidth, const PlotRect& track,
                  PlotRect& marker);
// Moves the view start by `steps` divisions (negative: left), stopping at either end of the record.
// False when the window cannot move that way.
bool panTimeDivisions(PlotXAxis& x, int steps, int divisions, const PlotRect& track, PlotRect& marker);
// Dragging the overview marker: the view start becomes startAtPress moved by dx pixels of the marker's
// full width (the track width - 4) in proportion to the whole record, kept inside the record. False
// when the start does not change.
bool dragMarker(PlotXAxis& x, std::int64_t startAtPress, int dx, int divisions, const PlotRect& track,
                PlotRect& marker);
// Zooms to the span between two cursor columns and centres it; the view start stays inside the record.
bool zoomTimeToCursors(PlotXAxis& x, int cursor1, int cursor2, int plotLeft, int plotWidth, int divisions,
                       const PlotRect& track, PlotRect& marker);

// Places the marker for the current view start and time index (left edge and width, clamped to the track).
void placeMarker(const PlotXAxis& x, int divisions, const PlotRect& track, PlotRect& marker);

// Visible span in ns: kTimePerDivTable[index] * divisions.
std::int64_t visibleSpan(const PlotXAxis& x, int divisions);

// The record-window notification: visible part in units of 1e-8 and start in units of 1e-9 of the total,
// computed in floating point (the products overflow 64 bits for long records). Both 0 without a total.
struct RecordFractions {
    std::int64_t visible = 0;
    std::int64_t start = 0;
};
RecordFractions recordFractions(const PlotXAxis& x, int divisions);

// Volts per division along kVoltsPerDivTable (index 0..16) and moving the trace one division,
// refused beyond +-10000000 mV.
bool zoomVoltsIn(PlotAxis& axis);
bool zoomVoltsOut(PlotAxis& axis);
bool shiftTraceUp(PlotAxis& axis);
bool shiftTraceDown(PlotAxis& axis);

} // namespace scope
} // namespace plot
