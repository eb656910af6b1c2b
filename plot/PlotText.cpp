/*
 * Formats axis labels, oscilloscope titles and readouts. Value texts are scaled by the axis
 * divisor, and a divisor of 0 hides them. Oscilloscope texts look up the volts and time tables by
 * index, and the time unit follows the index group. thinLabels picks which horizontal labels are
 * drawn so that they fit.
 */
#include "plot/PlotText.h"

#include "plot/PlotTables.h"

#include <algorithm>

namespace plot::text {

namespace {

// Divisor from nanoseconds to the unit, and the unit's name.
struct TimeUnit {
    double divisor;
    const char* name;
};

// Indices come in groups of nine per unit, as in the time table.
TimeUnit timeUnit(int index)
{
    if (index <= 8)
        return {1.0, "ns"};
    if (index <= 17)
        return {1000.0, "us"};
    if (index <= 26)
        return {1000000.0, "ms"};
    return {1000000000.0, "s"};
}

} // namespace

// A divisor of 1 leaves the value as is. Example: divisor 1000, value 2500, width 8 and precision
// 2 give "    2.50".
QString valueLabel(double value, const PlotAxis& axis)
{
    if (axis.divisor == 0)
        return {};
    if (axis.divisor > 1)
        value /= axis.divisor;
    else if (axis.divisor < 0)
        value *= -static_cast<double>(axis.divisor);
    const int width = std::clamp(axis.labelWidth, 0, 64);
    const int precision = std::clamp(axis.labelPrecision, 0, 32);
    if (axis.numberFormat == 'e')
        return QString::asprintf("%*.*e", width, precision, value);
    return QString::asprintf("%*.*f", width, precision, value);
}

QString compactValueLabel(double value, const PlotAxis& axis)
{
    if (axis.divisor == 0)
        return {};
    if (axis.divisor > 1)
        value /= axis.divisor;
    else if (axis.divisor < 0)
        value *= -static_cast<double>(axis.divisor);
    return QString::asprintf("%.3g", value);
}

// Example: minimum -400, maximum 1600, 10 divisions and i = 3 give 200.
double valueAt(const PlotAxis& axis, int i, int divisions)
{
    const int n = std::max(1, divisions);
    return static_cast<double>(axis.minimum) + static_cast<double>(axis.maximum - axis.minimum) / n * i;
}

// Example: minimum and set minimum 0, view start 200, span 1000, zoom 4 and 10 divisions give
// per-division 25, so label 2 reads 250 plus the label offset.
std::int64_t xLabelValue(const PlotXAxis& x, int i, int divisions)
{
    const int n = std::max(1, divisions);
    const int zoom = std::max<int>(1, x.zoom);
    const double perDivision = static_cast<double>(x.maximum - x.minimum) / zoom / n;
    const double base = static_cast<double>(x.viewStart + x.minimum - x.setMinimum);
    return static_cast<std::int64_t>(base + i * perDivision + static_cast<double>(x.labelOffset));
}

double readoutXValue(const PlotXAxis& x, int offset, int plotWidth)
{
    const int zoom = std::max<int>(1, x.zoom);
    const double span = static_cast<double>(x.maximum - x.minimum);
    return span * offset / zoom / std::max(1, plotWidth) + static_cast<double>(x.viewStart + x.labelOffset);
}

QString xLabel(const PlotXAxis& x, int i, int divisions)
{
    return QString::asprintf("%lld", static_cast<long long>(xLabelValue(x, i, divisions)));
}

QString poleZeroLabel(std::int64_t value, int divisor)
{
    if (divisor == 1)
        return QString::asprintf("%.0f", static_cast<double>(value));
    if (divisor > 1)
        return QString::asprintf("%.1f", static_cast<double>(value) / divisor);
    if (divisor < 0)
        return QString::asprintf("%.0f", static_cast<double>(value) * -static_cast<double>(divisor));
    return {};
}

// Up to index 8 the title is in mV; above that it is in whole volts, so 2000 mV gives 2 V.
QString voltsTitle(int voltsIndex)
{
    const int i = std::clamp(voltsIndex, 0, kLastVoltsIndex);
    if (i <= 8)
        return QString::asprintf("%d mV/", kVoltsPerDivTable[i]) + QStringLiteral("格");
    return QString::asprintf("%d V/", kVoltsPerDivTable[i] / 1000) + QStringLiteral("格");
}

// Index 20: 20000000 ns divided by 1000000 reads 20 ms.
QString timeTitle(int timeIndex)
{
    const int j = std::clamp(timeIndex, 0, kLastTimeIndex);
    const TimeUnit u = timeUnit(j);
    const auto value = static_cast<long long>(static_cast<double>(kTimePerDivTable[j]) / u.divisor);
    return QString::asprintf("%lld %s/", value, u.name) + QStringLiteral("格");
}

// Takes the volts index from stepIndex, and above index 8 converts mV to V. Example: minimum
// -2000, index 10 (2000 mV) and k = 3 give 4000 mV, so 4.
double scopeLabelValue(const PlotAxis& axis, int k)
{
    const int i = std::clamp(axis.stepIndex, 0, kLastVoltsIndex);
    const double v = static_cast<double>(axis.minimum) + static_cast<double>(k) * kVoltsPerDivTable[i];
    return i > 8 ? v / 1000.0 : v;
}

QString scopeLeftLabel(const PlotAxis& axis, int k)
{
    return valueLabel(scopeLabelValue(axis, k), axis);
}

// Divisor 1 truncates to an integer; any other nonzero divisor divides, shown with two decimals.
QString scopeRightLabel(const PlotAxis& axis, int k)
{
    const double v = scopeLabelValue(axis, k);
    if (axis.divisor == 0)
        return {};
    if (axis.divisor == 1)
        return QString::asprintf("%d", static_cast<int>(v));
    return QString::asprintf("%.2f", v / axis.divisor);
}

// Takes the time index from zoom. Record view adds k per-division steps to the view start in ns
// and then converts the unit. Otherwise zoom 20 (20 ms) and k = 3 give "60".
QString scopeTimeLabel(const PlotXAxis& x, int k, bool recordView)
{
    const int j = std::clamp<int>(x.zoom, 0, kLastTimeIndex);
    const TimeUnit u = timeUnit(j);
    if (recordView) {
        const double t = static_cast<double>(kTimePerDivTable[j]) * k + static_cast<double>(x.viewStart);
        return QString::asprintf("%.4f%s", t / u.divisor, u.name);
    }
    const auto perDivision = static_cast<long long>(static_cast<double>(kTimePerDivTable[j]) / u.divisor);
    return QString::asprintf("%lld", perDivision * k);
}

// Volts indices above 14 add no value line.
QString scopeReadout(int timeIndex, double timeNs, int voltsIndex, double valueMv)
{
    const TimeUnit u = timeUnit(std::clamp(timeIndex, 0, kLastTimeIndex));
    QString s = QString::asprintf("  %.2f %s\n", timeNs / u.divisor, u.name);
    if (voltsIndex <= 8)
        s += QString::asprintf("  %.2f mV", valueMv);
    else if (voltsIndex <= 14)
        s += QString::asprintf("  %.2f V", valueMv / 1000.0);
    return s;
}

QString curveReadout(double x, double y)
{
    return QString::asprintf("x:%0.0f\ny:%0.6f", x, y);
}

double curveReadoutValue(std::int32_t sample, int divisor)
{
    const double v = divisor > 0 ? static_cast<double>(sample) / divisor
                                 : static_cast<double>(sample) * -static_cast<double>(divisor);
    return v + 0.0; // turns -0 into 0
}

// Divisor 1 prints re truncated to an integer and im unscaled.
QString poleZeroReadout(std::int64_t re, std::int64_t im, int divisor)
{
    if (divisor == 1)
        return QString::asprintf("x:%d\ny:%.6f", static_cast<int>(re), static_cast<double>(im));
    auto scaled = [divisor](std::int64_t v) {
        if (divisor > 0)
            return static_cast<double>(v) / divisor;
        return static_cast<double>(v) * -static_cast<double>(divisor);
    };
    return QString::asprintf("x:%.6f\ny:%.6f", scaled(re), scaled(im));
}

QString poleZeroCounts(int poles, int zeros)
{
    return QStringLiteral("极点：%1\n零点：%2").arg(poles).arg(zeros);
}

// Tries every = 1, 2, 4 ... while it is below count - 1, aligning first to the "0" label, or to
// label 0. Each drawn label must end at least 4 pixels before the next drawn one starts. If none
// fits, every becomes the first power of two not below count - 1. Example: with 11 labels, "0" at
// 5 and every 2, labels 1, 3, 5, 7 and 9 are drawn.
LabelThinning thinLabels(const std::vector<int>& lefts, const std::vector<int>& widths,
                         const std::vector<QString>& texts)
{
    // Counts only as many labels as all three vectors hold.
    const int count = int(std::min({lefts.size(), widths.size(), texts.size()}));
    const auto zero = std::find(texts.begin(), texts.begin() + count, QStringLiteral("0"));
    const int zeroAt = zero == texts.begin() + count ? 0 : int(zero - texts.begin());
    LabelThinning t;
    for (t.every = 1; t.every < count - 1; t.every *= 2) {
        t.first = zeroAt % t.every;
        bool apart = true;
        for (int i = t.first + t.every; i < count && apart; i += t.every) {
            const auto before = std::size_t(i - t.every);
            apart = lefts[before] + widths[before] + 4 <= lefts[std::size_t(i)];
        }
        if (apart)
            return t;
    }
    t.first = zeroAt % t.every;
    return t;
}

} // namespace plot::text
