/*
 * Turns series samples into pixel positions and line segments, and holds the helpers for pole-zero
 * series. curveWindow, liveWindow and recordWindow each build a SampleWindow from axis or record
 * state. ValueMap turns values into rows, and buildSegments walks a window with a ValueMap to fill
 * a list of QLine. For pole-zero series, sortPoleZero builds the grouped array that
 * nearestPoleZero searches, while poleZeroPixel and unitCircleRadius place points and the unit
 * circle in integer arithmetic.
 */
#include "plot/CurveMapping.h"

#include "plot/PlotTables.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace plot::mapping {

std::int64_t SampleWindow::sampleAt(int column, int plotLeft) const
{
    // A non-positive step would divide by zero, so every column then maps to the first sample.
    if (pixelsPerSample <= 0.0)
        return first;
    // The double quotient is truncated toward zero: with 2.5 pixels per sample, column plotLeft +
    // 6 gives 2.4, so the result is first + 2.
    return first + static_cast<std::int64_t>((column - plotLeft) / pixelsPerSample);
}

ValueMap::ValueMap(const PlotRect& plot, std::int64_t axisMinimum, std::int64_t axisMaximum,
                   double valueScale)
    : top(plot.top), bottom(plot.bottom), minimum(static_cast<double>(axisMinimum)),
      span(static_cast<double>(axisMaximum - axisMinimum)), scale(valueScale)
{
}

int ValueMap::row(std::int32_t v) const
{
    if (span <= 0.0)
        return bottom;
    // Example: top 0, bottom 100, minimum -500, span 1000, scale 1 and v = 0 give 100 - 500 / 1000
    // * 100 = 50.
    const double y = bottom - (v * scale - minimum) / span * (bottom - top);
    // Any comparison with NaN is false, so a NaN row lands on the top edge, as does a row exactly
    // at the top.
    if (!(y > top)) // also catches NaN
        return top;
    if (y >= bottom)
        return bottom;
    return static_cast<int>(y);
}

std::optional<SampleWindow> curveWindow(const PlotXAxis& x, int count, const PlotRect& plot)
{
    const int width = plot.width();
    const double setSpan = static_cast<double>(x.setMaximum - x.setMinimum);
    const double span = static_cast<double>(x.maximum - x.minimum);
    if (count < 2 || width <= 0 || setSpan <= 0.0 || span <= 0.0)
        return std::nullopt;
    // A zoom below 1 counts as 1, which keeps the divisor in h positive.
    const int zoom = std::max<int>(1, x.zoom);
    // Example: 1000 samples with a set span of 1000 and a rounded span of 2000 give g = 2000; zoom
    // 2 and width 500 then give h = 2 samples per pixel, so 0.5 pixels per sample.
    const double g = count * span / setSpan;
    const double h = g / zoom / width;
    SampleWindow w;
    // Sample 0 starts right of plot.left by the share of the rounded span that lies before the set
    // minimum.
    w.originX = plot.left + std::trunc(width * static_cast<double>(x.setMinimum - x.minimum) / span);
    w.pixelsPerSample = 1.0 / h;
    w.first = static_cast<std::int64_t>(g * static_cast<double>(x.viewStart - x.setMinimum) / span);
    // g - 1 caps the segments at the number of gaps across the rounded span.
    w.maxSteps = g - 1.0;
    w.endIndex = count;
    // stopX lies 2 pixels past the right edge, so a segment that starts just outside the plot is
    // still made; drawing clips it.
    w.stopX = plot.right + 2;
    return w;
}

std::optional<SampleWindow> liveWindow(const PlotXAxis& x, int count, int divisions, const PlotRect& plot)
{
    const int width = plot.width();
    if (count < 2 || width <= 0 || x.setMaximum <= 0)
        return std::nullopt;
    const double total = static_cast<double>(x.setMaximum);
    const int index = std::clamp<int>(x.zoom, 0, kLastTimeIndex);
    // d is the number of samples in the visible span (time per division times divisions), as a
    // share of the total. Example: if that span is a quarter of the total and count is 1000, d =
    // 250, and a width of 500 gives 2 pixels per sample.
    const double d = count * static_cast<double>(kTimePerDivTable[index]) * std::max(1, divisions) / total;
    // A zero or negative table entry would give a zero or negative step.
    if (d <= 0.0)
        return std::nullopt;
    SampleWindow w;
    w.originX = plot.left;
    w.pixelsPerSample = width / d;
    w.first = static_cast<std::int64_t>(count * static_cast<double>(x.viewStart) / total);
    // There is no step limit here: endIndex and stopX end the walk.
    w.maxSteps = std::numeric_limits<double>::max();
    // With endIndex = count - 1, the last segment ends at sample count - 2, one sample before
    // curveWindow's last.
    w.endIndex = count - 1;
    w.stopX = plot.right;
    return w;
}

std::optional<SampleWindow> recordWindow(int validCount, const PlotRect& plot)
{
    const int width = plot.width();
    if (validCount < 2 || width <= 0)
        return std::nullopt;
    SampleWindow w;
    w.originX = plot.left;
    // Example: 1000 valid samples over 500 pixels give 0.5 pixels per sample, so with reduce on,
    // two segments share each column.
    w.pixelsPerSample = static_cast<double>(width) / validCount;
    w.first = 0;
    w.maxSteps = std::numeric_limits<double>::max();
    w.endIndex = validCount - 1;
    w.stopX = plot.right;
    return w;
}

void buildSegments(const std::int32_t* values, const SampleWindow& window, const ValueMap& map, bool reduce,
                   std::vector<QLine>& out)
{
    out.clear();
    // Without values the output stays empty.
    if (!values)
        return;
    // A segment whose two ends are clamped to the same edge would only trace the border, so it is
    // dropped.
    auto onEdge = [&](int y1, int y2) {
        return (y1 == map.top && y2 == map.top) || (y1 == map.bottom && y2 == map.bottom);
    };

    // An open pixel column gathered from vertical segments (reduce only).
    bool open = false;
    int column = 0, low = 0, high = 0;
    auto flush = [&] {
        if (open && !onEdge(low, high))
            out.emplace_back(column, low, column, high);
        open = false;
    };

    // Skip the steps before sample 0 (the view may start left of the data).
    std::int64_t k = 0;
    // When the view starts before the data, k starts at -first so that i starts at 0, and the x
    // positions still count from originX.
    if (window.first < 0)
        k = -window.first;
    for (;; ++k) {
        if (static_cast<double>(k) >= window.maxSteps)
            break;
        const std::int64_t i = window.first + k;
        if (i + 1 >= window.endIndex)
            break;
        const double xa = window.originX + static_cast<double>(k) * window.pixelsPerSample;
        if (xa > window.stopX)
            break;
        const int x1 = static_cast<int>(xa);
        // x2 is computed from k + 1 on its own, so it truncates to the same pixel as the next
        // segment's x1 and the joins line up.
        const int x2 = static_cast<int>(window.originX + static_cast<double>(k + 1) * window.pixelsPerSample);
        const int y1 = map.row(values[i]);
        const int y2 = map.row(values[i + 1]);
        // Both ends fall in one column: the span of the open column grows, or a new column opens
        // after the previous one is emitted.
        if (reduce && x1 == x2) {
            if (open && column == x1) {
                low = std::min({low, y1, y2});
                high = std::max({high, y1, y2});
            } else {
                flush();
                open = true;
                column = x1;
                low = std::min(y1, y2);
                high = std::max(y1, y2);
            }
            continue;
        }
        // A segment that crosses columns first closes the open column, so the output stays ordered
        // from left to right.
        if (reduce)
            flush();
        if (!onEdge(y1, y2))
            out.emplace_back(x1, y1, x2, y2);
    }
    if (reduce)
        flush();
}

PoleZeroCounts poleZeroCounts(const std::vector<std::int32_t>& values)
{
    PoleZeroCounts c;
    if (values.size() < 2)
        return c;
    // Only whole pairs after the two counts are counted: a size of 7 gives (7 - 2) / 2 = 2.
    const std::int64_t pairs = (static_cast<std::int64_t>(values.size()) - 2) / 2;
    c.poles = static_cast<int>(std::clamp<std::int64_t>(values[0], 0, pairs));
    // Zeros get only the pairs the poles leave: with [3, 5, ...] and 3 pairs, that is 3 poles and
    // 0 zeros.
    c.zeros = static_cast<int>(std::clamp<std::int64_t>(values[1], 0, pairs - c.poles));
    return c;
}

std::vector<std::int32_t> sortPoleZero(const std::vector<std::int32_t>& values)
{
    const PoleZeroCounts c = poleZeroCounts(values);
    using Point = std::pair<std::int32_t, std::int32_t>;
    std::vector<Point> upper, lower;
    for (int k = 0; k < c.poles + c.zeros; ++k) {
        const Point pt{values[2 + 2 * k], values[3 + 2 * k]};
        // A point with im == 0 passes both tests and lands in both groups.
        if (pt.second >= 0)
            upper.push_back(pt);
        if (pt.second <= 0)
            lower.push_back(pt);
    }
    auto byReal = [](const Point& a, const Point& b) { return a.first < b.first; };
    // stable_sort keeps the input order among points with equal real parts.
    std::stable_sort(upper.begin(), upper.end(), byReal);
    std::stable_sort(lower.begin(), lower.end(), byReal);
    std::vector<std::int32_t> out;
    out.reserve(2 + 2 * (upper.size() + lower.size()));
    out.push_back(static_cast<std::int32_t>(upper.size()));
    out.push_back(static_cast<std::int32_t>(lower.size()));
    for (const auto* group : {&upper, &lower})
        for (const Point& p : *group) {
            out.push_back(p.first);
            out.push_back(p.second);
        }
    return out;
}

QPoint poleZeroPixel(std::int64_t re, std::int64_t im, QPoint centre, int side, std::int64_t radius)
{
    if (radius <= 0)
        return centre;
    // Example: side 201 gives half 100; with radius 1000 and re 250, the offset is 250 * 100 /
    // 1000 = 25, truncated toward zero.
    const std::int64_t half = side / 2;
    // im is negated because screen rows grow downward.
    return {centre.x() + static_cast<int>(re * half / radius),
            centre.y() + static_cast<int>(-im * half / radius)};
}

int unitCircleRadius(int divisor, int side, std::int64_t radius)
{
    if (radius <= 0)
        return 0;
    // A divisor of 0 counts as 1, and the sign is dropped.
    const std::int64_t d = divisor == 0 ? 1 : std::abs(divisor);
    return static_cast<int>(d * (side / 2) / radius);
}

std::optional<std::pair<std::int32_t, std::int32_t>> nearestPoleZero(const std::vector<std::int32_t>& sorted,
                                                                     int group, double r)
{
    if (sorted.size() < 2)
        return std::nullopt;
    const std::int64_t n1 = sorted[0], n2 = sorted[1];
    const std::int64_t n = group == 0 ? n1 : n2;
    const std::int64_t base = 2 + (group == 0 ? 0 : 2 * n1);
    // The group must lie inside the array as its stored counts describe; otherwise nothing is
    // returned.
    if (n <= 0 || base + 2 * n > static_cast<std::int64_t>(sorted.size()))
        return std::nullopt;
    auto at = [&](std::int64_t k) { return std::make_pair(sorted[base + 2 * k], sorted[base + 2 * k + 1]); };
    for (std::int64_t k = 0; k < n; ++k) {
        if (static_cast<double>(sorted[base + 2 * k]) >= r) {
            // A tie goes to the later point: for neighbours at 10 and 20 and r = 15, 5 < 5 is
            // false, so the point at 20 is returned.
            if (k > 0 && r - sorted[base + 2 * (k - 1)] < sorted[base + 2 * k] - r)
                return at(k - 1);
            return at(k);
        }
    }
    // r lies right of every point in the group, so the last point is returned.
    return at(n - 1);
}

} // namespace plot::mapping
