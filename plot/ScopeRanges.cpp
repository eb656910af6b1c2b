/*
 * Keeps the oscilloscope's time base in PlotXAxis and its volts per division in PlotAxis. Each
 * time operation changes zoom (the kTimePerDivTable index) or viewStart, then calls placeMarker so
 * the overview marker's width and left edge follow the visible fraction and the start within
 * setMaximum. Volts operations rescale or shift an axis's minimum and maximum by one
 * kVoltsPerDivTable step and leave the marker alone. Mutators return false when they refuse the
 * change.
 */
#include "plot/ScopeRanges.h"

#include "plot/PlotTables.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace plot::scope {

namespace {

// Outer bound, in mV, for an axis bound moved by shiftTraceUp or shiftTraceDown; a shift past it
// is refused rather than clamped.
constexpr std::int64_t kTraceLimit = 10000000; // mV

int clampIndex(int i)
{
    // Stops a negative or too large stored zoom from indexing outside kTimePerDivTable.
    return std::clamp(i, 0, kLastTimeIndex);
}

std::int64_t timePerDiv(const PlotXAxis& x)
{
    return kTimePerDivTable[clampIndex(x.zoom)];
}

// The marker sits 2 px inside each side of the track, so its full-record width is the track width
// minus 4, never negative.
int markerFullWidth(const PlotRect& track)
{
    return std::max(0, track.width() - 4);
}

} // namespace

int timeIndexFor(std::int64_t totalNs, int divisions)
{
    // Time per division; a divisions count below 1 counts as 1, so the division is never by zero.
    const std::int64_t p = totalNs / std::max(1, divisions);
    if (p < 10)
        return 0;
    // Below 2e9 ns per division the index is 3 × (digit count − 1): p = 100000 has 6 digits,
    // giving 15. Larger values map to the fixed indices below.
    if (p < 2000000000LL) {
        int digits = 1;
        for (std::int64_t v = p; v >= 10; v /= 10)
            ++digits;
        return 3 * (digits - 1);
    }
    if (p < 5000000000LL)
        return 28;
    if (p < 10000000000LL)
        return 29;
    return 31;
}

std::int64_t visibleSpan(const PlotXAxis& x, int divisions)
{
    return timePerDiv(x) * std::max(1, divisions);
}

void placeMarker(const PlotXAxis& x, int divisions, const PlotRect& track, PlotRect& marker)
{
    // With no track or no total there is nothing to scale against, so the marker keeps its old
    // rectangle.
    if (track.isEmpty() || x.setMaximum <= 0)
        return;
    const double total = static_cast<double>(x.setMaximum);
    const int full = markerFullWidth(track);
    const double width = full * static_cast<double>(visibleSpan(x, divisions)) / total;
    // Width is at least 2 px (or the full width if that is narrower) and at most the full width.
    // Example: full 196 px and 1 ms visible of a 10 ms record gives 19 px.
    const int w = std::clamp(static_cast<int>(width), std::min(2, full), std::max(2, full));
    int left = track.left + 2 + static_cast<int>(full * static_cast<double>(x.viewStart) / total);
    // Keeps the right edge 2 px inside the track; when the track is too narrow the left edge stays
    // at its minimum.
    left = std::clamp(left, track.left + 2, std::max(track.left + 2, track.right - 2 - w));
    marker.left = left;
    marker.right = left + w;
    marker.top = track.top + 2;
    marker.bottom = track.bottom - 2;
}

bool setTimeBase(PlotXAxis& x, std::int64_t totalNs, int divisions, const PlotRect& track, PlotRect& marker)
{
    if (totalNs <= 0)
        return false;
    // A new record is always shown from its start, with the index chosen from the per-division
    // time.
    x.viewStart = 0;
    x.setMinimum = 0;
    x.minimum = 0;
    x.setMaximum = totalNs;
    x.maximum = totalNs;
    x.zoom = static_cast<std::int16_t>(timeIndexFor(totalNs, divisions));
    placeMarker(x, divisions, track, marker);
    return true;
}

bool zoomTimeIn(PlotXAxis& x, int divisions, const PlotRect& track, PlotRect& marker)
{
    if (x.zoom <= 0) {
        x.zoom = 0;
        return false;
    }
    // Only the index changes; viewStart is kept, so the window narrows toward its left edge.
    x.zoom = static_cast<std::int16_t>(clampIndex(x.zoom - 1));
    placeMarker(x, divisions, track, marker);
    return true;
}

bool zoomTimeOut(PlotXAxis& x, int divisions, const PlotRect& track, PlotRect& marker)
{
    if (x.zoom >= 34) {
        x.zoom = 34;
        return false;
    }
    const int i = clampIndex(x.zoom);
    const int n = std::max(1, divisions);
    const std::int64_t newSpan = kTimePerDivTable[i + 1] * n;
    const std::int64_t total = x.setMaximum;
    // If the wider window would pass the record end, it is moved back by the span's growth. If
    // moving back by a whole new span would pass the set minimum, the start goes to 0 instead, or
    // the zoom is refused when even that overflows. Example: 10 divisions going from 1000 to 2000
    // ns per division moves back 10000 ns.
    if (x.viewStart + newSpan > total) {
        if (x.viewStart - newSpan < x.setMinimum) {
            if (newSpan > total)
                return false;
            x.viewStart = 0;
        } else {
            x.viewStart -= (kTimePerDivTable[i + 1] - kTimePerDivTable[i]) * n;
        }
    }
    x.zoom = static_cast<std::int16_t>(i + 1);
    placeMarker(x, divisions, track, marker);
    return true;
}

bool panTimeLeft(PlotXAxis& x, int pixels, int divisions, int plotWidth, const PlotRect& track,
                 PlotRect& marker)
{
    if (plotWidth <= 0 || pixels <= 0)
        return false;
    // Time per pixel times pixels. Example: a 10000 ns span on a 500 px plot, moved 5 px, gives
    // 100 ns. A shift that rounds to 0 is refused.
    const std::int64_t shift = visibleSpan(x, divisions) * pixels / plotWidth;
    if (shift <= 0 || x.viewStart - shift < x.setMinimum)
        return false;
    x.viewStart -= shift;
    placeMarker(x, divisions, track, marker);
    return true;
}

bool panTimeRight(PlotXAxis& x, int pixels, int divisions, int plotWidth, const PlotRect& track,
                  PlotRect& marker)
{
    if (plotWidth <= 0 || pixels <= 0)
        return false;
    const std::int64_t span = visibleSpan(x, divisions);
    const std::int64_t shift = span * pixels / plotWidth;
    // Refused when the window's right edge would pass setMaximum.
    if (shift <= 0 || x.viewStart + shift + span > x.setMaximum)
        return false;
    x.viewStart += shift;
    placeMarker(x, divisions, track, marker);
    return true;
}

namespace {

// Puts the view start at `start`, kept between the set minimum and the last start whose window still
// ends inside the record; false when that is where it was.
bool moveViewStart(PlotXAxis& x, double start, int divisions, const PlotRect& track, PlotRect& marker)
{
    // When the visible span exceeds the record, last falls back to the set minimum, which pins the
    // start there.
    const double last = std::max(static_cast<double>(x.setMinimum),
                                 static_cast<double>(x.setMaximum - visibleSpan(x, divisions)));
    const auto s = static_cast<std::int64_t>(std::clamp(start, static_cast<double>(x.setMinimum), last));
    if (s == x.viewStart)
        return false;
    x.viewStart = s;
    placeMarker(x, divisions, track, marker);
    return true;
}

} // namespace

bool panTimeDivisions(PlotXAxis& x, int steps, int divisions, const PlotRect& track, PlotRect& marker)
{
    if (steps == 0)
        return false;
    // Whole divisions at the current time per division, added in double.
    return moveViewStart(x, static_cast<double>(x.viewStart) + static_cast<double>(timePerDiv(x)) * steps,
                         divisions, track, marker);
}

bool dragMarker(PlotXAxis& x, std::int64_t startAtPress, int dx, int divisions, const PlotRect& track,
                PlotRect& marker)
{
    const int full = markerFullWidth(track);
    if (full <= 0 || x.setMaximum <= 0)
        return false;
    // Marker pixels scale to record time: in a 10 ms record with a 200 px full width, dx = 20
    // moves 1 ms.
    const double moved = static_cast<double>(x.setMaximum) * dx / full;
    return moveViewStart(x, static_cast<double>(startAtPress) + moved, divisions, track, marker);
}

bool zoomTimeToCursors(PlotXAxis& x, int cursor1, int cursor2, int plotLeft, int plotWidth, int divisions,
                       const PlotRect& track, PlotRect& marker)
{
    // Equal cursors give no span, so this falls back to one zoom step in.
    if (cursor1 == cursor2)
        return zoomTimeIn(x, divisions, track, marker);
    if (plotWidth <= 0)
        return false;
    const int n = std::max(1, divisions);
    const double perPixel = static_cast<double>(visibleSpan(x, divisions)) / plotWidth;
    // Span length and start offset in ns, measured in the current view's time per pixel.
    const double duration = std::abs(cursor1 - cursor2) * perPixel;
    const double startOffset = (std::min(cursor1, cursor2) - plotLeft) * perPixel;
    int index = kLastTimeIndex;
    // Takes the first index whose time per division covers the span's share of one division, or
    // kLastTimeIndex when none does.
    for (int i = 0; i <= kLastTimeIndex; ++i) {
        if (static_cast<double>(kTimePerDivTable[i]) >= duration / n) {
            index = i;
            break;
        }
    }
    const double newSpan = static_cast<double>(kTimePerDivTable[index]) * n;
    // Centres the new window on the midpoint of the cursor span.
    double start = static_cast<double>(x.viewStart) + startOffset + duration / 2 - newSpan / 2;
    // Keep the window inside the record: a negative start would ask the owner for data before the record.
    const double total = static_cast<double>(x.setMaximum);
    // The end clamp applies only when the window fits in the record; for a longer window the
    // set-minimum clamp decides.
    if (newSpan <= total)
        start = std::min(start, total - newSpan);
    start = std::max(start, static_cast<double>(x.setMinimum));
    x.zoom = static_cast<std::int16_t>(index);
    x.viewStart = static_cast<std::int64_t>(start);
    placeMarker(x, divisions, track, marker);
    return true;
}

RecordFractions recordFractions(const PlotXAxis& x, int divisions)
{
    RecordFractions f;
    if (x.setMaximum <= 0)
        return f;
    const double total = static_cast<double>(x.setMaximum);
    // Example: 1 ms visible from 2 ms in a 10 ms record gives visible 10000000 and start
    // 200000000.
    f.visible = static_cast<std::int64_t>(static_cast<double>(visibleSpan(x, divisions)) * 1e8 / total);
    f.start = static_cast<std::int64_t>(static_cast<double>(x.viewStart) * 1e9 / total);
    return f;
}

bool zoomVoltsIn(PlotAxis& axis)
{
    const int i = std::clamp(axis.stepIndex, 0, kLastVoltsIndex);
    if (i <= 0) {
        axis.stepIndex = 0;
        return false;
    }
    // Divides by the old step first, so each bound becomes whole divisions (truncated toward zero)
    // and is then scaled to the new step. Example: −5000 with step 1000 going to 500 becomes
    // −2500.
    axis.minimum = (axis.minimum / kVoltsPerDivTable[i]) * kVoltsPerDivTable[i - 1];
    axis.maximum = (axis.maximum / kVoltsPerDivTable[i]) * kVoltsPerDivTable[i - 1];
    axis.stepIndex = i - 1;
    return true;
}

bool zoomVoltsOut(PlotAxis& axis)
{
    const int i = std::clamp(axis.stepIndex, 0, kLastVoltsIndex);
    if (i >= kLastVoltsIndex) {
        axis.stepIndex = kLastVoltsIndex;
        return false;
    }
    // Same truncation as zoomVoltsIn, scaled to the next table step.
    axis.minimum = (axis.minimum / kVoltsPerDivTable[i]) * kVoltsPerDivTable[i + 1];
    axis.maximum = (axis.maximum / kVoltsPerDivTable[i]) * kVoltsPerDivTable[i + 1];
    axis.stepIndex = i + 1;
    return true;
}

bool shiftTraceUp(PlotAxis& axis)
{
    // Both bounds move by one division of the current step, so the span is kept.
    const std::int64_t t = kVoltsPerDivTable[std::clamp(axis.stepIndex, 0, kLastVoltsIndex)];
    if (axis.minimum - t < -kTraceLimit)
        return false;
    axis.minimum -= t;
    axis.maximum -= t;
    return true;
}

bool shiftTraceDown(PlotAxis& axis)
{
    const std::int64_t t = kVoltsPerDivTable[std::clamp(axis.stepIndex, 0, kLastVoltsIndex)];
    if (axis.maximum + t > kTraceLimit)
        return false;
    axis.minimum += t;
    axis.maximum += t;
    return true;
}

} // namespace plot::scope
