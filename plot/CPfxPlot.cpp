/*
 * Implements the general plot control on top of PlotBase. Setters and commands call checkThread,
 * change the axes, the layout or the interactor state that PlotBase holds, and ask for a repaint.
 * compose then draws one of two views from that state. Curve mode maps each series' integer
 * samples through the horizontal window and its left or right axis. Pole-zero mode takes the first
 * series with axis 0 as pairs of coordinates from index 2 on, poles before zeros, and draws them
 * in a square around the plot centre. The layout reserves a label margin measured from the widest
 * value label, and composeCurveMode lays out again when that margin changes.
 */
#include "plot/CPfxPlot.h"

#include "plot/CurveMapping.h"
#include "plot/PlotGeometry.h"
#include "plot/PlotInteractor.h"
#include "plot/PlotPaint.h"
#include "plot/PlotRanges.h"
#include "plot/PlotText.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace plot {

namespace {
// The smallest height at which a value axis' title is still drawn (see PlotBase::drawAxisTitle).
constexpr int kSmallestAxisTitle = 8;
} // namespace

CPfxPlot::CPfxPlot(QWidget* parent) : PlotBase(parent)
{
    // The layout runs in the constructor, so m_layout and both cursor columns hold real values
    // before the first paint or command.
    setInteractor(std::make_unique<PlotInteractor>(*this));
    RecalcLayout();
}

CPfxPlot::~CPfxPlot() = default;

void CPfxPlot::SetXRange(std::int64_t minimum, std::int64_t maximum)
{
    checkThread();
    ranges::setXRange(m_xAxis, minimum, maximum);
    update();
}

void CPfxPlot::SetYRange(std::int32_t minimum, std::int32_t maximum)
{
    checkThread();
    // In pole-zero mode the left axis holds the extents of the square, not a value range, and the
    // rounding choice of m_rounding is not used.
    if (m_poleZero)
        ranges::setPoleZeroExtent(m_leftAxis, minimum, maximum);
    else
        ranges::setYRange(m_leftAxis, minimum, maximum, m_look.verticalDivisions,
                          m_rounding == MinimumRounding::TwoDigits);
    update();
}

void CPfxPlot::SetY2PhaseRange()
{
    checkThread();
    ranges::setPhaseRange(m_rightAxis, m_look.verticalDivisions);
    update();
}

void CPfxPlot::SetYTitle(const QString& text, bool redraw)
{
    checkThread();
    m_leftAxis.title = text;
    // With redraw false the new title appears on the next repaint, so a caller can set several
    // titles and repaint once.
    if (redraw)
        update();
}

void CPfxPlot::SetY2Title(const QString& text, bool redraw)
{
    checkThread();
    m_rightAxis.title = text;
    if (redraw)
        update();
}

void CPfxPlot::SetXTitle(const QString& text, bool redraw)
{
    checkThread();
    m_xAxis.title = text;
    if (redraw)
        update();
}

bool CPfxPlot::AddSeries(const QString& name, int count, Colour colour, const std::int32_t* initialValues,
                         int axis)
{
    checkThread();
    // A negative count is refused before anything changes; a count of 0 gives a series with no
    // values.
    if (count < 0)
        return false;
    PlotSeries s;
    s.name = name;
    s.colour = colour;
    // The axis argument is reduced to -1, 0 or 1, so axis 5 becomes 1 (right) and -3 becomes -1
    // (left).
    s.axis = static_cast<std::int8_t>(axis < 0 ? -1 : (axis > 0 ? 1 : 0));
    s.count = count;
    s.validCount = count;
    try {
        // The allocation can throw; the series is only inserted after this block, so a failure
        // leaves the series list untouched.
        s.values.assign(static_cast<std::size_t>(count), 0);
        if (initialValues)
            std::copy(initialValues, initialValues + count, s.values.begin());
        // Pole-zero series keep a sorted copy of their values, which drawPoleZeroReadout searches
        // for the point nearest the readout.
        if (s.axis == 0)
            s.sorted = mapping::sortPoleZero(s.values);
    } catch (const std::exception&) { // no memory for the values: the list stays as it was
        return false;
    }
    insertSeries(std::move(s));
    return true;
}

void CPfxPlot::storeValues(PlotSeries& series, const std::int32_t* values, int count)
{
    PlotBase::storeValues(series, values, count);
    // The sorted copy is rebuilt after every store, so the pole-zero readout never searches values
    // that have been replaced.
    if (series.axis == 0)
        series.sorted = mapping::sortPoleZero(series.values);
}

void CPfxPlot::setPoleZeroMode(bool on)
{
    checkThread();
    // The layout is not recomputed here; in curve mode the label margin is checked again when the
    // plot paints.
    m_poleZero = on;
    update();
}

int CPfxPlot::widestValueLabel(const PlotAxis& axis) const
{
    const int n = m_look.verticalDivisions;
    const QFontMetrics fm(paint::makeFont(axis.labelFace, axis.labelHeight, 100));
    int widest = 0;
    // Measures each of the n+1 labels, from the bottom (i = 0) to the top (i = n), in the axis'
    // label font and keeps the widest. With n = 4 that is five labels.
    for (int i = 0; i <= n; ++i)
        widest = std::max(widest, fm.horizontalAdvance(text::valueLabel(text::valueAt(axis, i, n), axis)));
    return widest;
}

bool CPfxPlot::compactLabels(bool right) const
{
    const PlotRect& plot = m_layout.plot;
    // The free space beside the plot, less the gap the labels keep from it (8 on the right, 6 on
    // the left). With plot.left 60 and client.left 0 the room is 54, so a 58-pixel label switches
    // the axis to compact labels.
    const int room = right ? m_layout.client.right - (plot.right + 8) : plot.left - 6 - m_layout.client.left;
    return widestValueLabel(right ? m_rightAxis : m_leftAxis) > room;
}

QString CPfxPlot::valueLabelText(bool right, int i, bool compact) const
{
    const PlotAxis& axis = right ? m_rightAxis : m_leftAxis;
    const double value = text::valueAt(axis, i, m_look.verticalDivisions);
    return compact ? text::compactValueLabel(value, axis) : text::valueLabel(value, axis);
}

QString CPfxPlot::valueAxisLabel(bool right, int i) const
{
    // Compactness is worked out again on each call, which measures every label of the axis.
    return valueLabelText(right, i, compactLabels(right));
}

int CPfxPlot::labelMargin(int clientWidth) const
{
    // Pole-zero mode draws its own labels inside the plot area and reserves no margin.
    if (m_poleZero)
        return 0;
    int margin = 0;
    for (const bool right : {false, true}) {
        const PlotAxis& axis = right ? m_rightAxis : m_leftAxis;
        // An axis that is disabled or has no ticks draws no labels and needs no room.
        if (!axis.enabled || !(axis.majorTicks || axis.minorTicks))
            continue;
        const int widest = widestValueLabel(axis);
        if (widest == 0)
            continue;
        // The gap the labels keep from the plot and from the title, then room for the rotated title
        // at the smallest size it is drawn at (it grows into whatever room the layout leaves).
        int room = widest + (right ? 8 : 6) + 4;
        if (!axis.title.isEmpty())
            room += kSmallestAxisTitle + 2;
        // Example: a left label 40 wide with a title needs 40 + 6 + 4 + 8 + 2 = 60; a right label
        // 30 wide without a title needs 30 + 8 + 4 = 42. The margin is the larger, 60.
        margin = std::max(margin, room);
    }
    // With a client 200 wide the cap is 50, so the margin above becomes 50 and the labels that no
    // longer fit switch to their compact form.
    return std::min(margin, clientWidth / 4);
}

void CPfxPlot::RecalcLayout()
{
    checkThread();
    geometry::LayoutInput in = layoutInput();
    // The margin is measured before layoutPlot runs because the layout reserves it; it is also
    // stored so that composeCurveMode can tell when it has changed.
    m_labelMargin = labelMargin(in.client.width());
    in.labelMargin = m_labelMargin;
    geometry::layoutPlot(in, m_layout, m_leftAxis, m_rightAxis, m_xAxis, m_title);
    // Both cursors go back to one column, five pixels inside the plot's right edge.
    m_ia.cursor1X = m_ia.cursor2X = m_layout.plot.right - 5;
}

// ---- commands ----

PlotAxis& CPfxPlot::verticalAxis()
{
    // rightAxisKey is set by the interactor and sends the vertical commands to the right axis.
    return m_ia.rightAxisKey ? m_rightAxis : m_leftAxis;
}

void CPfxPlot::zoomToCursors()
{
    checkThread();
    // Pole-zero mode has no horizontal range, so zooming to the cursors acts as a plain zoom in.
    if (m_poleZero)
        return zoomXIn();
    const int w = m_layout.plot.width();
    // Only when the range changed do the cursors spread to the plot edges, cursor2 on the left and
    // cursor1 on the right.
    if (ranges::zoomXToCursors(m_xAxis, m_ia.cursor1X, m_ia.cursor2X, m_layout.plot.left, w)) {
        m_ia.cursor2X = m_layout.plot.left;
        m_ia.cursor1X = m_layout.plot.right;
    }
    update();
}

void CPfxPlot::zoomXIn()
{
    checkThread();
    // In pole-zero mode horizontal zoom resizes the left axis, which holds the square's extents.
    if (m_poleZero)
        ranges::zoomYIn(m_leftAxis);
    else
        ranges::zoomXIn(m_xAxis);
    update();
}

void CPfxPlot::zoomXOut()
{
    checkThread();
    // Zooming out of the pole-zero square stops at the pole-zero limit, not at the curve limit.
    if (m_poleZero)
        ranges::zoomYOut(m_leftAxis, ranges::kPoleZeroZoomLimit);
    else
        ranges::zoomXOut(m_xAxis);
    update();
}

void CPfxPlot::zoomYIn()
{
    checkThread();
    // In pole-zero mode the left axis is used whatever the right-axis key says.
    ranges::zoomYIn(m_poleZero ? m_leftAxis : verticalAxis());
    update();
}

void CPfxPlot::zoomYOut()
{
    checkThread();
    ranges::zoomYOut(m_poleZero ? m_leftAxis : verticalAxis(),
                     m_poleZero ? ranges::kPoleZeroZoomLimit : ranges::kCurveZoomLimit);
    update();
}

void CPfxPlot::moveLeft(int pixels)
{
    checkThread();
    // Horizontal moves are ignored in pole-zero mode, but the plot still repaints.
    if (!m_poleZero)
        ranges::moveXLeft(m_xAxis, pixels, m_layout.plot.width());
    update();
}

void CPfxPlot::moveRight(int pixels)
{
    checkThread();
    if (!m_poleZero)
        ranges::moveXRight(m_xAxis, pixels, m_layout.plot.width());
    update();
}

void CPfxPlot::moveUp()
{
    checkThread();
    // Vertical moves are applied in both modes, to the axis chosen by verticalAxis.
    ranges::moveYUp(verticalAxis());
    update();
}

void CPfxPlot::moveDown()
{
    checkThread();
    ranges::moveYDown(verticalAxis());
    update();
}

void CPfxPlot::moveAxisCurves(bool rightAxis, bool down)
{
    checkThread();
    PlotAxis& axis = rightAxis ? m_rightAxis : m_leftAxis;
    if (down)
        ranges::moveYDown(axis);
    else
        ranges::moveYUp(axis);
    update();
}

void CPfxPlot::zoomAxis(bool rightAxis, bool zoomIn)
{
    checkThread();
    PlotAxis& axis = rightAxis ? m_rightAxis : m_leftAxis;
    if (zoomIn)
        ranges::zoomYIn(axis);
    else
        ranges::zoomYOut(axis, m_poleZero ? ranges::kPoleZeroZoomLimit : ranges::kCurveZoomLimit);
    update();
}

// ---- painting ----

void CPfxPlot::compose(QPainter& p)
{
    // Lines are drawn without antialiasing and text with it; drawPoleZero turns antialiasing on
    // for the circles only and back off afterwards.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    if (m_poleZero)
        composePoleZeroMode(p);
    else
        composeCurveMode(p);
    // Legend, info texts, quick-move marks and the cursor band come after the mode's content, so
    // they lie on top of the curves or the poles and zeros.
    drawLegend(p);
    drawInfoTexts(p, true, true, true);
    drawQuickMove(p);
    drawCursorBand(p);
    if (m_poleZero) {
        // The pole-zero readout uses the first axis-0 series, the same one drawPoleZero draws.
        for (const PlotSeries& s : m_series)
            if (s.axis == 0) {
                drawPoleZeroReadout(p, s);
                break;
            }
    } else {
        drawReadout(p);
    }
}

void CPfxPlot::composeCurveMode(QPainter& p)
{
    // A new range or divisor may have made the labels wider (or narrower) than the margins allow.
    // (Measured against the client of the last layout: sizes the resize handler ignores stay ignored.)
    if (width() > 100 && height() > 100 && labelMargin(m_layout.client.width()) != m_labelMargin)
        RecalcLayout();
    drawBackgroundAndGrid(p);
    drawArrowStrips(p);
    for (const bool right : {false, true}) {
        const PlotAxis& axis = right ? m_rightAxis : m_leftAxis;
        drawValueAxisFrame(p, axis, right);
        // Compactness is decided once per axis, so all labels of one axis share a single form.
        const bool compact = compactLabels(right);
        const int labelSpace =
            drawValueLabelTexts(p, axis, right, [&](int i) { return valueLabelText(right, i, compact); });
        drawAxisTitle(p, axis, axis.titleFace, labelSpace);
    }
    drawXAxisFrame(p);
    drawXLabelTexts(p, [&](int i) { return text::xLabel(m_xAxis, i, m_look.horizontalDivisions); });
    drawXTitle(p, m_xAxis.title);
    drawTitleText(p);
    // Curves are drawn last in this view so that they cross over the grid, frames and labels.
    drawCurves(p);
}

void CPfxPlot::drawCurves(QPainter& p) const
{
    std::vector<QLine> segments;
    for (const PlotSeries& s : m_series) {
        // Hidden series and pole-zero series are not drawn as curves.
        if (!s.visible || s.axis == 0)
            continue;
        const PlotAxis& axis = s.axis < 0 ? m_leftAxis : m_rightAxis;
        // curveWindow combines the horizontal range with the series length; a series without a
        // window is skipped.
        const auto window = mapping::curveWindow(m_xAxis, s.count, m_layout.plot);
        if (!window)
            continue;
        const mapping::ValueMap map(m_layout.plot, axis.minimum, axis.maximum, m_look.valueScale);
        // One segment buffer is reused for every series; buildSegments fills it again before each
        // xorSegments call.
        mapping::buildSegments(s.values.data(), *window, map, true, segments);
        // The series colour is blended with the grid colour at the grid's opacity.
        xorSegments(p, segments, s, paint::blend(s.colour, m_look.gridColour, m_look.gridOpacity));
    }
}

std::optional<PlotReadout> CPfxPlot::readout() const
{
    checkThread();
    // No readout in pole-zero mode, with tracking off, with no column chosen (negative readoutX)
    // or with no active series.
    if (m_poleZero || !m_ia.readoutOn || m_ia.readoutX < 0 || m_active.isEmpty())
        return std::nullopt;
    const PlotSeries* s = findSeries(m_active);
    // A pole-zero series has no curve to read from.
    if (!s || s->axis == 0)
        return std::nullopt;
    const PlotRect& plot = m_layout.plot;
    const auto window = mapping::curveWindow(m_xAxis, s->count, plot);
    // Columns more than two pixels right of the plot give no readout.
    if (!window || m_ia.readoutX > plot.right + 2)
        return std::nullopt;
    const std::int64_t index = window->sampleAt(m_ia.readoutX, plot.left);
    // sampleAt turns the column into a sample index; an index outside 0..count-1 means the column
    // has no sample.
    if (index < 0 || index >= s->count)
        return std::nullopt;
    const PlotAxis& axis = s->axis < 0 ? m_leftAxis : m_rightAxis;
    const mapping::ValueMap map(plot, axis.minimum, axis.maximum, m_look.valueScale);
    const std::int32_t sample = s->values[static_cast<std::size_t>(index)];
    // The horizontal value comes from the column's offset inside the plot width.
    const double x = text::readoutXValue(m_xAxis, m_ia.readoutX - plot.left, plot.width());
    // The mark sits at the readout column and at the sample's row on its own axis.
    return PlotReadout{QPoint(m_ia.readoutX, map.row(sample)),
                       text::curveReadout(x, text::curveReadoutValue(sample, axis.divisor)), s->colour};
}

void CPfxPlot::drawReadout(QPainter& p) const
{
    if (const std::optional<PlotReadout> r = readout()) {
        drawCross(p, r->mark.x(), r->mark.y(), 0xFFFFFF);
        drawReadoutText(p, r->text, r->colour, 15, m_xAxis.labelFace);
    }
}

void CPfxPlot::composePoleZeroMode(QPainter& p)
{
    const PlotRect& plot = m_layout.plot;
    // The whole widget is filled, not just the plot area, because the curve-mode grid is not drawn
    // in this view.
    p.fillRect(QRect(0, 0, width(), height()), toQColor(m_look.backgroundColour));
    const Colour grid = paint::blend(m_look.gridColour, m_look.backgroundColour, m_look.gridOpacity);
    const int cx = plot.left + plot.width() / 2;
    const int cy = plot.top + plot.height() / 2;
    p.setPen(paint::makePen(grid, 1, 3));
    p.drawLine(cx, plot.top, cx, plot.bottom);
    p.drawLine(plot.left, cy, plot.right, cy);

    // The radius is the larger of the two extents: minimum -2000 and maximum 1500 give 2000.
    const std::int64_t radius = std::max(m_leftAxis.minimum, m_leftAxis.maximum);
    const int vs = m_layout.vSpacing;
    // At least one division, so the label step below never divides by zero.
    const int n = std::max(1, m_look.verticalDivisions);
    p.setPen(paint::makePen(m_leftAxis.axisColour, 2));
    p.drawLine(plot.left - 1, plot.bottom, plot.left - 1, plot.top);
    p.drawLine(plot.left, plot.bottom, plot.right, plot.bottom);
    // The square is as wide as the plot is high and centred on cx; the bottom ticks run across it,
    // and the side ticks go up the left edge.
    const int squareLeft = cx - plot.height() / 2;
    // Without a grid spacing no labels are drawn, and the title is placed by half the left margin.
    int labelSpace = m_layout.plot.left / 2;
    if (vs > 0) {
        p.setPen(paint::makePen(m_leftAxis.axisColour, 1));
        for (int i = 0; i <= n; ++i) {
            const int y = plot.bottom - i * vs;
            p.drawLine(plot.left - 1, y, plot.left - 6, y);
            const int x = squareLeft + i * vs;
            p.drawLine(x, plot.bottom, x, plot.bottom + 6);
        }
        p.setFont(paint::makeFont(m_leftAxis.labelFace, m_leftAxis.labelHeight, 100));
        p.setPen(toQColor(m_leftAxis.labelColour));
        const QFontMetrics fm(p.font());
        const int h = fm.height();
        // Labels are measured first: every second grid line carries one, or every fourth
        // (eighth ...) when the widest label would run into its neighbour below the square or
        // the labels would overlap beside it.
        std::vector<QString> labels(static_cast<std::size_t>(n) + 1);
        int widest = 0;
        for (int i = 0; i <= n; ++i) {
            // With radius 2000 and n = 8 the step is 4000 / 8 = 500, so the labels run from -2000
            // to 2000.
            const std::int64_t value = (2 * radius / n) * i - radius;
            labels[static_cast<std::size_t>(i)] = text::poleZeroLabel(value, m_leftAxis.divisor);
            widest = std::max(widest, fm.horizontalAdvance(labels[static_cast<std::size_t>(i)]));
        }
        // The gap is at least two spaces wide, or a quarter of the widest label when that is
        // larger.
        const int gap = std::max(fm.horizontalAdvance(QStringLiteral("  ")), widest / 4);
        int every = 2;
        // Example: vs 20, widest 50, gap 12, h 14. Every 2 spans 40, less than 62, so it doubles
        // to 4, which spans 80 and stops. It never goes past n.
        while (every < n && (every * vs < widest + gap || every * vs < h + 2))
            every *= 2;
        for (int i = 0; i <= n; i += every) {
            const QString& label = labels[static_cast<std::size_t>(i)];
            const int y = plot.bottom - i * vs;
            // Side labels are right-aligned in a box that ends six pixels left of the plot, level
            // with their tick.
            p.drawText(QRect(0, y - h / 2, std::max(0, plot.left - 6), h),
                       Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, label);
            const int w = fm.horizontalAdvance(label) + 2;
            // Bottom labels are centred on their tick and kept inside the widget at both edges.
            const int x = std::clamp(squareLeft + i * vs - w / 2, 0, std::max(0, width() - w));
            p.drawText(QRect(x, plot.bottom + 6, w, std::max(0, height() - plot.bottom - 6)),
                       Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, label);
        }
        // Label width plus the six-pixel tick and four pixels of gap, so the title clears the side
        // labels.
        labelSpace = widest + 6 + 4;
    }
    drawAxisTitle(p, m_leftAxis, QStringLiteral("宋体"), labelSpace);
    drawTitleText(p);
    drawPoleZero(p);
}

void CPfxPlot::drawPoleZero(QPainter& p) const
{
    const PlotRect& plot = m_layout.plot;
    const PlotSeries* series = nullptr;
    for (const PlotSeries& s : m_series)
        if (s.axis == 0) {
            series = &s;
            break;
        }
    // Only the first axis-0 series is drawn; when it is hidden or absent nothing is drawn.
    if (!series || !series->visible)
        return;
    const std::int64_t radius = std::max(m_leftAxis.minimum, m_leftAxis.maximum);
    const int side = std::min(plot.width(), plot.height());
    const QPoint centre(plot.left + plot.width() / 2, plot.top + plot.height() / 2);
    const Colour colour = paint::blend(series->colour, m_look.gridColour, m_look.gridOpacity);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(paint::makePen(colour, 1));
    p.setBrush(Qt::NoBrush);
    // The unit circle is drawn only when the radius mapping gives a positive size.
    const int r = mapping::unitCircleRadius(m_leftAxis.divisor, side, radius);
    if (r > 0)
        p.drawEllipse(centre, r, r);
    p.setRenderHint(QPainter::Antialiasing, false);
    const mapping::PoleZeroCounts counts = mapping::poleZeroCounts(series->values);
    for (int k = 0; k < counts.poles + counts.zeros; ++k) {
        // Each point is a pair of values from index 2 on; the first counts.poles pairs are poles,
        // the rest zeros.
        const QPoint pt = mapping::poleZeroPixel(series->values[2 + 2 * k], series->values[3 + 2 * k], centre,
                                                 side, radius);
        if (k < counts.poles) {
            // Poles are 7-pixel crosses drawn without antialiasing; zeros are 10-pixel circles
            // drawn with it.
            p.drawLine(pt.x() - 3, pt.y() - 3, pt.x() + 4, pt.y() + 4);
            p.drawLine(pt.x() + 3, pt.y() - 3, pt.x() - 4, pt.y() + 4);
        } else {
            p.setRenderHint(QPainter::Antialiasing, true);
            p.drawEllipse(QRect(pt.x() - 5, pt.y() - 5, 10, 10));
            p.setRenderHint(QPainter::Antialiasing, false);
        }
    }
}

void CPfxPlot::drawPoleZeroReadout(QPainter& p, const PlotSeries& series) const
{
    if (!m_ia.readoutOn || m_ia.readoutX < 0)
        return;
    const PlotRect& plot = m_layout.plot;
    const std::int64_t radius = std::max(m_leftAxis.minimum, m_leftAxis.maximum);
    const int side = std::min(plot.width(), plot.height());
    // Without a positive radius or square side there is no scale to map the column through.
    if (radius <= 0 || side <= 0)
        return;
    const QPoint centre(plot.left + plot.width() / 2, plot.top + plot.height() / 2);
    const int half = side / 2;
    // The column is mapped across the square from -radius at its left edge to +radius at its
    // right. With radius 1000 and half 100, a column 150 pixels right of the left edge gives -1000
    // + 150 × 10 = 500.
    const double r = -static_cast<double>(radius) + static_cast<double>(m_ia.readoutX - (centre.x() - half)) *
                                                        static_cast<double>(radius) / half;
    // Rows below the centre search group 1, other rows group 0.
    const int group = m_ia.readoutY > centre.y() ? 1 : 0;
    const auto point = mapping::nearestPoleZero(series.sorted, group, r);
    const mapping::PoleZeroCounts counts = mapping::poleZeroCounts(series.values);
    if (point) {
        const QPoint px = mapping::poleZeroPixel(point->first, point->second, centre, side, radius);
        drawCross(p, px.x(), px.y(), 0xFFFFFF);
        drawReadoutText(p, text::poleZeroReadout(point->first, point->second, m_leftAxis.divisor),
                        series.colour, 15, m_xAxis.labelFace);
    }
    // The counts go to the bottom right so that they never cover the coordinates.
    const int band = m_xAxis.area.height();
    // The font height is two fifths of the horizontal axis band, from 1 to 15; a band 30 high
    // gives 12.
    p.setFont(paint::makeFont(m_xAxis.labelFace, std::max(1, std::min(15, band * 2 / 5)), 100));
    p.setPen(toQColor(series.colour));
    const int lineHeight = QFontMetrics(p.font()).height();
    const int bottom = height() - band / 6;
    // Right-aligned, one hundredth of the width from the right edge, in a box of two lines ending
    // a sixth of the band above the bottom.
    p.drawText(QRect(0, bottom - 2 * lineHeight, width() - width() / 100, 2 * lineHeight),
               Qt::AlignRight | Qt::AlignTop, text::poleZeroCounts(counts.poles, counts.zeros));
}

} // namespace plot
