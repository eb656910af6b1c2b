#pragma once

#include "plot/PlotAxis.h"
#include "plot/PlotXAxis.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace plot {

// Label, title and readout texts of both controls.
namespace text {

// A value-axis label: value / divisor (divisor > 1) or value * -divisor (divisor < 0), formatted "%*.*e"
// for number format 'e' and "%*.*f" otherwise with the axis' width and precision; empty for divisor 0.
QString valueLabel(double value, const PlotAxis& axis);
// The same value in at most three significant digits ("%.3g": 5e+09, -2.5e+09, 500), for labels
// too wide for the room beside a narrow plot; empty for divisor 0.
QString compactValueLabel(double value, const PlotAxis& axis);
// The value of label i of N on a value axis (bottom up, i = 0..N).
double valueAt(const PlotAxis& axis, int i, int divisions);

// Horizontal label i of N: view start + minimum - set minimum + i * per-division + label offset,
// truncated toward zero ("%lld"); a range left of zero (the lags of a correlation) reads negative.
std::int64_t xLabelValue(const PlotXAxis& x, int i, int divisions);
QString xLabel(const PlotXAxis& x, int i, int divisions);

// Which horizontal labels are drawn: every `every`-th one from `first`.
struct LabelThinning {
    int first = 0;
    int every = 1;
};
// Given each label's left edge and width in pixels (labels 0..N in order), the smallest power of two
// `every` at which drawn neighbours keep a 4-pixel gap. When labels are left out, the one reading "0"
// (the zero lag of a correlation, the start of a range) stays, so `first` follows it.
LabelThinning thinLabels(const std::vector<int>& lefts, const std::vector<int>& widths,
                         const std::vector<QString>& texts);

// Pole-zero axis label: "%.0f" for divisor 1, value / divisor as "%.1f" above 1, value * -divisor as "%.0f"
// below 0, empty for 0.
QString poleZeroLabel(std::int64_t value, int divisor);

// Oscilloscope titles per division: "%d mV/格" / "%d V/格" for a volts index, "%d ns/格", "%d us/格",
// "%d ms/格", "%d s/格" for a time index.
QString voltsTitle(int voltsIndex);
QString timeTitle(int timeIndex);

// Oscilloscope value-axis label k (k = 0..N from the bottom), in mV up to index 8 and in V above.
double scopeLabelValue(const PlotAxis& axis, int k);
QString scopeLeftLabel(const PlotAxis& axis, int k);
QString scopeRightLabel(const PlotAxis& axis, int k);

// Oscilloscope time label k: absolute ("%.4fms" ...) in record view, relative multiples of the
// per-division value ("%lld") otherwise.
QString scopeTimeLabel(const PlotXAxis& x, int k, bool recordView);

// Readouts. Oscilloscope: time line for the time index and, for volts indices 0..14, the value line.
QString scopeReadout(int timeIndex, double timeNs, int voltsIndex, double valueMv);
// General plot: the horizontal value under a column `offset` pixels right of the plot's left edge,
// span * offset / zoom / plot width + view start + label offset; negative left of zero, as the labels.
double readoutXValue(const PlotXAxis& x, int offset, int plotWidth);
// General plot: "x:%0.0f\ny:%0.6f".
QString curveReadout(double x, double y);
// The readout's y: the sample divided by its axis divisor when that is above 0, else multiplied by the
// negated divisor (a divisor of 0 reads 0, never "-0").
double curveReadoutValue(std::int32_t sample, int divisor);
// Pole-zero: the point's coordinates (raw, already scaled by the divisor) and the counts.
QString poleZeroReadout(std::int64_t re, std::int64_t im, int divisor);
QString poleZeroCounts(int poles, int zeros);

} // namespace text
} // namespace plot
