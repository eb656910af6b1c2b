/*
 * Range, zoom and move rules that act only on the axis records passed in. Horizontally, zoom and
 * move change just zoom and viewStart, and the visible window is (maximum - minimum) / zoom. A
 * value axis keeps a stepIndex into kStepTable. setYRange or setPhaseRange chooses it and the
 * vertical zoom and move functions read it, so one of those must be called first.
 */
#include "plot/PlotRanges.h"

#include "plot/PlotTables.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace plot::ranges {

namespace {

// 10 to the power e; 1 for e <= 0.
std::int64_t pow10(int e)
{
    std::int64_t r = 1;
    while (e-- > 0)
        r *= 10;
    return r;
}

// Digits of the magnitude, at least 1: -357 gives 3.
int decimalDigits(std::int64_t v)
{
    v = v < 0 ? -v : v;
    int d = 1;
    while (v >= 10) {
        v /= 10;
        ++d;
    }
    return d;
}

// First step at least perDivision, e.g. 135 gives index 7 (200); past the largest step, the last
// index.
int stepIndexFor(std::int64_t perDivision)
{
    for (int i = 0; i <= kLastStepIndex; ++i)
        if (kStepTable[i] >= perDivision)
            return i;
    return kLastStepIndex;
}

// bound * num / den with a 128-bit product, clamped to 64 bits.
std::int64_t scaleBound(std::int64_t bound, std::int64_t num, std::int64_t den)
{
    // Truncating division: scaling 7 by 5/2 gives 17.
    const __int128 v = static_cast<__int128>(bound) * num / den;
    constexpr __int128 hi = std::numeric_limits<std::int64_t>::max();
    constexpr __int128 lo = std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(std::clamp(v, lo, hi));
}

// Bound past which moveYUp and moveYDown refuse to shift.
constexpr std::int64_t kMoveLimit = 200000000000LL;
constexpr int kMaxZoom = 16384; // largest power of two a signed 16-bit zoom holds

} // namespace

void setXRange(PlotXAxis& x, std::int64_t a, std::int64_t b)
{
    x.setMinimum = a;
    x.setMaximum = b;
    x.viewStart = a;
    // One multiple of 10 further from zero than the truncated tenth.
    x.minimum = (a % 10 == 0) ? a : ((a > 0 ? 1 : -1) + a / 10) * 10;
    // A maximum off the grid goes to the next multiple of 10: 47 becomes 50.
    x.maximum = (b % 10 == 0) ? b : (b / 10 + 1) * 10;
    x.zoom = 1;
}

// Lowers negative minima below -10 to a boundary that coarsens as they grow: -57 gives -58, -357
// gives -360.
std::int64_t roundMinimumInstrument(std::int64_t a)
{
    if (a >= -10)
        return a;
    if (a >= -100)
        return a % 10 == 0 ? a : a - 1;
    if (a >= -1000)
        return a % 100 == 0 ? a : (a / 10 - 1) * 10;
    if (a >= -10000)
        return a % 1000 == 0 ? a : (a / 100 - 1) * 100;
    return a % 10000 == 0 ? a : (a / 1000 - 1) * 1000;
}

// Rounds away from zero to two leading digits: 357 gives 360, -357 gives -360, and 300 stays;
// beyond one billion the unit is 100000000.
std::int64_t roundMinimumTwoDigits(std::int64_t a)
{
    if (a < -1000000000LL)
        return (a / 100000000LL - 1) * 100000000LL;
    if (a > 1000000000LL)
        return a % 1000000000LL == 0 ? a : (a / 100000000LL) * 100000000LL + 100000000LL;
    if (a >= 1 && a <= 10)
        return 10;
    if (a >= -10 && a <= 0)
        return a;
    const int d = decimalDigits(a);
    if (a % pow10(d - 1) == 0)
        return a;
    const std::int64_t unit = pow10(d - 2);
    return (a / unit + (a > 0 ? 1 : -1)) * unit;
}

// Example with instrument rounding: a = -357, b = 1000 and 10 divisions give per-division 135,
// step 200, rounded -360, minimum (-360 / 200 - 1) * 200 = -400 and maximum 1600.
void setYRange(PlotAxis& axis, std::int64_t a, std::int64_t b, int divisions, bool twoDigits)
{
    const int n = std::max(1, divisions);
    const std::int64_t rounded = twoDigits ? roundMinimumTwoDigits(a) : roundMinimumInstrument(a);
    const std::int64_t perDivision = (b - a) / n;
    axis.stepIndex = stepIndexFor(perDivision);
    const std::int64_t s = kStepTable[axis.stepIndex];
    axis.minimum = (a % s == 0) ? a : (rounded / s - 1) * s;
    axis.maximum = axis.minimum + n * s;
}

// Example with divisor 100: maximum 230 gives q = 23, which is not a multiple of 5, so the maximum
// rises to 250.
void setPoleZeroExtent(PlotAxis& axis, std::int64_t a, std::int64_t b)
{
    // A divisor of 0 (no labels) or a negative one still scales the square by its magnitude.
    const std::int64_t d = axis.divisor == 0 ? 1 : std::llabs(axis.divisor);
    axis.minimum = a;
    axis.maximum = b;
    if (a < d && b < d)
        axis.maximum = d;
    axis.maximum = std::max(a, axis.maximum);
    const std::int64_t q = axis.maximum * 10 / d;
    if (q % 5 != 0)
        axis.maximum = ((q / 5 + 1) * d * 5) / 10;
}

void setPhaseRange(PlotAxis& axis, int divisions)
{
    axis.stepIndex = 6; // kStepTable[6] == 100
    axis.minimum = -500;
    axis.maximum = -500 + std::max(1, divisions) * 100;
}

// Example: span 100 at zoom 4 shows 25, and half of that is 12, so zoom becomes 8; at zoom 8 the
// half is 6, under 11, so it refuses.
bool zoomXIn(PlotXAxis& x)
{
    const std::int64_t span = x.maximum - x.minimum;
    const int z = std::max<int>(1, x.zoom);
    if ((span / z) / 2 < 11 || z >= kMaxZoom)
        return false;
    x.zoom = static_cast<std::int16_t>(z * 2);
    return true;
}

// At zoom 1 only the view start can change, and true is returned only if it did.
bool zoomXOut(PlotXAxis& x)
{
    if (x.zoom <= 0)
        x.zoom = 1;
    if (x.zoom == 1) {
        const bool moved = x.viewStart != x.setMinimum;
        x.viewStart = x.setMinimum;
        return moved;
    }
    x.zoom = static_cast<std::int16_t>(x.zoom / 2);
    return true;
}

// Doubles the zoom while the range stays at least twice the selection, then centres the selection.
// Example: span 1000, zoom 1, plot from 50 and 500 wide, cursors 150 and 250 give selected 200,
// offset 200, ratio 5 and zoom 4. The new view start is the old one + 200 + 100 - 125.
bool zoomXToCursors(PlotXAxis& x, int cursor1, int cursor2, int plotLeft, int plotWidth)
{
    if (cursor1 == cursor2)
        return zoomXIn(x);
    if (plotWidth <= 0)
        return false;
    const double span = static_cast<double>(x.maximum - x.minimum);
    int z = std::max<int>(1, x.zoom);
    const double visible = span / z;
    const double selected = std::abs(cursor1 - cursor2) * visible / plotWidth;
    if (selected <= 0.0)
        return false;
    const double offset = (std::min(cursor1, cursor2) - plotLeft) * visible / plotWidth;
    const double ratio = std::min(span / selected, 32767.0);
    while (ratio >= 2.0 * z && z < kMaxZoom)
        z *= 2;
    const double start = static_cast<double>(x.viewStart) + offset + selected / 2 - (span / z) / 2;
    x.zoom = static_cast<std::int16_t>(z);
    x.viewStart = static_cast<std::int64_t>(start);
    return true;
}

// Integer step, e.g. 1000 * 10 / 2 / 500 = 10; a step of 0, or one that would pass the set
// minimum, is refused.
bool moveXLeft(PlotXAxis& x, int pixels, int plotWidth)
{
    if (plotWidth <= 0 || x.zoom <= 0 || pixels <= 0)
        return false;
    const std::int64_t span = x.maximum - x.minimum;
    const std::int64_t step = (span * pixels / x.zoom) / plotWidth;
    if (step <= 0 || x.viewStart - step < x.setMinimum)
        return false;
    x.viewStart -= step;
    return true;
}

bool moveXRight(PlotXAxis& x, int pixels, int plotWidth)
{
    if (plotWidth <= 0 || x.zoom <= 0 || pixels <= 0)
        return false;
    const std::int64_t span = x.maximum - x.minimum;
    const std::int64_t step = (span * pixels / x.zoom) / plotWidth;
    // Refused when the window's end, view start + step + span / zoom, would pass the maximum.
    if (step <= 0 || x.viewStart + step + span / x.zoom > x.maximum)
        return false;
    x.viewStart += step;
    return true;
}

// Scales both bounds by the step ratio: at step 200, the bounds -400..1600 become -200..800 at
// step 100. At index 0 it refuses.
bool zoomYIn(PlotAxis& axis)
{
    const int i = std::clamp(axis.stepIndex, 0, kLastStepIndex);
    if (i <= 0) {
        axis.stepIndex = 0;
        return false;
    }
    axis.minimum = scaleBound(axis.minimum, kStepTable[i - 1], kStepTable[i]);
    axis.maximum = scaleBound(axis.maximum, kStepTable[i - 1], kStepTable[i]);
    axis.stepIndex = i - 1;
    return true;
}

// Scales by the next step over this one (2 to 5 is 5/2); at or past limit, the index is pinned to
// limit.
bool zoomYOut(PlotAxis& axis, int limit)
{
    const int i = std::max(0, axis.stepIndex);
    if (i >= limit) {
        axis.stepIndex = limit;
        return false;
    }
    axis.minimum = scaleBound(axis.minimum, kStepTable[i + 1], kStepTable[i]);
    axis.maximum = scaleBound(axis.maximum, kStepTable[i + 1], kStepTable[i]);
    axis.stepIndex = i + 1;
    return true;
}

bool moveYUp(PlotAxis& axis)
{
    // Tested before the shift, so the minimum can end up one step past -kMoveLimit.
    if (axis.minimum < -kMoveLimit)
        return false;
    const std::int64_t s = kStepTable[std::clamp(axis.stepIndex, 0, kLastStepIndex)];
    axis.minimum -= s;
    axis.maximum -= s;
    return true;
}

bool moveYDown(PlotAxis& axis)
{
    if (axis.maximum > kMoveLimit)
        return false;
    const std::int64_t s = kStepTable[std::clamp(axis.stepIndex, 0, kLastStepIndex)];
    axis.minimum += s;
    axis.maximum += s;
    return true;
}

} // namespace plot::ranges
