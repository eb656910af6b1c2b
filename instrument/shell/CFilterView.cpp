/*
 * Paints the launcher tab's area black and, once the view is activated, signals the frame to
 * activate the next document instead.
 */
#include "instrument/shell/CFilterView.h"

#include <QPainter>

namespace shell {

CFilterView::CFilterView(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("滤波器设计"));
}

void CFilterView::onViewActivated()
{
    emit activateNextDocument();
}

void CFilterView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
}

} // namespace shell
