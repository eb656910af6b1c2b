/*
 * Stands in for a document's view. Activation asks the frame for the generator's or the
 * oscilloscope's pane set, according to the Panes value given at construction. Plot commands are
 * only counted, and nothing is ever checked. Painting draws an empty screen with a grid.
 */
#include "instrument/shell/PlaceholderView.h"

#include "instrument/shell/api/ShellFrame.h"

#include <QPainter>

namespace shell {

PlaceholderView::PlaceholderView(ShellFrame& frame, const QString& title, Panes panes, QWidget* parent)
    : QWidget(parent), m_frame(frame), m_panes(panes)
{
    setWindowTitle(title);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
}

void PlaceholderView::onViewActivated()
{
    // Any value other than Generator brings up the oscilloscope's panes.
    if (m_panes == Panes::Generator)
        m_frame.ShowGeneratorPanes();
    else
        m_frame.ShowScopePanes();
}

void PlaceholderView::routePlotCommand(int)
{
    ++m_routed;
}

bool PlaceholderView::isPlotCommandChecked(int) const
{
    return false;
}

void PlaceholderView::paintEvent(QPaintEvent*)
{
    // A quiet instrument face: a dark screen with a faint grid of 10 by 8 divisions.
    QPainter p(this);
    // A 12-pixel border surrounds the screen. Below 40 pixels either way, only the window colour
    // is painted.
    const QRect area = rect().adjusted(12, 12, -12, -12);
    p.fillRect(rect(), palette().window());
    if (area.width() < 40 || area.height() < 40)
        return;
    p.fillRect(area, QColor(16, 24, 20));
    QPen grid(QColor(48, 72, 60));
    grid.setStyle(Qt::DotLine);
    p.setPen(grid);
    // There are nine vertical lines at tenths and seven horizontal lines at eighths. For example,
    // a 500-pixel-wide area starting at x 12 gets lines at x 62, 112 … 462.
    for (int i = 1; i < 10; ++i) {
        const int x = area.left() + area.width() * i / 10;
        p.drawLine(x, area.top(), x, area.bottom());
    }
    for (int i = 1; i < 8; ++i) {
        const int y = area.top() + area.height() * i / 8;
        p.drawLine(area.left(), y, area.right(), y);
    }
    p.setPen(QColor(90, 120, 105));
    p.drawRect(area);
}

} // namespace shell
