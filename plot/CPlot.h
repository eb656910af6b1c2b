#pragma once

#include "plot/CurveMapping.h"
#include "plot/PlotBase.h"

namespace plot {

// The oscilloscope screen: channels drawn against a time axis in time per division (ns, kTimePerDivTable)
// and two value axes in volts per division (mV, kVoltsPerDivTable). Live operation shows one triggered
// frame; record view shows a window of a replayed record with an overview strip above the plot.
class CPlot : public PlotBase
{
    Q_OBJECT

public:
    explicit CPlot(QWidget* parent = nullptr);
    ~CPlot() override;

    // Appends a channel (axis < 0: left, > 0: right) of count values: a copy of initialValues when given,
    // zeros otherwise. With hold enabled the channel also gets its frozen copy.
    bool AddSeries(Colour colour, int axis, const QString& name, const std::int32_t* initialValues,
                   int count);

    // Length of the whole record (live: of one frame) in ns. A total of 0 or less changes nothing.
    void SetTimeBase(std::int64_t totalNs, bool redraw = true);
    void ZoomTimeIn();
    void ZoomTimeOut();
    void PanTimeLeft(int pixels);
    void PanTimeRight(int pixels);
    // Moves the window by whole divisions (negative: left), as far as the record goes.
    void PanTimeDivisions(int steps);
    // Record view: the overview marker dragged dx pixels from where it was pressed moves the window in
    // proportion to the whole record, from the view start at the press (viewStartAtPress).
    void DragOverviewMarker(std::int64_t viewStartAtPress, int dx);
    void ZoomTimeToCursors();
    // leftAxis true: the left axis, false: the right axis.
    void ZoomVoltsIn(bool leftAxis);
    void ZoomVoltsOut(bool leftAxis);
    void ShiftTraceDown(bool leftAxis);
    void ShiftTraceUp(bool leftAxis);
    void ShowChannel2(bool show);
    void SetSeriesColor(const QString& name, Colour colour);
    void SetSeriesWidth(const QString& name, int width);
    int GetSeriesWidth(const QString& name) const; // -1 when absent
    // A channel's own factor on top of the look's value scale (its calibration: full scale, probe);
    // 1 for a new series. Drawing and the cursor readout use both.
    void SetSeriesValueScale(const QString& name, double factor);
    double GetSeriesValueScale(const QString& name) const; // 0 when absent

    int timeIndex() const { return m_xAxis.zoom; }
    // The values recordWindowMoved would carry now (visible part in 1e-8, start in 1e-9 of the total).
    qint64 visibleFraction() const;
    qint64 startFraction() const;
    std::int64_t totalTime() const { return m_xAxis.setMaximum; }

    // Hold: each channel keeps a frozen copy of the previously shown frame; with hold on it is shown.
    void setHoldEnabled(bool enabled);
    bool holdEnabled() const { return m_holdEnabled; }
    void setHold(bool on);
    bool hold() const { return m_hold; }
    // Record view: absolute time labels, the overview strip, and recordWindowMoved on every time-base change.
    // Switching it on turns the strip on and hold off; switching it off restores hold.
    void setRecordView(bool on);
    bool recordView() const { return m_recordView; }
    void setOverviewStrip(bool on);
    bool overviewStrip() const { return m_overview; }
    const ScopeLayout& scopeLayout() const { return m_scope; }

    Colour holdGlyphColour = 0x406040;
    Colour stripColour = 0x406040;
    Colour buttonGlyphColour = 0x00FFFF;

    void RecalcLayout() override;

    void zoomToCursors() override;
    void zoomXIn() override;
    void zoomXOut() override;
    void zoomYIn() override;
    void zoomYOut() override;
    void moveLeft(int pixels = 1) override;
    void moveRight(int pixels = 1) override;
    void stepLeft() override { PanTimeDivisions(-1); }
    void stepRight() override { PanTimeDivisions(1); }
    void moveUp() override;
    void moveDown() override;
    void moveAxisCurves(bool rightAxis, bool down) override;
    void zoomAxis(bool rightAxis, bool zoomIn) override;

    // The cursor readout as drawn: the time under the readout column and, up to 50 V per division on
    // the channel's axis, the value of the active channel's sample there; none while tracking is off,
    // no column is chosen or the column holds no sample of the active channel.
    std::optional<PlotReadout> readout() const;

signals:
    // Record view: the visible window moved or changed size. visibleFraction is the visible part of the
    // record in units of 1e-8, startFraction the window start in units of 1e-9 (both of the total time).
    void recordWindowMoved(qint64 visibleFraction, qint64 startFraction);

protected:
    void compose(QPainter& painter) override;
    void storeValues(PlotSeries& series, const std::int32_t* values, int count) override;
    void seriesRemoved(bool listEmpty) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void timeBaseChanged();      // notifies in record view, repaints
    void relayoutKeepingMarks(); // layout for a new size; marker and cursors keep their relative places
    void drawScopeAxes(QPainter& p);
    void drawTimeAxis(QPainter& p) const;
    void drawOverviewStrip(QPainter& p) const;
    void drawHoldGlyph(QPainter& p) const;
    void drawTraces(QPainter& p) const;
    void drawReadout(QPainter& p) const;
    std::optional<mapping::SampleWindow> windowOf(const PlotSeries& s) const;
    const std::int32_t* shownValues(const PlotSeries& s) const; // frozen copy while hold is on

    ScopeLayout m_scope;
    bool m_holdEnabled = true;
    bool m_hold = false;
    bool m_overview = false;
    bool m_recordView = false;
    bool m_holdEnabledBeforeRecord = true;
};

} // namespace plot
