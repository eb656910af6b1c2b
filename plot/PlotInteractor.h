#pragma once

#include <QBasicTimer>
#include <QCursor>
#include <QObject>
#include <optional>

class QKeyEvent;
class QMouseEvent;
class QWheelEvent;

namespace plot {

class PlotBase;

// The mouse and keyboard of a plot. Attached to the plot widget, it watches the widget's input events
// and turns them into the plot's operations; the plot itself only paints and keeps its state.
//
// - Left button: takes the focus; in an axis' arrow strip a drag moves that axis' curves one division
//   on every fifth mouse move; otherwise, with at least one series, it places the tracking readout
//   (tracking mode) or both area-selection cursors, the second following the drag (area selection).
// - Middle button in the plot: starts or stops the quick move, which moves the view every 200 ms by
//   the horizontal distance of the mouse from where it started. A left press stops it too.
// - Wheel: zooms the axis whose arrow strip is under the mouse, elsewhere the horizontal axis (away
//   from the user: in).
// - Right button: takes the focus and asks the owner for the context menu (rightButtonPressed).
// - Keys: Tab makes the next visible series active; Left and Right move the view, Up and Down the
//   curves by one division; while Shift is held the vertical operations act on the right axis.
class PlotInteractor : public QObject
{
    Q_OBJECT

public:
    // Attaches to `plot`: the plot takes the focus on a click and reports mouse moves without a button.
    // The plot owns its interactor (PlotBase::setInteractor).
    explicit PlotInteractor(PlotBase& plot);
    ~PlotInteractor() override;

    // The pointer's shapes over an arrow strip: normal, and while a strip is dragged.
    void loadCursors();
    // An arrow strip is being dragged.
    bool draggingAxis() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

    // Input a particular plot handles itself before the general rules (the oscilloscope screen's
    // overview strip and hold glyph). A press returns true when it was taken.
    virtual bool pressOwnArea(int x, int y);
    virtual void moveOwnArea(int x, int y);
    virtual void releaseOwnArea();
    // Pixels the Left and Right keys move the view.
    virtual int arrowKeyPixels() const { return 1; }
    // Whether a middle press may start the quick move (the general plot: only with a series).
    virtual bool quickMoveAllowed() const;

    PlotBase& plot() const { return m_plot; }

private:
    struct AxisDrag {
        bool active = false;
        int lastY = -1;      // mouse y at the last step
        int moveCounter = 0; // the curves move on every fifth mouse move
    };

    void press(const QMouseEvent& event);
    void move(const QMouseEvent& event);
    void release(const QMouseEvent& event);
    bool wheel(QWheelEvent& event);
    bool keyPress(const QKeyEvent& event);
    void updateHot(int x, int y);
    void stopQuickMove();
    void quickMoveTick();
    bool inPlot(int x, int y) const;

    PlotBase& m_plot;
    bool m_readoutDragging = false;
    bool m_cursorDragging = false;
    AxisDrag m_axisDrag[2]; // left, right
    QBasicTimer m_quickMove;
    std::optional<QCursor> m_normalCursor;
    std::optional<QCursor> m_dragCursor;
};

} // namespace plot
