#pragma once

#include "plot/PlotRect.h"
#include "plot/PlotXAxis.h"

#include <QLine>
#include <QPoint>
#include <cstdint>
#include <optional>
#include <vector>

namespace plot {

// Sample-to-pixel mapping of the curves. Quotients (samples per pixel, samples across the span, first
// sample) are computed in double and every division is guarded: a series shorter than the plot is wide
// still draws, and a range that was never set draws nothing rather than dividing by zero.
namespace mapping {

// Which samples are joined, and where: segment k joins sample first + k at x = trunc(originX + k *
// pixelsPerSample) to the next one; segments are made while k < maxSteps, first + k + 1 < endIndex and the
// left end is not right of stopX.
struct SampleWindow {
    double originX = 0.0;
    double pixelsPerSample = 0.0;
    std::int64_t first = 0;
    double maxSteps = 0.0;
    std::int64_t endIndex = 0;
    int stopX = 0;

    // The sample under a pixel column (may lie outside the series).
    std::int64_t sampleAt(int column, int plotLeft) const;
};

// Value-to-row mapping of one axis: y = bottom - (v * scale - minimum) / (maximum - minimum) * height,
// clamped to top..bottom. An empty span maps everything to the bottom edge.
struct ValueMap {
    int top = 0;
    int bottom = 0;
    double minimum = 0.0;
    double span = 1.0;
    double scale = 1.0;

    ValueMap(const PlotRect& plot, std::int64_t axisMinimum, std::int64_t axisMaximum, double valueScale);
    int row(std::int32_t v) const;
};

// General plot curve: G = n * S / Sx samples across the rounded span, h = G / zoom / width samples per
// pixel, sample 0 at left + width * (set minimum - minimum) / S, first sample G * (view start - set
// minimum) / S.
std::optional<SampleWindow> curveWindow(const PlotXAxis& x, int count, const PlotRect& plot);

// Oscilloscope, live: D = count * visible span / total samples in the window, the first at
// count * view start / total.
std::optional<SampleWindow> liveWindow(const PlotXAxis& x, int count, int divisions, const PlotRect& plot);
// Oscilloscope, record view: the valid samples spread over the plot width from the first one.
std::optional<SampleWindow> recordWindow(int validCount, const PlotRect& plot);

// The segments of a polyline. Segments lying entirely on the top or on the bottom edge are left out.
// With reduce set, the segments inside one pixel column become one vertical span from the column's
// lowest to its highest row; together with the joins between columns this covers exactly the pixels of
// drawing every segment.
void buildSegments(const std::int32_t* values, const SampleWindow& window, const ValueMap& map, bool reduce,
                   std::vector<QLine>& out);

// Pole-zero series: [P, Z, P pairs of poles, Z pairs of zeros]. Counts are clamped to what the array holds.
struct PoleZeroCounts {
    int poles = 0;
    int zeros = 0;
};
PoleZeroCounts poleZeroCounts(const std::vector<std::int32_t>& values);

// [n1, n2, n1 pairs with im >= 0, n2 pairs with im <= 0], each group sorted by real part (a point on the
// real axis is in both groups).
std::vector<std::int32_t> sortPoleZero(const std::vector<std::int32_t>& values);

// Pixel of a point: centre + (re, -im) * (side / 2) / radius (64-bit integer arithmetic).
QPoint poleZeroPixel(std::int64_t re, std::int64_t im, QPoint centre, int side, std::int64_t radius);
// Radius in pixels of the unit circle: divisor * (side / 2) / radius, 0 when the radius is 0.
int unitCircleRadius(int divisor, int side, std::int64_t radius);

// Readout search in one group of the sorted copy (group 0: im >= 0, group 1: im <= 0): the first point
// whose real part is not below r, or the one before when nearer, or the last; its (re, im), or nothing
// for an empty group.
std::optional<std::pair<std::int32_t, std::int32_t>> nearestPoleZero(const std::vector<std::int32_t>& sorted,
                                                                     int group, double r);

} // namespace mapping
} // namespace plot
