/*
 * Turns the plot widget's raw input into plot operations through an event filter installed on the
 * widget. Mouse presses, moves and releases are consumed and dispatched; wheel and key events are
 * consumed only when they map to an operation. Drag state lives in the interactor. Everything the
 * plot paints lives in the plot's PlotInteraction record, which these methods write before calling
 * update(). The quick move runs on a basic timer whose ticks arrive in timerEvent until
 * stopQuickMove ends it.
 */
#include "plot/PlotInteractor.h"

#include "plot/PlotBase.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimerEvent>
#include <QWheelEvent>
#include <algorithm>

namespace plot {

namespace {

// Interval of the quick move's steps.
constexpr int kQuickMoveInterval = 200; // ms
// Mouse moves of an arrow-strip drag per step of the curves.
constexpr int kMovesPerStep = 5;

} // namespace

PlotInteractor::PlotInteractor(PlotBase& plot) : m_plot(plot)
{
    plot.setFocusPolicy(Qt::ClickFocus);
    plot.setMouseTracking(true);
    plot.installEventFilter(this);
}

PlotInteractor::~PlotInteractor() = default;

void PlotInteractor::loadCursors()
{
    m_normalCursor = QCursor(Qt::CrossCursor);
    m_dragCursor = QCursor(Qt::SizeVerCursor);
}

bool PlotInteractor::draggingAxis() const
{
    return m_axisDrag[0].active || m_axisDrag[1].active;
}

bool PlotInteractor::eventFilter(QObject* watched, QEvent* event)
{
    // Only the attached plot's events are handled here; any other object's events go to the
    // default filter.
    if (watched != &m_plot)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: // the second press of a double click counts as a press
        press(static_cast<const QMouseEvent&>(*event));
        // Returning true consumes mouse events, so the plot widget's own mouse handlers never see
        // them.
        return true;
    case QEvent::MouseMove:
        move(static_cast<const QMouseEvent&>(*event));
        return true;
    case QEvent::MouseButtonRelease:
        release(static_cast<const QMouseEvent&>(*event));
        return true;
    case QEvent::Wheel:
        return wheel(static_cast<QWheelEvent&>(*event));
    case QEvent::KeyPress:
        return keyPress(static_cast<const QKeyEvent&>(*event));
    case QEvent::KeyRelease:
        if (static_cast<const QKeyEvent&>(*event).key() == Qt::Key_Shift)
            m_plot.interaction().rightAxisKey = false;
        return false;
    case QEvent::FocusOut:
        // The release of a Shift held while the focus leaves goes elsewhere: the vertical operations
        // must not stay on the right axis.
        m_plot.interaction().rightAxisKey = false;
        return false;
    case QEvent::Leave:
        // A quick exit from an arrow strip out of the control sends no move outside it: hide the
        // arrows here.
        if (m_plot.leftAxis().hot || m_plot.rightAxis().hot) {
            m_plot.leftAxis().hot = m_plot.rightAxis().hot = false;
            m_plot.update();
        }
        return false;
    default:
        return false;
    }
}

bool PlotInteractor::inPlot(int x, int y) const
{
    return m_plot.plotLayout().plot.contains(x, y);
}

void PlotInteractor::press(const QMouseEvent& event)
{
    const QPoint pos = event.position().toPoint();
    const int x = pos.x();
    const int y = pos.y();
    PlotInteraction& ia = m_plot.interaction();
    switch (event.button()) {
    case Qt::RightButton:
        m_plot.setFocus(Qt::MouseFocusReason);
        emit m_plot.rightButtonPressed(pos);
        return;
    case Qt::MiddleButton:
        if (!inPlot(x, y))
            return;
        if (ia.quickMoveOn) {
            stopQuickMove();
        } else if (quickMoveAllowed()) {
            ia.quickMoveOn = true;
            ia.anchorX = ia.currentX = x;
            ia.anchorY = ia.currentY = y;
            m_quickMove.start(kQuickMoveInterval, this);
        }
        m_plot.update();
        return;
    case Qt::LeftButton:
        break;
    default:
        return;
    }

    m_plot.setFocus(Qt::MouseFocusReason);
    if (ia.quickMoveOn)
        stopQuickMove();
    // Arrow strips are tested before the subclass's own areas and the plot's modes, so a press in
    // a strip always starts an axis drag. The bool indexes m_axisDrag as 0 for left and 1 for
    // right.
    for (const bool right : {false, true}) {
        const PlotAxis& axis = right ? m_plot.rightAxis() : m_plot.leftAxis();
        if (axis.enabled && axis.arrowsEnabled && axis.arrowStrip.contains(x, y)) {
            m_axisDrag[right] = AxisDrag{true, y, 0};
            if (m_dragCursor)
                m_plot.setCursor(*m_dragCursor);
            return;
        }
    }
    if (pressOwnArea(x, y)) {
        m_plot.update();
        return;
    }
    // When tracking and area selection are both on, this branch is skipped and the press goes to
    // the readout.
    if (ia.cursorBandOn && !ia.readoutOn) {
        // Like the readout, area selection waits for a series to select in.
        if (inPlot(x, y) && m_plot.seriesCount() > 0) {
            // Both cursors start at the press point; move then drags only the second one.
            m_plot.setCursors(x, x);
            m_cursorDragging = true;
        }
        return;
    }
    if (ia.readoutOn && m_plot.startReadout(x, y))
        m_readoutDragging = true;
}

void PlotInteractor::move(const QMouseEvent& event)
{
    const QPoint pos = event.position().toPoint();
    const int x = pos.x();
    const int y = pos.y();
    PlotInteraction& ia = m_plot.interaction();
    const PlotRect& plot = m_plot.plotLayout().plot;
    // The readout column and the second cursor are clamped to the plot's horizontal extent. The
    // max keeps the upper bound no lower than the lower one, as std::clamp requires, even for an
    // inverted plot rectangle.
    const int column = std::clamp(x, plot.left, std::max(plot.left, plot.right));
    if (m_readoutDragging) {
        ia.readoutX = column;
        ia.readoutY = y;
        m_plot.update();
    }
    if (m_cursorDragging)
        m_plot.setCursors(ia.cursor1X, column);
    for (const bool right : {false, true}) {
        AxisDrag& drag = m_axisDrag[right];
        if (!drag.active)
            continue;
        // The counter runs 1, 2, 3, 4, 0, so the curves step once per five moves. The direction
        // compares y with its value at the last step, and a downward drag passes true.
        drag.moveCounter = (drag.moveCounter + 1) % kMovesPerStep;
        if (drag.moveCounter != 0)
            continue;
        if (y != drag.lastY)
            m_plot.moveAxisCurves(right, y > drag.lastY);
        drag.lastY = y;
    }
    // During a quick move the pointer is hidden, so only the painted current-position mark shows.
    if (ia.quickMoveOn && inPlot(x, y)) {
        ia.currentX = x;
        ia.currentY = y;
        m_plot.setCursor(Qt::BlankCursor);
        m_plot.update();
    }
    moveOwnArea(x, y);
    updateHot(x, y);
}

void PlotInteractor::updateHot(int x, int y)
{
    bool changed = false;
    bool overStrip = false;
    for (PlotAxis* axis : {&m_plot.leftAxis(), &m_plot.rightAxis()}) {
        const bool hot = axis->enabled && axis->arrowsEnabled && axis->arrowStrip.contains(x, y);
        overStrip = overStrip || hot;
        if (hot != axis->hot) {
            axis->hot = hot;
            changed = true;
        }
    }
    if (changed)
        m_plot.update();
    // The quick move keeps the blank pointer that move set.
    if (m_plot.interaction().quickMoveOn)
        return;
    if (draggingAxis() && m_dragCursor)
        m_plot.setCursor(*m_dragCursor);
    else if (overStrip && m_normalCursor)
        m_plot.setCursor(*m_normalCursor);
    else
        m_plot.unsetCursor();
}

void PlotInteractor::release(const QMouseEvent& event)
{
    // Only the left button ends drags; a middle or right release leaves a running quick move and
    // its hidden pointer alone.
    if (event.button() != Qt::LeftButton)
        return;
    m_readoutDragging = false;
    m_cursorDragging = false;
    m_axisDrag[0].active = m_axisDrag[1].active = false;
    releaseOwnArea();
    if (!m_plot.interaction().quickMoveOn)
        m_plot.unsetCursor();
}

bool PlotInteractor::wheel(QWheelEvent& event)
{
    // A sideways scroll has no vertical turn: it goes on to the plot's parents.
    const int delta = event.angleDelta().y();
    if (delta == 0)
        return false;
    const bool away = delta > 0;
    const PlotAxis& left = m_plot.leftAxis();
    const PlotAxis& right = m_plot.rightAxis();
    // With an arrow strip under the mouse, the wheel zooms that axis (the right one when its strip
    // is hot). A positive delta, turned away from the user, zooms in.
    if (left.hot || right.hot)
        m_plot.zoomAxis(right.hot, away);
    else if (away)
        m_plot.zoomXIn();
    else
        m_plot.zoomXOut();
    event.accept();
    return true;
}

bool PlotInteractor::keyPress(const QKeyEvent& event)
{
    PlotInteraction& ia = m_plot.interaction();
    // Shift may have gone down while another window had the focus.
    if (event.modifiers() & Qt::ShiftModifier)
        ia.rightAxisKey = true;
    switch (event.key()) {
    case Qt::Key_Tab:
        m_plot.activateNextSeries();
        return true;
    case Qt::Key_Shift:
        ia.rightAxisKey = true;
        return true;
    case Qt::Key_Left:
        m_plot.moveLeft(arrowKeyPixels());
        return true;
    case Qt::Key_Right:
        m_plot.moveRight(arrowKeyPixels());
        return true;
    case Qt::Key_Up:
        m_plot.moveUp();
        return true;
    case Qt::Key_Down:
        m_plot.moveDown();
        return true;
    // Other keys are not consumed and still reach the plot widget.
    default:
        return false;
    }
}

void PlotInteractor::timerEvent(QTimerEvent* event)
{
    PlotInteraction& ia = m_plot.interaction();
    // Ticks of other timers, and a tick that arrives after the move has stopped, go to the base
    // class.
    if (event->timerId() != m_quickMove.timerId() || !ia.quickMoveOn) {
        QObject::timerEvent(event);
        return;
    }
    // The further the mouse is from where the move started, the faster the view moves.
    const int d = ia.currentX - ia.anchorX;
    ia.movingRight = d > 0;
    ia.movingLeft = d < 0;
    // The step is the raw distance in pixels. A mouse 30 pixels right of the anchor moves the view
    // right by 30 on every 200 ms tick, and a mouse back on the anchor's column holds the view
    // still.
    if (d > 0)
        m_plot.moveRight(d);
    else if (d < 0)
        m_plot.moveLeft(-d);
    m_plot.update();
}

void PlotInteractor::stopQuickMove()
{
    m_quickMove.stop();
    PlotInteraction& ia = m_plot.interaction();
    ia.quickMoveOn = false;
    // The painter skips a negative anchor, so resetting the positions to -1 removes the quick-move
    // marks from the next paint.
    ia.anchorX = ia.anchorY = ia.currentX = ia.currentY = -1;
    ia.movingLeft = ia.movingRight = false;
    m_plot.unsetCursor();
    m_plot.update();
}

// In the general plot nothing is handled here, so every press falls through to the general rules.
bool PlotInteractor::pressOwnArea(int, int)
{
    return false;
}

void PlotInteractor::moveOwnArea(int, int) {}

void PlotInteractor::releaseOwnArea() {}

bool PlotInteractor::quickMoveAllowed() const
{
    return m_plot.seriesCount() > 0;
}

} // namespace plot
