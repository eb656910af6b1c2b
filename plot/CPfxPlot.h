#pragma once

#include "plot/PlotBase.h"

#include <optional>

namespace plot {

// The general plot control of both programs. Curve mode draws named series of integer samples against
// the horizontal axis and a left and a right value axis; pole-zero mode draws the complex plane with the
// unit circle, poles as crosses and zeros as circles.
class CPfxPlot : public PlotBase
{
    Q_OBJECT

public:
    // How SetYRange rounds the minimum before choosing the axis minimum.
    enum class MinimumRounding {
        Instrument, // only negative minima below -10, in four tiers (the analysis plot)
        TwoDigits,  // away from zero to two significant digits (the designer's response views)
    };

    explicit CPfxPlot(QWidget* parent = nullptr);
    ~CPfxPlot() override;

    // Horizontal range in the caller's units; resets zoom and view start.
    void SetXRange(std::int64_t minimum, std::int64_t maximum);
    // Vertical range of the left axis (curve mode), or the extents of the pole-zero square (pole-zero mode:
    // the radius becomes a multiple of half the left axis divisor).
    void SetYRange(std::int32_t minimum, std::int32_t maximum);
    // The right axis spans -500..500 in steps of 100 (phase in thousandths with divisor 1000).
    void SetY2PhaseRange();
    void SetYTitle(const QString& text, bool redraw = true);
    void SetY2Title(const QString& text, bool redraw = true);
    void SetXTitle(const QString& text, bool redraw = true);

    // Appends a series of count values (zeros, or a copy of initialValues when given). axis < 0: left axis,
    // > 0: right axis, 0: a pole-zero series. The first series added becomes the active one.
    bool AddSeries(const QString& name, int count, Colour colour, const std::int32_t* initialValues = nullptr,
                   int axis = -1);

    void setPoleZeroMode(bool on);
    bool poleZeroMode() const { return m_poleZero; }
    void setMinimumRounding(MinimumRounding rounding) { m_rounding = rounding; }
    MinimumRounding minimumRounding() const { return m_rounding; }

    void RecalcLayout() override;

    // Text of value label i (bottom up) of the left or right axis as drawn: the axis' format, or
    // the compact form when the widest label of the axis does not fit beside the plot (a narrow
    // plot, where the label margin is capped).
    QString valueAxisLabel(bool right, int i) const;

    void zoomToCursors() override;
    void zoomXIn() override;
    void zoomXOut() override;
    void zoomYIn() override;
    void zoomYOut() override;
    void moveLeft(int pixels = 1) override;
    void moveRight(int pixels = 1) override;
    void moveUp() override;
    void moveDown() override;
    void moveAxisCurves(bool rightAxis, bool down) override;
    void zoomAxis(bool rightAxis, bool zoomIn) override;

    // Curve mode: the tracking readout as drawn, "x:%0.0f\ny:%0.6f" with the horizontal value under the
    // readout column and the active series' sample there (over its axis divisor); none while tracking
    // is off, no column is chosen or the column holds no sample of the active series.
    std::optional<PlotReadout> readout() const;

protected:
    void compose(QPainter& painter) override;
    void storeValues(PlotSeries& series, const std::int32_t* values, int count) override;

private:
    void composeCurveMode(QPainter& p);
    void composePoleZeroMode(QPainter& p);
    PlotAxis& verticalAxis(); // the axis of the vertical commands (right while Shift is held)
    void drawCurves(QPainter& p) const;
    void drawPoleZero(QPainter& p) const;
    void drawReadout(QPainter& p) const;
    void drawPoleZeroReadout(QPainter& p, const PlotSeries& series) const;
    // Room beside the plot for the widest value label of either axis and its title (curve mode),
    // at most a quarter of the client width; 0 in pole-zero mode.
    int labelMargin(int clientWidth) const;
    int widestValueLabel(const PlotAxis& axis) const;
    bool compactLabels(bool right) const; // the widest label does not fit beside the plot
    QString valueLabelText(bool right, int i, bool compact) const;

    bool m_poleZero = false;
    MinimumRounding m_rounding = MinimumRounding::Instrument;
    int m_labelMargin = 0; // the label margin of the last layout
};

} // namespace plot
