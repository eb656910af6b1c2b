/*
 * Base widget of the plots. It owns the series list (looked up by name, case-insensitively), the
 * active series name, the axes, the title, the look, the layout and the interaction state. Derived
 * classes supply compose, RecalcLayout and the zoom and move handlers. paintEvent and
 * renderPicture compose the whole picture into an off-screen image, and compose calls the drawing
 * steps here in whatever order the derived class needs. Curves go through xorSegments, which
 * combines them with the picture by exclusive-or. The series and interaction methods call
 * checkThread first.
 */
#include "plot/PlotBase.h"

#include "plot/PlotInteractor.h"
#include "plot/PlotPaint.h"
#include "plot/PlotText.h"

#include <QFontMetrics>
#include <QPainter>
#include <QThread>
#include <algorithm>
#include <cstring>

namespace plot {

namespace {

// Smallest height in pixels at which a rotated axis title is still drawn.
constexpr int kSmallestTitle = 8;

} // namespace

PlotBase::PlotBase(QWidget* parent) : QWidget(parent)
{
    // compose fills the whole client area with the background, so Qt is told it need not erase the
    // widget before painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

PlotBase::~PlotBase() = default;

void PlotBase::SetTitle(const QString& text, bool redraw)
{
    checkThread();
    m_title.text = text;
    // Only the title band is repainted.
    if (redraw)
        update(m_title.area.toQRect());
}

void PlotBase::SetInfoTextLeft(const QString& text, bool redraw)
{
    checkThread();
    m_look.infoLeft = text;
    if (redraw)
        updateInfoBand();
}

void PlotBase::SetInfoTextRight(const QString& text, bool redraw)
{
    checkThread();
    m_look.infoRight = text;
    if (redraw)
        updateInfoBand();
}

void PlotBase::SetInfoTextCenter(const QString& text, bool redraw)
{
    checkThread();
    m_look.infoCenter = text;
    if (redraw)
        updateInfoBand();
}

void PlotBase::updateInfoBand()
{
    // The info texts sit 2 pixels below the client top, above the start of the title band: repaint from the
    // top down to the end of the title band so no part of the old text stays.
    update(QRect(0, 0, width(), std::max(m_title.area.bottom, 2 + 2 * m_look.infoHeight)));
}

bool PlotBase::LoadCursors()
{
    checkThread();
    // Without an interactor, the call still repaints and reports success.
    if (m_interactor)
        m_interactor->loadCursors();
    update();
    return true;
}

void PlotBase::setInteractor(std::unique_ptr<PlotInteractor> interactor)
{
    // The plot takes ownership; any previous interactor is destroyed here.
    m_interactor = std::move(interactor);
}

void PlotBase::insertSeries(PlotSeries&& series)
{
    checkThread();
    // The first series inserted while none is active becomes the active one.
    if (m_active.isEmpty())
        m_active = series.name;
    // A series with the same name, in any case, is replaced in place and keeps its position in the
    // list; otherwise the series is appended.
    if (PlotSeries* existing = findSeries(series.name))
        *existing = std::move(series);
    else
        m_series.push_back(std::move(series));
    update();
}

geometry::LayoutInput PlotBase::layoutInput() const
{
    geometry::LayoutInput in;
    // The layout works in widget coordinates, with the client area starting at the origin.
    in.client = PlotRect{0, 0, width(), height()};
    in.horizontalDivisions = m_look.horizontalDivisions;
    in.verticalDivisions = m_look.verticalDivisions;
    return in;
}

PlotSeries* PlotBase::findSeries(const QString& name)
{
    for (auto& s : m_series)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

const PlotSeries* PlotBase::findSeries(const QString& name) const
{
    for (const auto& s : m_series)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

bool PlotBase::RemoveSeries(const QString& name)
{
    checkThread();
    auto it = std::find_if(m_series.begin(), m_series.end(), [&](const PlotSeries& s) {
        return s.name.compare(name, Qt::CaseInsensitive) == 0;
    });
    if (it == m_series.end())
        return false;
    // Removing the only series leaves no active series.
    if (m_series.size() <= 1) {
        m_active.clear();
    } else {
        // The active series moves to the one after the removed series, wrapping to the first,
        // whether or not the removed one was active and whatever its visibility. It is taken
        // before erase, which would invalidate the iterator.
        auto next = std::next(it) == m_series.end() ? m_series.begin() : std::next(it);
        m_active = next->name;
    }
    m_series.erase(it);
    // The hook runs after the erase, so derived classes see the list as it now stands.
    seriesRemoved(m_series.empty());
    update();
    return true;
}

void PlotBase::seriesRemoved(bool listEmpty)
{
    // Only an emptied list triggers a new layout.
    if (listEmpty)
        RecalcLayout();
}

void PlotBase::RemoveAllSeries()
{
    checkThread();
    // Unlike RemoveSeries, this does not call seriesRemoved.
    m_series.clear();
    m_active.clear();
    update();
}

void PlotBase::SetSeriesData(const QString& name, const std::int32_t* values, int count)
{
    checkThread();
    // Null data, a non-positive count and an unknown name are ignored.
    if (!values || count <= 0)
        return;
    PlotSeries* s = findSeries(name);
    if (!s)
        return;
    storeValues(*s, values, count);
    update();
}

// The series keeps its length n, and s.values must hold at least n elements. A shorter input
// scrolls: [1, 2, 3, 4, 5] plus [8, 9] becomes [3, 4, 5, 8, 9]. With count >= n, only the first n
// new values are used.
void PlotBase::storeValues(PlotSeries& s, const std::int32_t* values, int count)
{
    const int n = s.count;
    if (n <= 0)
        return;
    if (count < n) {
        // Source and destination overlap, which needs memmove rather than memcpy.
        std::memmove(s.values.data(), s.values.data() + count, sizeof(std::int32_t) * (n - count));
        std::memcpy(s.values.data() + (n - count), values, sizeof(std::int32_t) * count);
    } else {
        std::memcpy(s.values.data(), values, sizeof(std::int32_t) * n);
    }
}

bool PlotBase::ShowSeries(const QString& name, bool show)
{
    checkThread();
    PlotSeries* s = findSeries(name);
    if (s) {
        s->visible = show;
        // Hiding the active series passes the active role to the next visible series, or clears it
        // if there is none.
        if (!show && s->name.compare(m_active, Qt::CaseInsensitive) == 0) {
            QString next;
            m_active = NextVisibleSeries(s->name, next) ? next : QString();
        }
    }
    update();
    // The result reports whether the series exists; the widget is repainted either way.
    return s != nullptr;
}

bool PlotBase::NextVisibleSeries(const QString& name, QString& next) const
{
    checkThread();
    const auto n = m_series.size();
    // After finding the named series, the others are checked cyclically from the next one on,
    // never the named series itself. The result is false for an unknown name or when no other
    // series is visible.
    for (std::size_t i = 0; i < n; ++i) {
        if (m_series[i].name.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        for (std::size_t k = 1; k < n; ++k) {
            const PlotSeries& s = m_series[(i + k) % n];
            if (s.visible) {
                next = s.name;
                return true;
            }
        }
        return false;
    }
    return false;
}

Colour PlotBase::GetSeriesColor(const QString& name) const
{
    checkThread();
    const PlotSeries* s = findSeries(name);
    // An unknown series reports colour 0.
    return s ? s->colour : 0;
}

int PlotBase::seriesCount() const
{
    checkThread();
    return static_cast<int>(m_series.size());
}

bool PlotBase::hasSeries(const QString& name) const
{
    checkThread();
    return findSeries(name) != nullptr;
}

std::vector<std::int32_t> PlotBase::seriesValues(const QString& name) const
{
    checkThread();
    const PlotSeries* s = findSeries(name);
    // The values are returned as a copy, empty for an unknown series.
    return s ? s->values : std::vector<std::int32_t>{};
}

QString PlotBase::activeSeries() const
{
    checkThread();
    return m_active;
}

void PlotBase::setActiveSeries(const QString& name)
{
    checkThread();
    m_active = name;
    update();
}

void PlotBase::run(PlotOperation operation)
{
    checkThread();
    switch (operation) {
    case PlotOperation::ZoomToCursors:
        zoomToCursors();
        break;
    case PlotOperation::ZoomXIn:
        zoomXIn();
        break;
    case PlotOperation::ZoomXOut:
        zoomXOut();
        break;
    case PlotOperation::ZoomYIn:
        zoomYIn();
        break;
    case PlotOperation::ZoomYOut:
        zoomYOut();
        break;
    case PlotOperation::MoveLeft:
        // MoveLeft and MoveRight step by whole divisions through stepLeft and stepRight, not by
        // pixels.
        stepLeft();
        break;
    case PlotOperation::MoveRight:
        stepRight();
        break;
    case PlotOperation::MoveUp:
        moveUp();
        break;
    case PlotOperation::MoveDown:
        moveDown();
        break;
    case PlotOperation::ToggleReadout:
        toggleReadout();
        break;
    case PlotOperation::ToggleAreaSelect:
        toggleAreaSelection();
        break;
    }
}

bool PlotBase::isChecked(PlotOperation operation) const
{
    // Only the two toggles have a checked state.
    switch (operation) {
    case PlotOperation::ToggleReadout:
        return m_ia.readoutOn;
    case PlotOperation::ToggleAreaSelect:
        return m_ia.cursorBandOn;
    default:
        return false;
    }
}

void PlotBase::toggleReadout()
{
    setReadoutOn(!m_ia.readoutOn);
}

void PlotBase::toggleAreaSelection()
{
    setAreaSelectionOn(!m_ia.cursorBandOn);
}

void PlotBase::setReadoutOn(bool on)
{
    checkThread();
    m_ia.readoutOn = on;
    // Readout and cursor band exclude each other: switching one on switches the other off, while
    // switching one off leaves the other as it is.
    if (on)
        m_ia.cursorBandOn = false;
    update();
    // The signal is emitted on every call, even when nothing changed.
    emit interactionModeChanged();
}

void PlotBase::setAreaSelectionOn(bool on)
{
    checkThread();
    m_ia.cursorBandOn = on;
    if (on)
        m_ia.readoutOn = false;
    update();
    emit interactionModeChanged();
}

void PlotBase::setCursors(int x1, int x2)
{
    checkThread();
    m_ia.cursor1X = x1;
    m_ia.cursor2X = x2;
    update();
}

bool PlotBase::startReadout(int x, int y)
{
    checkThread();
    // With no series there is nothing to read, so the readout does not start.
    if (m_series.empty())
        return false;
    m_ia.readoutX = x;
    m_ia.readoutY = y;
    if (m_active.isEmpty())
        m_active = m_series.front().name;
    update();
    return true;
}

void PlotBase::activateNextSeries()
{
    checkThread();
    QString next;
    // With a single series, or no other visible one, the active series stays.
    if (m_series.size() > 1 && NextVisibleSeries(m_active, next))
        m_active = next;
    update();
}

void PlotBase::checkThread() const
{
    // Q_ASSERT_X only checks in debug builds.
    Q_ASSERT_X(QThread::currentThread() == thread(), "plot::PlotBase",
               "a plot is used on the user-interface thread only");
}

QImage PlotBase::renderPicture()
{
    const qreal dpr = devicePixelRatioF();
    checkThread();
    // The image is sized in physical pixels: a width of 400 at ratio 1.5 gives 600, and never less
    // than 1.
    QImage image(QSize(qMax(1, qRound(width() * dpr)), qMax(1, qRound(height() * dpr))),
                 QImage::Format_RGB32);
    image.setDevicePixelRatio(dpr);
    QPainter p(&image);
    compose(p);
    p.end();
    // Kept as m_picture, which paintEvent reuses while the size matches.
    m_picture = image;
    return image;
}

void PlotBase::paintPicture(QPainter& painter)
{
    checkThread();
    painter.save();
    // The clip is intersected with the caller's, and save and restore return the painter to the
    // caller's state.
    painter.setClipRect(QRect(0, 0, width(), height()), Qt::IntersectClip);
    compose(painter);
    painter.restore();
}

void PlotBase::paintEvent(QPaintEvent*)
{
    // The whole picture is composed off screen and drawn in one go, so the plot never flickers.
    const qreal dpr = devicePixelRatioF();
    const QSize size(qMax(1, qRound(width() * dpr)), qMax(1, qRound(height() * dpr)));
    // The image is reallocated only when the physical size changes; otherwise compose paints over
    // the old contents.
    if (m_picture.size() != size)
        m_picture = QImage(size, QImage::Format_RGB32);
    m_picture.setDevicePixelRatio(dpr);
    {
        // The inner scope ends this painter before the image is drawn to the widget.
        QPainter p(&m_picture);
        compose(p);
    }
    QPainter out(this);
    out.drawImage(0, 0, m_picture);
}

void PlotBase::resizeEvent(QResizeEvent*)
{
    // Tiny sizes keep the previous layout.
    if (width() <= 100 || height() <= 100)
        return;
    // Every resize above 100 by 100 pixels runs the derived class's layout.
    RecalcLayout();
}

// ---- painting steps ----

void PlotBase::drawBackgroundAndGrid(QPainter& p) const
{
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(QRect(0, 0, width(), height()), toQColor(m_look.backgroundColour));
    if (!m_look.gridShown)
        return;
    const PlotRect& r = m_layout.plot;
    // The grid colour is blended toward the background by the grid opacity.
    const Colour grid = paint::blend(m_look.gridColour, m_look.backgroundColour, m_look.gridOpacity);
    p.setPen(paint::makePen(grid, 2, m_look.gridPenStyle));
    p.drawLine(r.left, r.top, r.left, r.bottom);
    p.drawLine(r.left, r.bottom, r.right, r.bottom);
    p.drawLine(r.right, r.bottom, r.right, r.top);
    p.drawLine(r.right, r.top, r.left, r.top);
    p.setPen(paint::makePen(grid, 1, m_look.gridPenStyle));
    // x runs while it stays below right + hSpacing: with left 0, right 100 and spacing 25, lines
    // fall at 0, 25, 50, 75 and 100, so the right edge gets its line.
    if (m_layout.hSpacing > 0)
        for (int x = r.left; x < r.right + m_layout.hSpacing; x += m_layout.hSpacing)
            p.drawLine(x, r.top, x, r.bottom);
    if (m_layout.vSpacing > 0)
        for (int y = r.bottom; y >= r.top; y -= m_layout.vSpacing)
            p.drawLine(r.left, y, r.right, y);
}

void PlotBase::drawArrowStrips(QPainter& p) const
{
    paint::drawArrowStrip(p, m_leftAxis, m_look.backgroundColour);
    paint::drawArrowStrip(p, m_rightAxis, m_look.backgroundColour);
}

void PlotBase::drawLegend(QPainter& p) const
{
    paint::drawLegend(p, m_title.legendBox, m_look, m_series, m_active);
}

void PlotBase::drawQuickMove(QPainter& p) const
{
    paint::drawQuickMove(p, m_ia, m_leftAxis.arrowColour, m_look.backgroundColour);
}

void PlotBase::drawCursorBand(QPainter& p) const
{
    paint::drawCursorBand(p, m_ia, m_layout.plot);
}

void PlotBase::drawValueAxisFrame(QPainter& p, const PlotAxis& axis, bool right) const
{
    if (!axis.enabled)
        return;
    const PlotRect& plot = m_layout.plot;
    // The axis line sits 1 pixel outside the plot rectangle, and its ticks point away from the
    // plot.
    const int x = right ? plot.right + 1 : plot.left - 1;
    const int dir = right ? 1 : -1;
    p.setPen(paint::makePen(axis.axisColour, 2));
    p.drawLine(x, axis.area.bottom, x, axis.area.top);
    const int vs = m_layout.vSpacing;
    if (vs <= 0)
        return;
    p.setPen(paint::makePen(axis.axisColour, 1));
    for (int y = plot.bottom; y >= plot.top; y -= vs) {
        if (axis.majorTicks)
            p.drawLine(x, y, x + dir * 6, y);
        // Four minor ticks sit between two major ones, but only when the spacing is at least 5
        // pixels and a whole division still fits above; a spacing of 40 puts them at 8, 16, 24 and
        // 32.
        if (axis.minorTicks && vs / 5 >= 1 && y - vs >= plot.top)
            for (int k = 1; k < 5; ++k)
                p.drawLine(x, y - k * vs / 5, x + dir * 3, y - k * vs / 5);
    }
}

void PlotBase::drawAxisTitle(QPainter& p, const PlotAxis& axis, const QString& face, int labelSpace) const
{
    if (!axis.enabled || axis.title.isEmpty() || axis.area.isEmpty())
        return;
    const PlotRect& band = axis.area;
    // The title is at most a quarter of the band's width high.
    int height = std::min(axis.titleHeight, band.width() / 4);
    if (height <= 0)
        return;
    // Centred in the part of the band the labels leave free, so that title and labels never meet.
    const bool right = band.left >= m_layout.plot.right;
    int from = band.left, to = band.right;
    if (right)
        from = std::min(band.right, band.left + labelSpace);
    else
        to = std::max(band.left, band.right - labelSpace);
    // Wide labels leave less room than the title's height: the title shrinks to the room, and is
    // left out where it would be too small to read rather than drawn over the labels.
    height = std::min(height, to - from - 2);
    if (height < kSmallestTitle)
        return;
    double cx = (from + to) / 2.0;
    // The centre is kept far enough inside the band for the rotated text. The max keeps the upper
    // bound at or above the lower one on a narrow band, which std::clamp needs.
    cx = std::clamp(cx, band.left + height / 2.0 + 1,
                    std::max(band.left + height / 2.0 + 1, band.right - height / 2.0 - 1));
    p.save();
    p.setFont(paint::makeFont(face, height, paint::titleWeight(axis.title, height, 600)));
    p.setPen(toQColor(labelColourOf(axis)));
    p.translate(cx, band.top + band.height() / 2.0);
    // Turned by -90 degrees, the title reads from bottom to top; its box is as long as the band is
    // high, so the text is centred along the band.
    p.rotate(-90);
    const int w = band.height();
    p.drawText(QRect(-w / 2, -height, w, 2 * height), Qt::AlignCenter | Qt::TextSingleLine, axis.title);
    p.restore();
}

Colour PlotBase::labelColourOf(const PlotAxis& axis) const
{
    // A named series that exists lends its colour to the labels; otherwise the axis label colour
    // is used.
    if (!axis.seriesName.isEmpty())
        if (const PlotSeries* s = findSeries(axis.seriesName))
            return s->colour;
    return axis.labelColour;
}

int PlotBase::drawValueLabelTexts(QPainter& p, const PlotAxis& axis, bool right,
                                  const std::function<QString(int)>& label) const
{
    // When no labels are drawn, 8 pixels is returned as the label space.
    if (!axis.enabled || !(axis.majorTicks || axis.minorTicks))
        return 8;
    const PlotRect& plot = m_layout.plot;
    const int n = std::max(1, m_look.verticalDivisions);
    p.setFont(paint::makeFont(axis.labelFace, axis.labelHeight, 100));
    p.setPen(toQColor(labelColourOf(axis)));
    const QFontMetrics fm(p.font());
    const int h = fm.height();
    int widest = 0;
    for (int i = 0; i <= n; ++i) {
        // The callback gives the text for division row i, counted from the bottom. An empty text
        // is skipped and does not count toward the width.
        const QString text = label(i);
        if (text.isEmpty())
            continue;
        widest = std::max(widest, fm.horizontalAdvance(text));
        const int y = plot.bottom - i * m_layout.vSpacing;
        // Right labels start 8 pixels right of the plot; left labels are right-aligned, ending 6
        // pixels left of it.
        if (right)
            p.drawText(QRect(plot.right + 8, y - h / 2, std::max(0, width() - plot.right - 8), h),
                       Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        else
            p.drawText(QRect(0, y - h / 2, std::max(0, plot.left - 6), h),
                       Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, text);
    }
    // Returned as labelSpace for drawAxisTitle: on the right, a widest label of 30 gives 30 + 8 +
    // 4 = 42.
    return widest + (right ? 8 : 6) + 4;
}

void PlotBase::drawXAxisFrame(QPainter& p) const
{
    if (!m_xAxis.enabled)
        return;
    const PlotRect& plot = m_layout.plot;
    p.setPen(paint::makePen(m_xAxis.axisColour, 2));
    p.drawLine(plot.left, plot.bottom, plot.right, plot.bottom);
    const int hs = m_layout.hSpacing;
    if (hs <= 0)
        return;
    p.setPen(paint::makePen(m_xAxis.axisColour, 1));
    const int n = std::max(1, m_look.horizontalDivisions);
    for (int i = 0; i <= n; ++i) {
        const int x = plot.left + i * hs;
        if (m_xAxis.majorTicks)
            p.drawLine(x, plot.bottom, x, plot.bottom + 6);
        if (m_xAxis.minorTicks && hs / 5 >= 1)
            for (int k = 1; k < 5; ++k)
                if (x + k * hs / 5 <= plot.right)
                    p.drawLine(x + k * hs / 5, plot.bottom, x + k * hs / 5, plot.bottom + 3);
    }
}

void PlotBase::drawXLabelTexts(QPainter& p, const std::function<QString(int)>& label) const
{
    // Labels are still drawn when only the title is enabled.
    if (!m_xAxis.enabled || !(m_xAxis.majorTicks || m_xAxis.minorTicks || m_xAxis.titleEnabled))
        return;
    const PlotRect& plot = m_layout.plot;
    const int hs = m_layout.hSpacing;
    const int n = std::max(1, m_look.horizontalDivisions);
    p.setFont(paint::makeFont(m_xAxis.labelFace, m_xAxis.labelHeight, 100));
    p.setPen(toQColor(m_xAxis.labelColour));
    const QFontMetrics fm(p.font());
    const int h = fm.height();
    std::vector<QString> texts;
    std::vector<int> widths;
    for (int i = 0; i <= n; ++i) {
        texts.push_back(label(i));
        widths.push_back(fm.horizontalAdvance(texts.back()));
    }
    // Each label is centred on its tick but kept from running past the ends of the axis into the value
    // labels beside it; when neighbours would still touch, only every second (fourth ...) label is
    // drawn, keeping the one that reads 0.
    const int margin = 4;
    auto leftOf = [&](int i) {
        const int w = widths[static_cast<std::size_t>(i)];
        int x0 = plot.left + i * hs - w / 2;
        x0 = std::min(x0, plot.right + margin - w);
        // The left limit is applied last, so it wins: with plot.left 50 and a width of 40, label 0
        // wants 30 but is moved to 46.
        return std::max(x0, plot.left - margin);
    };
    std::vector<int> lefts;
    for (int i = 0; i <= n; ++i)
        lefts.push_back(leftOf(i));
    const text::LabelThinning shown = text::thinLabels(lefts, widths, texts);
    // thinLabels gives the first label index and the stride between drawn labels.
    for (int i = shown.first; i <= n; i += shown.every)
        p.drawText(QRect(leftOf(i), plot.bottom + 2, widths[static_cast<std::size_t>(i)] + 1, h),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, texts[static_cast<std::size_t>(i)]);
}

void PlotBase::drawXTitle(QPainter& p, const QString& title) const
{
    if (!m_xAxis.enabled || !m_xAxis.titleEnabled || title.isEmpty())
        return;
    const PlotRect& band = m_xAxis.area;
    // The title is at most a third of the band's height.
    const int height = std::min(m_xAxis.titleHeight, band.height() / 3);
    if (height <= 0)
        return;
    p.setFont(paint::makeFont(m_xAxis.titleFace, height, paint::titleWeight(title, height, 600)));
    p.setPen(toQColor(m_xAxis.labelColour));
    // Centred in the band, below the labels when the band is too low to keep them apart.
    const int labelBottom =
        m_layout.plot.bottom + 2 +
        QFontMetrics(paint::makeFont(m_xAxis.labelFace, m_xAxis.labelHeight, 100)).height();
    QRect box(band.left, band.top, band.width(), band.height());
    const int textHeight = QFontMetrics(p.font()).height();
    // If the centred title's top would reach into the label row, the box starts below the labels
    // and the title is centred in what remains.
    if (box.center().y() - textHeight / 2 < labelBottom)
        box.setTop(labelBottom);
    // The title is centred across the whole widget width, not the band.
    p.drawText(QRect(0, box.top(), width(), box.height()),
               Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, title);
}

void PlotBase::drawTitleText(QPainter& p) const
{
    if (!m_title.enabled || m_title.text.isEmpty())
        return;
    const PlotRect& band = m_title.area;
    // The title is at most half the band's height.
    const int height = std::min(m_title.height, band.height() / 2);
    if (height <= 0)
        return;
    p.setFont(paint::makeFont(m_title.face, height, 100));
    p.setPen(toQColor(m_title.colour));
    p.drawText(band.toQRect(), Qt::AlignCenter | Qt::TextSingleLine, m_title.text);
}

void PlotBase::drawInfoTexts(QPainter& p, bool left, bool right, bool centre) const
{
    const bool any = (left && !m_look.infoLeft.isEmpty()) || (right && !m_look.infoRight.isEmpty()) ||
                     (centre && !m_look.infoCenter.isEmpty());
    if (!any)
        return;
    p.setFont(paint::makeFont(QStringLiteral("Times New Roman"), m_look.infoHeight, 100));
    p.setPen(toQColor(m_look.infoColour));
    const int h = QFontMetrics(p.font()).boundingRect(QLatin1Char('Y')).height();
    const int top = 2;
    // A line is as high as the taller of the 'Y' glyph's bounds and the font height.
    const int lineHeight = std::max(h, QFontMetrics(p.font()).height());
    if (left && !m_look.infoLeft.isEmpty())
        p.drawText(QRect(2, top, width() - 2, lineHeight),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_look.infoLeft);
    if (right && !m_look.infoRight.isEmpty())
        p.drawText(QRect(0, top, width() - 2, lineHeight),
                   Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, m_look.infoRight);
    if (centre && !m_look.infoCenter.isEmpty())
        p.drawText(QRect(0, top, width(), lineHeight),
                   Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, m_look.infoCenter);
}

void PlotBase::drawCross(QPainter& p, int x, int y, Colour colour) const
{
    p.setPen(paint::makePen(colour, 1));
    // The two diagonals run from 3 pixels up-left to 4 pixels down-right of (x, y), and from 3
    // up-right to 4 down-left.
    p.drawLine(x - 3, y - 3, x + 4, y + 4);
    p.drawLine(x + 3, y - 3, x - 4, y + 4);
}

void PlotBase::drawReadoutText(QPainter& p, const QString& text, Colour colour, int fontHeight,
                               const QString& face) const
{
    const int band = m_xAxis.area.height();
    // The readout font is at most two fifths of the time axis band's height and at least 1 pixel.
    const int pixels = std::max(1, std::min(fontHeight, band * 2 / 5));
    p.setFont(paint::makeFont(face, pixels, 100));
    p.setPen(toQColor(colour));
    const int lineHeight = QFontMetrics(p.font()).height();
    // The two-line box ends a sixth of the band's height above the widget's bottom and starts 1%
    // of the width from the left.
    const int bottom = height() - band / 6;
    const int left = width() / 100;
    p.drawText(QRect(left, bottom - 2 * lineHeight, width() - left, 2 * lineHeight),
               Qt::AlignLeft | Qt::AlignTop, text);
}

void PlotBase::xorSegments(QPainter& p, const std::vector<QLine>& segments, const PlotSeries& series,
                           Colour colour) const
{
    if (segments.empty() || p.device() == nullptr)
        return;
    const PlotRect& plot = m_layout.plot;
    // The clip is the plot rectangle widened by 3 pixels to the right and 1 pixel downward.
    const QRect clip(plot.left, plot.top, plot.width() + 3, plot.height() + 1);
    if (p.device()->devType() != QInternal::Image) {
        // A vector picture has no pixels to combine: the curve is drawn in the colour its
        // exclusive-or gives over the background, clipped to the plot as on the screen.
        p.save();
        p.setClipRect(clip);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(
            paint::makePen((colour ^ m_look.backgroundColour) & 0xFFFFFF, series.penWidth, series.penStyle));
        p.drawLines(segments.data(), static_cast<int>(segments.size()));
        p.restore();
        return;
    }
    // On an image, the curve is drawn on a scratch layer cleared to black and then combined by
    // exclusive-or; black leaves the target unchanged, so only curve pixels change, and drawing
    // the same segments again restores them.
    const auto* target = static_cast<const QImage*>(p.device());
    // The layer is kept between calls and recreated only when the target's size or pixel ratio
    // changes.
    if (m_curveLayer.size() != target->size() ||
        m_curveLayer.devicePixelRatio() != target->devicePixelRatio()) {
        m_curveLayer = QImage(target->size(), QImage::Format_RGB32);
        m_curveLayer.setDevicePixelRatio(target->devicePixelRatio());
    }
    // Only the part of the layer the curve touches is cleared and combined.
    int x0 = segments.front().x1(), x1 = x0, y0 = segments.front().y1(), y1 = y0;
    for (const QLine& l : segments) {
        x0 = std::min({x0, l.x1(), l.x2()});
        x1 = std::max({x1, l.x1(), l.x2()});
        y0 = std::min({y0, l.y1(), l.y2()});
        y1 = std::max({y1, l.y1(), l.y2()});
    }
    const int margin = 2 + std::max(0, series.penWidth);
    const QRect region = QRect(QPoint(x0 - margin, y0 - margin), QPoint(x1 + margin, y1 + margin)) & clip;
    if (region.isEmpty())
        return;
    {
        QPainter layer(&m_curveLayer);
        // Source mode makes the black fill replace the old layer contents instead of blending with
        // them.
        layer.setCompositionMode(QPainter::CompositionMode_Source);
        layer.fillRect(region, Qt::black);
        layer.setCompositionMode(QPainter::CompositionMode_SourceOver);
        layer.setClipRect(clip);
        layer.setRenderHint(QPainter::Antialiasing, false);
        layer.setPen(paint::makePen(colour, series.penWidth, series.penStyle));
        layer.drawLines(segments.data(), static_cast<int>(segments.size()));
    }
    const qreal dpr = m_curveLayer.devicePixelRatio();
    // region is in logical pixels, while the layer is addressed in physical ones, so the source
    // rectangle is scaled by the pixel ratio.
    const QRectF source(region.x() * dpr, region.y() * dpr, region.width() * dpr, region.height() * dpr);
    p.save();
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    p.drawImage(QRectF(region), m_curveLayer, source);
    p.restore();
}

} // namespace plot
