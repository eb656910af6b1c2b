#pragma once

#include "plot/PlotAxis.h"
#include "plot/PlotGeometry.h"
#include "plot/PlotInteraction.h"
#include "plot/PlotLayout.h"
#include "plot/PlotLook.h"
#include "plot/PlotOperation.h"
#include "plot/PlotSeries.h"
#include "plot/PlotTitle.h"
#include "plot/PlotXAxis.h"

#include <QImage>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace plot {

class PlotInteractor;

// What CPfxPlot and CPlot share: the axis, title and look records, the series list, the layout and the
// off-screen picture. The plot paints and carries out operations; its mouse and keyboard are read by
// the PlotInteractor attached to it, which calls those operations.
//
// Threading: a plot lives on the user-interface thread and every call to it is made there, as are its
// painting and its input. Capture, playback and serial threads never call a plot: they hand their
// blocks to the owning view through signals (queued calls), and the view passes them on with
// SetSeriesData. Debug builds assert the thread in every operation.
class PlotBase : public QWidget
{
    Q_OBJECT

public:
    explicit PlotBase(QWidget* parent = nullptr);
    ~PlotBase() override;

    // Records that callers set directly; call update() (or RecalcLayout() after changing a number
    // format, precision or the divisions) afterwards.
    PlotAxis& leftAxis() { return m_leftAxis; }
    const PlotAxis& leftAxis() const { return m_leftAxis; }
    PlotAxis& rightAxis() { return m_rightAxis; }
    const PlotAxis& rightAxis() const { return m_rightAxis; }
    PlotXAxis& xAxis() { return m_xAxis; }
    const PlotXAxis& xAxis() const { return m_xAxis; }
    PlotTitle& titleRecord() { return m_title; }
    const PlotTitle& titleRecord() const { return m_title; }
    PlotLook& look() { return m_look; }
    const PlotLook& look() const { return m_look; }
    // The interaction state the plot paints (readout, area-selection cursors, quick move, Shift), kept
    // up to date by its interactor.
    PlotInteraction& interaction() { return m_ia; }
    const PlotInteraction& interaction() const { return m_ia; }
    const PlotLayout& plotLayout() const { return m_layout; }
    // The mouse and keyboard handling attached to the plot; null when it has none.
    const PlotInteractor* interactor() const { return m_interactor.get(); }

    void SetTitle(const QString& text, bool redraw = true);
    void SetInfoTextLeft(const QString& text, bool redraw = true);
    void SetInfoTextRight(const QString& text, bool redraw = true);
    void SetInfoTextCenter(const QString& text, bool redraw = true);
    // Gives the interactor its two pointer shapes over the arrow strips (normal, and while dragging).
    bool LoadCursors();

    // Series list. Names are compared without regard to letter case.
    bool RemoveSeries(const QString& name);
    void RemoveAllSeries();
    // Copies count values into the named series. With fewer values than the series holds, the old values
    // move toward the front and the new ones fill the end (a rolling window); otherwise the first
    // series-count values replace all.
    void SetSeriesData(const QString& name, const std::int32_t* values, int count);
    void SetSeriesData(const QString& name, const std::vector<std::int32_t>& values)
    {
        SetSeriesData(name, values.data(), static_cast<int>(values.size()));
    }
    bool ShowSeries(const QString& name, bool show);
    bool NextVisibleSeries(const QString& name, QString& next) const;
    Colour GetSeriesColor(const QString& name) const;
    int seriesCount() const;
    bool hasSeries(const QString& name) const;
    std::vector<std::int32_t> seriesValues(const QString& name) const; // a copy; empty when absent
    // Every series in the order they were added (names, values, axes, visibility), for readers of
    // what the plot shows such as the data export.
    const std::vector<PlotSeries>& allSeries() const { return m_series; }
    QString activeSeries() const;
    void setActiveSeries(const QString& name);

    // Recomputes every rectangle from the current client size.
    virtual void RecalcLayout() = 0;

    // Carries out a menu or tool-bar operation (left and right moves go one step).
    void run(PlotOperation operation);
    // The check mark of a mode operation: whether tracking (or area selection) is on. False for the
    // one-shot operations.
    bool isChecked(PlotOperation operation) const;
    virtual void zoomToCursors() = 0;
    virtual void zoomXIn() = 0;
    virtual void zoomXOut() = 0;
    virtual void zoomYIn() = 0; // left axis, or right axis while Shift is held
    virtual void zoomYOut() = 0;
    virtual void moveLeft(int pixels = 1) = 0;
    virtual void moveRight(int pixels = 1) = 0;
    // One step of the "左移" and "右移" commands: a pixel here, a division on the oscilloscope screen.
    virtual void stepLeft() { moveLeft(1); }
    virtual void stepRight() { moveRight(1); }
    virtual void moveUp() = 0; // curves up one division, axis as for zoomYIn
    virtual void moveDown() = 0;
    void toggleReadout();       // switches area selection off
    void toggleAreaSelection(); // switches readout off
    void setReadoutOn(bool on);
    void setAreaSelectionOn(bool on);
    bool readoutOn() const { return m_ia.readoutOn; }
    bool areaSelectionOn() const { return m_ia.cursorBandOn; }
    void setCursors(int x1, int x2); // area-selection cursor positions in client pixels

    // Operations of the mouse and keys (client pixels).
    // Moves the curves of one value axis by one division (down: they move down on the screen).
    virtual void moveAxisCurves(bool rightAxis, bool down) = 0;
    // Zooms one value axis in or out by one step.
    virtual void zoomAxis(bool rightAxis, bool zoomIn) = 0;
    // Places the readout at (x, y); when no series is active the first one becomes active. Returns
    // false, and changes nothing, while the plot holds no series.
    bool startReadout(int x, int y);
    // With more than one series, the next visible series after the active one becomes active.
    void activateNextSeries();

    // Composes the picture now, as a paint would, and returns it (device-pixel ratio of the screen).
    // For tools and tests; the widget itself paints through update().
    QImage renderPicture();
    // Draws the same picture with `painter` on any device, from the plot's top left corner: on an
    // SVG generator or a printer every step is a vector element, and the curves, combined with
    // the picture by exclusive-or on the screen, are drawn in the colour that gives over the
    // background.
    void paintPicture(QPainter& painter);

signals:
    // The right button was pressed at pos (client pixels); the plot has taken the focus.
    void rightButtonPressed(const QPoint& pos);
    // Readout or area selection was switched.
    void interactionModeChanged();

protected:
    // Draws the whole picture in logical pixels.
    virtual void compose(QPainter& painter) = 0;
    // Stores new values of a series.
    virtual void storeValues(PlotSeries& series, const std::int32_t* values, int count);
    // Called after a series has been removed from the list.
    virtual void seriesRemoved(bool listEmpty);

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Attaches the mouse and keyboard handling (the plot owns it), replacing any attached before.
    void setInteractor(std::unique_ptr<PlotInteractor> interactor);

    // Shared painting steps.
    void drawBackgroundAndGrid(QPainter& p) const;
    void drawArrowStrips(QPainter& p) const;
    void drawValueAxisFrame(QPainter& p, const PlotAxis& axis, bool right) const;
    // Labels of a value axis, one per grid line from the bottom up (i = 0..N); returns the width of the
    // band next to the plot that they take.
    int drawValueLabelTexts(QPainter& p, const PlotAxis& axis, bool right,
                            const std::function<QString(int)>& label) const;
    void drawAxisTitle(QPainter& p, const PlotAxis& axis, const QString& face, int labelSpace) const;
    Colour labelColourOf(const PlotAxis& axis) const;
    void drawXAxisFrame(QPainter& p) const;
    void drawXLabelTexts(QPainter& p, const std::function<QString(int)>& label) const;
    void drawXTitle(QPainter& p, const QString& title) const;
    void drawTitleText(QPainter& p) const;
    void drawLegend(QPainter& p) const;
    void drawInfoTexts(QPainter& p, bool left, bool right, bool centre) const;
    void drawQuickMove(QPainter& p) const;
    void drawCursorBand(QPainter& p) const;
    void drawCross(QPainter& p, int x, int y, Colour colour) const;
    // Two-line readout text at the bottom left of the control.
    void drawReadoutText(QPainter& p, const QString& text, Colour colour, int fontHeight,
                         const QString& face) const;
    // Draws a polyline of segments into the curve layer and combines it with the picture by exclusive-or.
    void xorSegments(QPainter& p, const std::vector<QLine>& segments, const PlotSeries& series,
                     Colour colour) const;

    // Appends a series, or replaces the one of the same name in its place (names stay unique); the first
    // series becomes the active one.
    void insertSeries(PlotSeries&& series);
    // The client rectangle and divisions the layout rules start from.
    geometry::LayoutInput layoutInput() const;
    PlotSeries* findSeries(const QString& name);
    const PlotSeries* findSeries(const QString& name) const;
    // Asserts (in debug builds) that the caller runs on the plot's own thread, the user-interface thread.
    void checkThread() const;

    PlotAxis m_leftAxis;
    PlotAxis m_rightAxis;
    PlotXAxis m_xAxis;
    PlotTitle m_title;
    PlotLook m_look;
    PlotInteraction m_ia;
    PlotLayout m_layout;
    std::vector<PlotSeries> m_series; // insertion order
    QString m_active;

private:
    void updateInfoBand();

    QImage m_picture;            // last composed picture
    mutable QImage m_curveLayer; // cleared copy of the plot area the curves are drawn into
    std::unique_ptr<PlotInteractor> m_interactor;
};

} // namespace plot
