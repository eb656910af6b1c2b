/*
 * Implements the scope-style plot. Time-base, pan and volts commands change the horizontal axis,
 * the overview marker and the value axes through the scope helpers; a time change then goes
 * through timeBaseChanged, which reports the record window in record view and repaints. Samples
 * arrive through storeValues, which keeps a frozen copy for hold and stores from the front in
 * record view. shownValues and windowOf choose which copy and which sample window drawing and the
 * readout use. Layout comes from layoutScope, and relayoutKeepingMarks carries the overview marker
 * and cursors over a resize or show. PlotBase's generic commands are forwarded to the scope
 * methods, with the right-axis key choosing the value axis.
 */
#include "plot/CPlot.h"

#include "plot/CurveMapping.h"
#include "plot/PlotGeometry.h"
#include "plot/PlotPaint.h"
#include "plot/PlotTables.h"
#include "plot/PlotText.h"
#include "plot/ScopeInteractor.h"
#include "plot/ScopeRanges.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace plot {

CPlot::CPlot(QWidget* parent) : PlotBase(parent)
{
    setInteractor(std::make_unique<ScopeInteractor>(*this));
    // Both value axes start with this title; drawScopeAxes replaces it from the step index once
    // the axis shows ticks.
    m_leftAxis.title = QStringLiteral("100mV/格");
    m_rightAxis.title = QStringLiteral("100mV/格");
    RecalcLayout();
}

CPlot::~CPlot() = default;

bool CPlot::AddSeries(Colour colour, int axis, const QString& name, const std::int32_t* initialValues,
                      int count)
{
    checkThread();
    // A negative count is refused with no change; 0 gives an empty series.
    if (count < 0)
        return false;
    PlotSeries s;
    s.name = name;
    s.colour = colour;
    // This plot has no pole-zero series, so axis 0 and every positive value go to the right axis,
    // and only negatives go to the left.
    s.axis = static_cast<std::int8_t>(axis < 0 ? -1 : 1);
    s.count = count;
    s.validCount = count;
    try {
        s.values.assign(static_cast<std::size_t>(count), 0);
        if (initialValues)
            std::copy(initialValues, initialValues + count, s.values.begin());
        // With hold enabled the new series gets a same-size frozen copy at once, so a held view
        // can show it.
        if (m_holdEnabled)
            s.frozen = s.values;
    } catch (const std::exception&) { // no memory for the values: the list stays as it was
        return false;
    }
    insertSeries(std::move(s));
    return true;
}

void CPlot::storeValues(PlotSeries& series, const std::int32_t* values, int count)
{
    // The frozen copy keeps the frame shown before this one, and stops changing once hold is on.
    if (m_holdEnabled && !m_hold && series.frozen.size() == series.values.size())
        series.frozen = series.values;
    if (m_recordView) {
        // A record window of fewer points than the series holds is drawn from the first sample, so it is
        // stored at the front instead of rolling in at the end.
        const int n = std::min(count, series.count);
        std::copy(values, values + n, series.values.begin());
        series.validCount = n;
        return;
    }
    PlotBase::storeValues(series, values, count);
}

void CPlot::seriesRemoved(bool listEmpty)
{
    PlotBase::seriesRemoved(listEmpty);
}

void CPlot::timeBaseChanged()
{
    // Only record view reports the visible and start fractions; live view just repaints.
    if (m_recordView) {
        const scope::RecordFractions f = scope::recordFractions(m_xAxis, m_look.horizontalDivisions);
        emit recordWindowMoved(f.visible, f.start);
    }
    update();
}

qint64 CPlot::visibleFraction() const
{
    // Worked out from the horizontal axis on every call, so the result follows the latest zoom and
    // pan.
    return scope::recordFractions(m_xAxis, m_look.horizontalDivisions).visible;
}

qint64 CPlot::startFraction() const
{
    return scope::recordFractions(m_xAxis, m_look.horizontalDivisions).start;
}

void CPlot::SetTimeBase(std::int64_t totalNs, bool redraw)
{
    checkThread();
    // When the time base does not change, nothing is reported and no repaint follows.
    if (!scope::setTimeBase(m_xAxis, totalNs, m_look.horizontalDivisions, m_scope.track, m_scope.marker))
        return;
    if (m_recordView) {
        const scope::RecordFractions f = scope::recordFractions(m_xAxis, m_look.horizontalDivisions);
        emit recordWindowMoved(f.visible, f.start);
    }
    if (redraw)
        update();
}

void CPlot::ZoomTimeIn()
{
    checkThread();
    // Each scope operation reports whether it changed the view; only a change signals the record
    // window and repaints.
    if (scope::zoomTimeIn(m_xAxis, m_look.horizontalDivisions, m_scope.track, m_scope.marker))
        timeBaseChanged();
}

void CPlot::ZoomTimeOut()
{
    checkThread();
    if (scope::zoomTimeOut(m_xAxis, m_look.horizontalDivisions, m_scope.track, m_scope.marker))
        timeBaseChanged();
}

void CPlot::PanTimeLeft(int pixels)
{
    checkThread();
    if (scope::panTimeLeft(m_xAxis, pixels, m_look.horizontalDivisions, m_layout.plot.width(), m_scope.track,
                           m_scope.marker))
        timeBaseChanged();
}

void CPlot::PanTimeRight(int pixels)
{
    checkThread();
    if (scope::panTimeRight(m_xAxis, pixels, m_look.horizontalDivisions, m_layout.plot.width(), m_scope.track,
                            m_scope.marker))
        timeBaseChanged();
}

void CPlot::PanTimeDivisions(int steps)
{
    checkThread();
    if (scope::panTimeDivisions(m_xAxis, steps, m_look.horizontalDivisions, m_scope.track, m_scope.marker))
        timeBaseChanged();
}

void CPlot::DragOverviewMarker(std::int64_t viewStartAtPress, int dx)
{
    checkThread();
    if (scope::dragMarker(m_xAxis, viewStartAtPress, dx, m_look.horizontalDivisions, m_scope.track,
                          m_scope.marker))
        timeBaseChanged();
}

void CPlot::ZoomTimeToCursors()
{
    checkThread();
    const PlotRect& plot = m_layout.plot;
    // Whether the cursors coincide is taken before the zoom. Distinct cursors then spread to the
    // plot edges (cursor1 left, cursor2 right); coinciding ones stay where they are.
    const bool same = m_ia.cursor1X == m_ia.cursor2X;
    if (scope::zoomTimeToCursors(m_xAxis, m_ia.cursor1X, m_ia.cursor2X, plot.left, plot.width(),
                                 m_look.horizontalDivisions, m_scope.track, m_scope.marker)) {
        if (!same) {
            m_ia.cursor1X = plot.left;
            m_ia.cursor2X = plot.right;
        }
        timeBaseChanged();
    }
}

void CPlot::ZoomVoltsIn(bool leftAxis)
{
    checkThread();
    // Volts zoom changes no time base, so it repaints without signalling the record window.
    scope::zoomVoltsIn(leftAxis ? m_leftAxis : m_rightAxis);
    update();
}

void CPlot::ZoomVoltsOut(bool leftAxis)
{
    checkThread();
    scope::zoomVoltsOut(leftAxis ? m_leftAxis : m_rightAxis);
    update();
}

void CPlot::ShiftTraceDown(bool leftAxis)
{
    checkThread();
    scope::shiftTraceDown(leftAxis ? m_leftAxis : m_rightAxis);
    update();
}

void CPlot::ShiftTraceUp(bool leftAxis)
{
    checkThread();
    scope::shiftTraceUp(leftAxis ? m_leftAxis : m_rightAxis);
    update();
}

void CPlot::ShowChannel2(bool show)
{
    // Channel 2 is found by its series name; a plot without a series of that name shows no change.
    ShowSeries(QStringLiteral("CH2"), show);
}

void CPlot::SetSeriesColor(const QString& name, Colour colour)
{
    checkThread();
    // An unknown name changes nothing, but the plot still repaints.
    if (PlotSeries* s = findSeries(name))
        s->colour = colour;
    update();
}

void CPlot::SetSeriesWidth(const QString& name, int width)
{
    checkThread();
    // A negative width is stored as 0.
    if (PlotSeries* s = findSeries(name))
        s->penWidth = std::max(0, width);
    update();
}

int CPlot::GetSeriesWidth(const QString& name) const
{
    checkThread();
    const PlotSeries* s = findSeries(name);
    // -1 tells the caller that no series has this name.
    return s ? s->penWidth : -1;
}

void CPlot::SetSeriesValueScale(const QString& name, double factor)
{
    checkThread();
    if (PlotSeries* s = findSeries(name))
        s->valueScale = factor;
    update();
}

double CPlot::GetSeriesValueScale(const QString& name) const
{
    checkThread();
    const PlotSeries* s = findSeries(name);
    // 0.0 tells the caller that no series has this name.
    return s ? s->valueScale : 0.0;
}

void CPlot::setHoldEnabled(bool enabled)
{
    checkThread();
    m_holdEnabled = enabled;
    // Turning hold off also releases a held view. Turning it on gives every series whose frozen
    // copy has the wrong size a fresh copy of its values.
    if (!enabled)
        m_hold = false;
    else
        for (PlotSeries& s : m_series)
            if (s.frozen.size() != s.values.size())
                s.frozen = s.values;
    update();
}

void CPlot::setHold(bool on)
{
    checkThread();
    // Hold can only be on while it is enabled; asking while disabled leaves it off.
    m_hold = on && m_holdEnabled;
    update();
}

void CPlot::setRecordView(bool on)
{
    checkThread();
    // Repeating the current state does nothing, so the saved hold setting is not overwritten.
    if (on == m_recordView)
        return;
    if (on) {
        // Record view turns hold off and remembers whether it was enabled, so that leaving record
        // view can restore it.
        m_holdEnabledBeforeRecord = m_holdEnabled;
        m_recordView = true;
        m_hold = false;
        m_holdEnabled = false;
        setOverviewStrip(true);
    } else {
        m_recordView = false;
        setOverviewStrip(false);
        // setHoldEnabled, not a plain assignment, so frozen copies that went stale during record
        // view are rebuilt.
        setHoldEnabled(m_holdEnabledBeforeRecord);
    }
    update();
}

void CPlot::setOverviewStrip(bool on)
{
    checkThread();
    m_overview = on;
    // The strip takes room from the plot, so the layout is redone before the repaint.
    RecalcLayout();
    update();
}

void CPlot::RecalcLayout()
{
    checkThread();
    const geometry::LayoutInput in = layoutInput();
    // Only an opaque legend changes the layout; a transparent one is drawn over the plot.
    const bool opaqueLegend = m_look.legendVisible && !m_look.legendTransparent;
    geometry::layoutScope(in, m_overview, opaqueLegend, m_layout, m_scope, m_leftAxis, m_rightAxis, m_xAxis,
                          m_title);
    // The marker is placed again from the horizontal axis because the layout may have moved or
    // resized the track.
    scope::placeMarker(m_xAxis, m_look.horizontalDivisions, m_scope.track, m_scope.marker);
    m_ia.cursor1X = m_ia.cursor2X = m_layout.plot.right - 5;
}

void CPlot::showEvent(QShowEvent* event)
{
    // Sizes set while the screen was hidden were ignored: lay out for the size it is shown at.
    PlotBase::showEvent(event);
    // Lays out again only when the last layout was made for a different client size.
    if (width() > 100 && height() > 100 && m_layout.client != PlotRect{0, 0, width(), height()})
        relayoutKeepingMarks();
}

void CPlot::resizeEvent(QResizeEvent*)
{
    // Resizes while hidden or at 100 pixels or less in either direction are ignored; showEvent
    // catches up with the hidden ones.
    if (!isVisible() || width() <= 100 || height() <= 100)
        return;
    relayoutKeepingMarks();
}

void CPlot::relayoutKeepingMarks()
{
    // The old track, marker, plot edge and cursors are saved because RecalcLayout overwrites all
    // of them.
    const PlotRect oldTrack = m_scope.track;
    const PlotRect oldMarker = m_scope.marker;
    const int oldLeft = m_layout.plot.left, oldWidth = m_layout.plot.width();
    const int c1 = m_ia.cursor1X, c2 = m_ia.cursor2X;
    RecalcLayout();
    if (m_overview && !oldTrack.isEmpty())
        m_scope.marker = geometry::scaleMarker(oldMarker, oldTrack, m_scope.track);
    // Cursors keep their relative place in the plot.
    if (oldWidth > 0 && (c1 != oldLeft + oldWidth - 5 || c2 != oldLeft + oldWidth - 5)) {
        const double ratio = static_cast<double>(m_layout.plot.width()) / oldWidth;
        m_ia.cursor1X = m_layout.plot.left + static_cast<int>((c1 - oldLeft) * ratio);
        m_ia.cursor2X = m_layout.plot.left + static_cast<int>((c2 - oldLeft) * ratio);
    }
}

// ---- commands ----

void CPlot::zoomToCursors()
{
    ZoomTimeToCursors();
}
void CPlot::zoomXIn()
{
    ZoomTimeIn();
}
void CPlot::zoomXOut()
{
    ZoomTimeOut();
}
void CPlot::zoomYIn()
{
    // The left axis unless the right-axis key is held; the same rule serves zoomYOut, moveUp and
    // moveDown.
    ZoomVoltsIn(!m_ia.rightAxisKey);
}
void CPlot::zoomYOut()
{
    ZoomVoltsOut(!m_ia.rightAxisKey);
}
void CPlot::moveLeft(int pixels)
{
    PanTimeLeft(pixels);
}
void CPlot::moveRight(int pixels)
{
    PanTimeRight(pixels);
}
void CPlot::moveUp()
{
    ShiftTraceUp(!m_ia.rightAxisKey);
}
void CPlot::moveDown()
{
    ShiftTraceDown(!m_ia.rightAxisKey);
}

void CPlot::moveAxisCurves(bool rightAxis, bool down)
{
    // The argument names the right axis while the volts and trace methods take a left-axis flag,
    // hence the negation.
    if (down)
        ShiftTraceDown(!rightAxis);
    else
        ShiftTraceUp(!rightAxis);
}

void CPlot::zoomAxis(bool rightAxis, bool zoomIn)
{
    if (zoomIn)
        ZoomVoltsIn(!rightAxis);
    else
        ZoomVoltsOut(!rightAxis);
}

// ---- painting ----

void CPlot::compose(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    // Grid, axes, strip and hold glyph come before the traces, and legend, cursor band and readout
    // after, so the overlays stay on top.
    drawBackgroundAndGrid(p);
    drawArrowStrips(p);
    drawScopeAxes(p);
    drawTimeAxis(p);
    drawTitleText(p);
    drawOverviewStrip(p);
    drawHoldGlyph(p);
    drawTraces(p);
    drawLegend(p);
    drawQuickMove(p);
    drawInfoTexts(p, true, true, true);
    drawCursorBand(p);
    drawReadout(p);
}

void CPlot::drawScopeAxes(QPainter& p)
{
    const PlotRect& plot = m_layout.plot;
    const int n = std::max(1, m_look.verticalDivisions);
    for (const bool right : {false, true}) {
        PlotAxis& axis = right ? m_rightAxis : m_leftAxis;
        if (!axis.enabled)
            continue;
        drawValueAxisFrame(p, axis, right);
        // The title is rebuilt from the step index only for an axis with ticks; otherwise the
        // previous title stays.
        if (axis.majorTicks || axis.minorTicks)
            axis.title = text::voltsTitle(axis.stepIndex);
        const int labelSpace = drawValueLabelTexts(p, axis, right, [&](int k) {
            return right ? text::scopeRightLabel(axis, k) : text::scopeLeftLabel(axis, k);
        });
        drawAxisTitle(p, axis, axis.titleFace, labelSpace);
        // Dotted zero line when the range holds zero.
        const double span =
            static_cast<double>(n) * kVoltsPerDivTable[std::clamp(axis.stepIndex, 0, kLastVoltsIndex)];
        if (axis.minimum <= 0 && 0 <= axis.minimum + static_cast<std::int64_t>(span)) {
            // Example: minimum -400, span 800, plot 200 high: y = bottom + 200 × (-400) / 800,
            // which is the middle of the plot.
            const int y =
                plot.bottom + static_cast<int>(plot.height() * static_cast<double>(axis.minimum) / span);
            QPen pen = paint::makePen(0xFFFFFF, 1, 2);
            pen.setCapStyle(Qt::FlatCap);
            p.setPen(pen);
            p.drawLine(plot.left + 1, y, plot.right - 1, y);
        }
    }
}

void CPlot::drawTimeAxis(QPainter& p) const
{
    drawXAxisFrame(p);
    // Record view changes the form of the time labels.
    drawXLabelTexts(p, [&](int k) { return text::scopeTimeLabel(m_xAxis, k, m_recordView); });
    drawXTitle(p, text::timeTitle(m_xAxis.zoom));
}

void CPlot::drawOverviewStrip(QPainter& p) const
{
    if (!m_overview || m_scope.track.isEmpty())
        return;
    // The strip's colours follow the background's red channel only, each channel clamped to
    // 0..255, so the strip lightens with the background.
    const int r = redOf(m_look.backgroundColour);
    auto byte = [](double v) { return std::clamp(static_cast<int>(v), 0, 255); };
    const Colour bar = makeColour(byte(r + 89.25), byte(r + 76.5), byte(r + 63.75));
    const Colour part = makeColour(byte(r / 2 + 2 * redOf(stripColour)),
                                   byte(r / 2 + 2 * greenOf(stripColour)), byte(r / 2 + blueOf(stripColour)));
    p.setRenderHint(QPainter::Antialiasing, true);
    // The rounded bar spans from the left button's left edge to the right button's right edge, at
    // the track's height.
    const QRect whole(m_scope.leftButton.left, m_scope.track.top,
                      m_scope.rightButton.right - m_scope.leftButton.left, m_scope.track.height());
    p.setPen(paint::makePen(bar, 2));
    p.setBrush(toQColor(bar));
    p.drawRoundedRect(whole, whole.height() / 2.0, whole.height() / 2.0);

    p.setPen(paint::makePen(part, 1));
    p.setBrush(toQColor(part));
    for (const PlotRect* b : {&m_scope.leftButton, &m_scope.rightButton}) {
        const QRect q = b->toQRect();
        p.drawRoundedRect(q, q.height() / 3.0, q.height() / 3.0);
    }
    const QRect marker = m_scope.marker.toQRect();
    p.drawRoundedRect(marker, marker.height() / 2.0, marker.height() / 2.0);

    // The cursor span inside the marker.
    const PlotRect& plot = m_layout.plot;
    // The cursor span is scaled into the marker. Example: marker 80 and plot 400 give scale 0.2,
    // so cursors 100 and 300 pixels into the plot map to 20 and 60 pixels into the marker.
    if (m_ia.cursor1X != m_ia.cursor2X && plot.width() > 0) {
        const double scale = static_cast<double>(marker.width()) / plot.width();
        const int a =
            marker.left() + static_cast<int>((std::min(m_ia.cursor1X, m_ia.cursor2X) - plot.left) * scale);
        const int b =
            marker.left() + static_cast<int>((std::max(m_ia.cursor1X, m_ia.cursor2X) - plot.left) * scale);
        // At least one pixel wide and high, so close cursors stay visible.
        const QRect span(a, marker.top() + 1, std::max(1, b - a), std::max(1, marker.height() - 2));
        p.setPen(paint::makePen(m_ia.cursorColour, 1));
        p.setBrush(toQColor(m_ia.cursorColour));
        p.drawRoundedRect(span, span.height() / 2.0, span.height() / 2.0);
    }

    p.setPen(Qt::NoPen);
    p.setBrush(toQColor(buttonGlyphColour));
    for (const bool right : {false, true}) {
        const PlotRect& b = right ? m_scope.rightButton : m_scope.leftButton;
        const int cx = b.left + b.width() / 2;
        const int cy = b.top + b.height() / 2;
        const int hw = std::max(2, b.width() / 4);
        const int hh = std::max(2, b.height() / 4);
        // d flips the triangle: its tip points right on the right button and left on the left one.
        const int d = right ? 1 : -1;
        const QPoint tri[3] = {{cx + d * hw, cy}, {cx - d * hw, cy - hh}, {cx - d * hw, cy + hh}};
        p.drawPolygon(tri, 3);
    }
    p.setBrush(Qt::NoBrush);
    p.setRenderHint(QPainter::Antialiasing, false);
}

void CPlot::drawHoldGlyph(QPainter& p) const
{
    // The glyph shows only while hold is enabled and the layout gave it a box.
    if (!m_holdEnabled || m_scope.holdGlyphBox.isEmpty())
        return;
    const PlotRect& b = m_scope.holdGlyphBox;
    const int r = redOf(m_look.backgroundColour);
    auto byte = [](int v) { return std::clamp(v, 0, 255); };
    const Colour c =
        makeColour(byte(r / 2 + 2 * redOf(holdGlyphColour)), byte(r / 2 + 2 * greenOf(holdGlyphColour)),
                   byte(r / 2 + blueOf(holdGlyphColour)));
    const int L = b.left, T = b.top, R = b.right, B = b.bottom, W = b.width(), H = b.height();
    QPoint pts[7];
    // A seven-point arrow: a shaft over the middle third of the height and a head on the last
    // third of the width.
    if (!m_hold) { // live: pointing right
        pts[0] = {L, T + H / 3};
        pts[1] = {L + 2 * W / 3, T + H / 3};
        pts[2] = {L + 2 * W / 3, T + H / 6};
        pts[3] = {R, T + H / 2};
        pts[4] = {L + 2 * W / 3, B - H / 6};
        pts[5] = {L + 2 * W / 3, T + 2 * H / 3};
        pts[6] = {L, T + 2 * H / 3};
    } else { // frozen: pointing left
        pts[0] = {R, T + H / 3};
        pts[1] = {R - 2 * W / 3, T + H / 3};
        pts[2] = {R - 2 * W / 3, T + H / 6};
        pts[3] = {L, T + H / 2};
        pts[4] = {R - 2 * W / 3, B - H / 6};
        pts[5] = {R - 2 * W / 3, T + 2 * H / 3};
        pts[6] = {R, T + 2 * H / 3};
    }
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(paint::makePen(c, 1));
    p.setBrush(toQColor(c));
    p.drawPolygon(pts, 7);
    p.setBrush(Qt::NoBrush);
    p.setRenderHint(QPainter::Antialiasing, false);
}

std::optional<mapping::SampleWindow> CPlot::windowOf(const PlotSeries& s) const
{
    // Record view spreads only the stored points across the plot from the first sample; live view
    // uses the horizontal axis and the series length.
    if (m_recordView)
        return mapping::recordWindow(std::min(s.validCount, s.count), m_layout.plot);
    return mapping::liveWindow(m_xAxis, s.count, m_look.horizontalDivisions, m_layout.plot);
}

const std::int32_t* CPlot::shownValues(const PlotSeries& s) const
{
    // The frozen copy is shown only while held and only if its size matches, so a stale copy is
    // never read.
    if (m_hold && s.frozen.size() == s.values.size())
        return s.frozen.data();
    return s.values.data();
}

void CPlot::drawTraces(QPainter& p) const
{
    std::vector<QLine> segments;
    for (const PlotSeries& s : m_series) {
        if (!s.visible)
            continue;
        const auto window = windowOf(s);
        if (!window)
            continue;
        const PlotAxis& axis = s.axis < 0 ? m_leftAxis : m_rightAxis;
        // The series' own value scale multiplies the shared one, so one trace can be scaled alone.
        const mapping::ValueMap map(m_layout.plot, axis.minimum, axis.maximum,
                                    m_look.valueScale * s.valueScale);
        mapping::buildSegments(shownValues(s), *window, map, true, segments);
        xorSegments(p, segments, s, paint::blend(s.colour, m_look.gridColour, m_look.gridOpacity));
    }
}

std::optional<PlotReadout> CPlot::readout() const
{
    checkThread();
    if (!m_ia.readoutOn || m_ia.readoutX < 0 || m_active.isEmpty())
        return std::nullopt;
    const PlotSeries* s = findSeries(m_active);
    if (!s)
        return std::nullopt;
    const PlotRect& plot = m_layout.plot;
    const auto window = windowOf(*s);
    if (!window || plot.width() <= 0)
        return std::nullopt;
    const std::int64_t index = window->sampleAt(m_ia.readoutX, plot.left);
    // In record view only the stored points count; live view allows the whole series.
    const int limit = m_recordView ? std::min(s->validCount, s->count) : s->count;
    if (index < 0 || index >= limit)
        return std::nullopt;
    const PlotAxis& axis = s->axis < 0 ? m_leftAxis : m_rightAxis;
    const double valueScale = m_look.valueScale * s->valueScale;
    const mapping::ValueMap map(plot, axis.minimum, axis.maximum, valueScale);
    const std::int32_t sample = shownValues(*s)[index];
    const int j = std::clamp<int>(m_xAxis.zoom, 0, kLastTimeIndex);
    // The table gives the time per division at the clamped zoom. With 10 divisions and the column
    // halfway across the plot, time is 5 divisions' worth plus viewStart.
    const double time = static_cast<double>(kTimePerDivTable[j]) * m_look.horizontalDivisions *
                            (m_ia.readoutX - plot.left) / plot.width() +
                        static_cast<double>(m_xAxis.viewStart);
    return PlotReadout{QPoint(m_ia.readoutX, map.row(sample)),
                       text::scopeReadout(j, time, axis.stepIndex, sample * valueScale), s->colour};
}

void CPlot::drawReadout(QPainter& p) const
{
    if (const std::optional<PlotReadout> r = readout()) {
        // The cross colour and text height come from the interactor state, not from fixed values.
        drawCross(p, r->mark.x(), r->mark.y(), m_ia.readoutPenColour);
        drawReadoutText(p, r->text, r->colour, m_ia.readoutHeight, QStringLiteral("Times New Roman"));
    }
}

} // namespace plot
