#include "plot/PlotBase.h"

#include <QKeyEvent>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>
#include <QThread>
#include <QTimerEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cstring>

namespace plot {

PlotBase::PlotBase(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
    setMouseTracking(true);
}

PlotBase::~PlotBase() = default;

void PlotBase::SetTitle(const QString& text, bool redraw)
{
    m_title.text = text;
    if (redraw)
        update(m_title.area.toQRect());
}

void PlotBase::SetInfoTextLeft(const QString& text, bool redraw)
{
    m_look.infoLeft = text;
    if (redraw)
        update(m_title.area.toQRect());
}

void PlotBase::SetInfoTextRight(const QString& text, bool redraw)
{
    m_look.infoRight = text;
    if (redraw)
        update(m_title.area.toQRect());
}

void PlotBase::SetInfoTextCenter(const QString& text, bool redraw)
{
    m_look.infoCenter = text;
    if (redraw)
        update(m_title.area.toQRect());
}

bool PlotBase::LoadCursors()
{
    m_normalCursor = QCursor(Qt::CrossCursor);
    m_dragCursor = QCursor(Qt::SizeVerCursor);
    update();
    return true;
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
    {
        std::lock_guard lock(m_lock);
        auto it = std::find_if(m_series.begin(), m_series.end(), [&](const PlotSeries& s) {
            return s.name.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (it == m_series.end())
            return false;
        if (m_series.size() <= 1) {
            m_active.clear();
        } else {
            auto next = std::next(it) == m_series.end() ? m_series.begin() : std::next(it);
            m_active = next->name;
        }
        m_series.erase(it);
        seriesRemoved(m_series.empty());
    }
    requestUpdate();
    return true;
}

void PlotBase::seriesRemoved(bool listEmpty)
{
    if (listEmpty)
        RecalcLayout();
}

void PlotBase::RemoveAllSeries()
{
    {
        std::lock_guard lock(m_lock);
        m_series.clear();
        m_active.clear();
    }
    requestUpdate();
}

void PlotBase::SetSeriesData(const QString& name, const std::int32_t* values, int count)
{
    if (!values || count <= 0)
        return;
    {
        std::lock_guard lock(m_lock);
        PlotSeries* s = findSeries(name);
        if (!s)
            return;
        storeValues(*s, values, count);
    }
    requestUpdate();
}

void PlotBase::storeValues(PlotSeries& s, const std::int32_t* values, int count)
{
    const int n = s.count;
    if (n <= 0)
        return;
    if (count < n) {
        std::memmove(s.values.data(), s.values.data() + count, sizeof(std::int32_t) * (n - count));
        std::memcpy(s.values.data() + (n - count), values, sizeof(std::int32_t) * count);
    } else {
        std::memcpy(s.values.data(), values, sizeof(std::int32_t) * n);
    }
}

bool PlotBase::ShowSeries(const QString& name, bool show)
{
    bool found = false;
    {
        std::lock_guard lock(m_lock);
        PlotSeries* s = findSeries(name);
        if (s) {
            found = true;
            s->visible = show;
            if (!show && s->name.compare(m_active, Qt::CaseInsensitive) == 0) {
                QString next;
                m_active = NextVisibleSeries(s->name, next) ? next : QString();
            }
        }
    }
    requestUpdate();
    return found;
}

bool PlotBase::NextVisibleSeries(const QString& name, QString& next) const
{
    std::lock_guard lock(m_lock);
    const auto n = m_series.size();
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
    std::lock_guard lock(m_lock);
    const PlotSeries* s = findSeries(name);
    return s ? s->colour : 0;
}

int PlotBase::seriesCount() const
{
    std::lock_guard lock(m_lock);
    return static_cast<int>(m_series.size());
}

bool PlotBase::hasSeries(const QString& name) const
{
    std::lock_guard lock(m_lock);
    return findSeries(name) != nullptr;
}

std::vector<std::int32_t> PlotBase::seriesValues(const QString& name) const
{
    std::lock_guard lock(m_lock);
    const PlotSeries* s = findSeries(name);
    return s ? s->values : std::vector<std::int32_t>{};
}

QString PlotBase::activeSeries() const
{
    std::lock_guard lock(m_lock);
    return m_active;
}

void PlotBase::setActiveSeries(const QString& name)
{
    std::lock_guard lock(m_lock);
    m_active = name;
    update();
}

void PlotBase::runCommand(Command command)
{
    switch (command) {
    case Command::ZoomToCursors: zoomToCursors(); break;
    case Command::ZoomXIn: zoomXIn(); break;
    case Command::ZoomXOut: zoomXOut(); break;
    case Command::ZoomYIn: zoomYIn(); break;
    case Command::ZoomYOut: zoomYOut(); break;
    case Command::MoveLeft: moveLeft(1); break;
    case Command::MoveRight: moveRight(1); break;
    case Command::MoveUp: moveUp(); break;
    case Command::MoveDown: moveDown(); break;
    case Command::ToggleReadout: toggleReadout(); break;
    case Command::ToggleAreaSelect: toggleAreaSelection(); break;
    }
}

void PlotBase::toggleReadout() { setReadoutOn(!m_ia.readoutOn); }

void PlotBase::toggleAreaSelection() { setAreaSelectionOn(!m_ia.cursorBandOn); }

void PlotBase::setReadoutOn(bool on)
{
    m_ia.readoutOn = on;
    if (on)
        m_ia.cursorBandOn = false;
    update();
    emit interactionModeChanged();
}

void PlotBase::setAreaSelectionOn(bool on)
{
    m_ia.cursorBandOn = on;
    if (on)
        m_ia.readoutOn = false;
    update();
    emit interactionModeChanged();
}

void PlotBase::setCursors(int x1, int x2)
{
    m_ia.cursor1X = x1;
    m_ia.cursor2X = x2;
    update();
}

void PlotBase::requestUpdate()
{
    if (thread() == QThread::currentThread()) {
        update();
        return;
    }
    if (m_updateQueued.exchange(true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_updateQueued = false;
            update();
        },
        Qt::QueuedConnection);
}

QImage PlotBase::renderPicture()
{
    const qreal dpr = devicePixelRatioF();
    QImage image(QSize(qMax(1, qRound(width() * dpr)), qMax(1, qRound(height() * dpr))), QImage::Format_RGB32);
    image.setDevicePixelRatio(dpr);
    std::lock_guard lock(m_lock);
    QPainter p(&image);
    compose(p);
    p.end();
    m_picture = image;
    return image;
}

void PlotBase::paintEvent(QPaintEvent*)
{
    QPainter out(this);
    if (!m_painting) {
        m_painting = true;
        const qreal dpr = devicePixelRatioF();
        const QSize size(qMax(1, qRound(width() * dpr)), qMax(1, qRound(height() * dpr)));
        if (m_picture.size() != size)
            m_picture = QImage(size, QImage::Format_RGB32);
        m_picture.setDevicePixelRatio(dpr);
        {
            std::lock_guard lock(m_lock);
            QPainter p(&m_picture);
            compose(p);
        }
        m_painting = false;
    }
    out.drawImage(0, 0, m_picture);
}

void PlotBase::resizeEvent(QResizeEvent*)
{
    if (width() <= 100 || height() <= 100)
        return;
    std::lock_guard lock(m_lock);
    RecalcLayout();
}

bool PlotBase::inPlot(int x, int y) const { return m_layout.plot.contains(x, y); }

void PlotBase::mousePressEvent(QMouseEvent* event)
{
    const int x = event->position().toPoint().x();
    const int y = event->position().toPoint().y();
    if (event->button() == Qt::RightButton) {
        setFocus(Qt::MouseFocusReason);
        emit rightButtonPressed(QPoint(x, y));
        return;
    }
    if (event->button() == Qt::LeftButton) {
        setFocus(Qt::MouseFocusReason);
        stopQuickMove();
        handleExtraPress(x, y);
    }
    QWidget::mousePressEvent(event);
}

void PlotBase::mouseMoveEvent(QMouseEvent* event)
{
    const int x = event->position().toPoint().x();
    const int y = event->position().toPoint().y();
    handleExtraMove(x, y);
    updateHot(x, y);
}

void PlotBase::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        handleExtraRelease();
}

void PlotBase::wheelEvent(QWheelEvent* event)
{
    if (event->angleDelta().y() > 0)
        zoomXIn();
    else if (event->angleDelta().y() < 0)
        zoomXOut();
}

void PlotBase::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Shift: m_ia.rightAxisKey = true; break;
    case Qt::Key_Left: moveLeft(arrowKeyPixels()); break;
    case Qt::Key_Right: moveRight(arrowKeyPixels()); break;
    case Qt::Key_Up: moveUp(); break;
    case Qt::Key_Down: moveDown(); break;
    default: QWidget::keyPressEvent(event); break;
    }
}

void PlotBase::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Shift)
        m_ia.rightAxisKey = false;
    QWidget::keyReleaseEvent(event);
}

void PlotBase::timerEvent(QTimerEvent* event) { QWidget::timerEvent(event); }

bool PlotBase::focusNextPrevChild(bool next) { return QWidget::focusNextPrevChild(next); }

bool PlotBase::handleExtraPress(int, int) { return false; }
bool PlotBase::handleExtraMove(int, int) { return false; }
void PlotBase::handleExtraRelease() {}
void PlotBase::quickMoveStep(int dx)
{
    if (dx > 0)
        moveRight(dx);
    else if (dx < 0)
        moveLeft(-dx);
}
void PlotBase::axisStripStep(bool, bool) {}
void PlotBase::axisWheel(bool, bool) {}
bool PlotBase::quickMoveAllowed() const { return !m_series.empty(); }

void PlotBase::stopQuickMove()
{
    if (m_quickTimer)
        killTimer(m_quickTimer);
    m_quickTimer = 0;
    m_ia.quickMoveOn = false;
    m_ia.anchorX = m_ia.anchorY = m_ia.currentX = m_ia.currentY = -1;
    m_ia.movingLeft = m_ia.movingRight = false;
}

void PlotBase::updateHot(int, int) {}

void PlotBase::drawBackgroundAndGrid(QPainter& p) const
{
    p.fillRect(rect(), toQColor(m_look.backgroundColour));
}
void PlotBase::drawArrowStrips(QPainter&) const {}
void PlotBase::drawValueAxisFrame(QPainter&, const PlotAxis&, bool) const {}
void PlotBase::drawXAxisFrame(QPainter&) const {}
void PlotBase::drawTitleText(QPainter&) const {}
void PlotBase::drawLegend(QPainter&) const {}
void PlotBase::drawInfoTexts(QPainter&) const {}
void PlotBase::drawQuickMove(QPainter&) const {}
void PlotBase::drawCursorBand(QPainter&) const {}
void PlotBase::xorSegments(QPainter&, const std::vector<QLine>&, const PlotSeries&, Colour) const {}

} // namespace plot
