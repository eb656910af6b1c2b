#pragma once

#include "designer/app/ViewKind.h"

#include <QWidget>

#include <cstdint>
#include <vector>

namespace dsp {
class CBasicFilter;
}
namespace plot {
class CPfxPlot;
}

namespace designer {

// A response view: one plot control showing one response of the current filter. The response
// is converted to integers with a fixed factor, which is also the left axis' divisor, so that
// the axis shows true values. The right axis is off in every view.
class CResponseView : public QWidget
{
    Q_OBJECT

public:
    ~CResponseView() override;

    ViewKind kind() const { return m_kind; }
    plot::CPfxPlot* plot() const { return m_plot; }
    // Draws the filter's response (the filter is read now and not kept).
    virtual void drawFilter(const dsp::CBasicFilter& filter) = 0;

    // value·factor truncated toward zero; values outside the 32-bit range (and infinities) are
    // held at its ends, a value that is not a number gives 0.
    static std::int32_t toInteger(double value, double factor);

protected:
    CResponseView(ViewKind kind, QWidget* parent);

    // Title, axis titles and the left axis' number format.
    void setupPlot(const QString& title, const QString& yTitle, const QString& xTitle, int divisor,
                   char format, int precision);
    // The first `count` values (at most all of them) times `factor` as integers.
    static std::vector<std::int32_t> toIntegers(const std::vector<double>& values, std::size_t count,
                                                double factor);
    // A frequency response slot of the filter (GetMagnitude, GetPhase, GetGroupDelay) and a
    // time response slot (GetStepResponse, GetImpulseResponse).
    using FrequencySlot = bool (dsp::CBasicFilter::*)(std::vector<double>&, int, int) const;
    using TimeSlot = bool (dsp::CBasicFilter::*)(std::vector<double>&, int&) const;
    // Shows `points` values of the response times `factor` over 0 … the filter's highest
    // frequency, or clears the plot when the filter cannot compute it.
    void drawFrequencyResponse(const dsp::CBasicFilter& filter, FrequencySlot slot, int points,
                               int log2Points, const QString& seriesName, double factor);
    // Shows the response to `length` samples (a FIR answers with its own length) times `factor`
    // over 0 … that length, or clears the plot when the filter cannot compute it.
    void drawTimeResponse(const dsp::CBasicFilter& filter, TimeSlot slot, int length,
                          const QString& seriesName, double factor);
    // Replaces the series with `values` over 0 … xMaximum, the y range from the values' extremes.
    void showCurve(const QString& seriesName, const std::vector<std::int32_t>& values, std::int64_t xMaximum);
    // As showCurve with a fixed y range.
    void showCurveInRange(const QString& seriesName, const std::vector<std::int32_t>& values,
                          std::int64_t xMaximum, std::int32_t yMinimum, std::int32_t yMaximum,
                          bool clampBelowAxis = false);
    // Removes the curve (a response the filter could not compute).
    void clearCurve();
    // Sets the left axis so that it reaches at least from yMinimum to yMaximum.
    void setYRangeCovering(std::int32_t yMinimum, std::int32_t yMaximum);
    // The series colour of every designer view (0xBBGGRR: yellow).
    static constexpr std::uint32_t kSeriesColour = 0x00FFFF;

    plot::CPfxPlot* m_plot = nullptr;

private:
    ViewKind m_kind;
};

} // namespace designer
