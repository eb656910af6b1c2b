#include "designer/app/CResponseView.h"

#include "dsp/filters/CBasicFilter.h"

#include "plot/CPfxPlot.h"

#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>

namespace designer {

CResponseView::CResponseView(ViewKind kind, QWidget* parent) : QWidget(parent), m_kind(kind)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_plot = new plot::CPfxPlot(this);
    m_plot->setMinimumRounding(plot::CPfxPlot::MinimumRounding::TwoDigits);
    layout->addWidget(m_plot);
    setMinimumSize(160, 120);

    plot::PlotAxis& right = m_plot->rightAxis();
    right.enabled = false;
    right.majorTicks = false;
    right.minorTicks = false;
    right.arrowsEnabled = false;
    m_plot->titleRecord().height = 20;
    m_plot->LoadCursors();
}

CResponseView::~CResponseView() = default;

std::int32_t CResponseView::toInteger(double value, double factor)
{
    const double scaled = value * factor;
    if (std::isnan(scaled))
        return 0;
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    if (scaled <= lo)
        return std::numeric_limits<std::int32_t>::min();
    if (scaled >= hi)
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(scaled); // truncation toward zero
}

std::vector<std::int32_t> CResponseView::toIntegers(const std::vector<double>& values, std::size_t count,
                                                    double factor)
{
    std::vector<std::int32_t> out(std::min(count, values.size()));
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = toInteger(values[i], factor);
    return out;
}

void CResponseView::drawFrequencyResponse(const dsp::CBasicFilter& filter, FrequencySlot slot, int points,
                                          int log2Points, const QString& seriesName, double factor)
{
    std::vector<double> response;
    if (!(filter.*slot)(response, points, log2Points)) {
        clearCurve();
        return;
    }
    showCurve(seriesName, toIntegers(response, response.size(), factor), filter.GetMaxFrequency());
}

void CResponseView::drawTimeResponse(const dsp::CBasicFilter& filter, TimeSlot slot, int length,
                                     const QString& seriesName, double factor)
{
    std::vector<double> response;
    if (!(filter.*slot)(response, length) || length <= 0) {
        clearCurve();
        return;
    }
    showCurve(seriesName, toIntegers(response, static_cast<std::size_t>(length), factor), length);
}

void CResponseView::clearCurve()
{
    m_plot->RemoveAllSeries();
    m_plot->update();
}

void CResponseView::setupPlot(const QString& title, const QString& yTitle, const QString& xTitle, int divisor,
                              char format, int precision)
{
    m_plot->SetTitle(title, false);
    m_plot->SetYTitle(yTitle, false);
    m_plot->SetXTitle(xTitle, false);
    plot::PlotAxis& left = m_plot->leftAxis();
    left.divisor = divisor;
    left.numberFormat = format;
    left.labelPrecision = precision;
    m_plot->RecalcLayout();
    m_plot->update();
}

void CResponseView::showCurve(const QString& seriesName, const std::vector<std::int32_t>& values,
                              std::int64_t xMaximum)
{
    std::int32_t lo = 0;
    std::int32_t hi = 0;
    if (!values.empty()) {
        const auto [mn, mx] = std::minmax_element(values.begin(), values.end());
        lo = *mn;
        hi = *mx;
    }
    // A flat response (one FIR tap, the FIR group delay) gets a range from zero to its value,
    // so that the line is drawn inside the plot with labels that say where it is.
    if (lo == hi) {
        lo = std::min<std::int32_t>(lo, 0);
        hi = std::max<std::int32_t>(hi, 0);
        if (lo == hi) {
            lo = -10;
            hi = 10;
        }
    }
    showCurveInRange(seriesName, values, xMaximum, lo, hi);
}

void CResponseView::setYRangeCovering(std::int32_t yMinimum, std::int32_t yMaximum)
{
    // The plot's range rule keeps the minimum and derives the maximum from the step per
    // division, so its top can end below the largest value and cut a peak off. The maximum
    // passed in is raised until the axis covers the largest value.
    const std::int64_t span = std::max<std::int64_t>(std::int64_t(yMaximum) - yMinimum, 1);
    std::int64_t asked = yMaximum;
    for (int attempt = 0; attempt < 8; ++attempt) {
        m_plot->SetYRange(yMinimum, static_cast<std::int32_t>(std::min<std::int64_t>(asked, INT32_MAX)));
        if (m_plot->leftAxis().maximum >= yMaximum || asked >= INT32_MAX)
            break;
        asked += span / 10 + 1;
    }
}

void CResponseView::showCurveInRange(const QString& seriesName, const std::vector<std::int32_t>& values,
                                     std::int64_t xMaximum, std::int32_t yMinimum, std::int32_t yMaximum,
                                     bool clampBelowAxis)
{
    m_plot->RemoveAllSeries();
    m_plot->SetXRange(0, std::max<std::int64_t>(xMaximum, 1));
    setYRangeCovering(yMinimum, yMaximum);
    std::vector<std::int32_t> shown = values;
    if (clampBelowAxis) {
        // The axis may end below the minimum asked for (its steps are round): values under it
        // sit on the axis floor, where the plot's bottom edge is, not on a line inside it.
        const auto floor = static_cast<std::int32_t>(
            std::clamp<std::int64_t>(m_plot->leftAxis().minimum, INT32_MIN, INT32_MAX));
        for (std::int32_t& v : shown)
            v = std::max(v, floor);
    }
    if (!shown.empty())
        m_plot->AddSeries(seriesName, static_cast<int>(shown.size()), kSeriesColour, shown.data(), -1);
    m_plot->update();
}

} // namespace designer
