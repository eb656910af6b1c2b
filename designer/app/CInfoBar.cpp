/*
 * Keeps the text of the floating parameter pane and paints it, word-wrapped, inside a sunken 3-D
 * frame. setParameterText stores the text and schedules a repaint. Every show and hide emits
 * visibilityChanged, so the owner can keep its pane toggle in step, even when the pane is closed
 * from its own title bar.
 */
#include "designer/app/CInfoBar.h"

#include <QFontDatabase>
#include <QPainter>

namespace designer {

CInfoBar::CInfoBar(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QString::fromUtf8(kTitle));
    resize(200, 200);
    setMinimumSize(120, 80);
}

void CInfoBar::setParameterText(const QString& text)
{
    m_text = text;
    // update() only queues a repaint, so several text changes in a row are drawn once.
    update();
}

void CInfoBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QPalette& pal = palette();
    const QRect r = rect();
    p.fillRect(r, pal.color(QPalette::Light));
    // 3-D border, sunken: shadow at the top and left, light at the bottom and right.
    p.setPen(pal.color(QPalette::Mid));
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(pal.color(QPalette::Dark));
    p.drawLine(r.topLeft() + QPoint(1, 1), r.topRight() + QPoint(-1, 1));
    p.drawLine(r.topLeft() + QPoint(1, 1), r.bottomLeft() + QPoint(1, -1));
    p.setPen(pal.color(QPalette::Midlight));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());

    p.setPen(pal.color(QPalette::ButtonText));
    p.setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    // The text is inset 4 pixels on the left and 3 on the other sides, so wrapped lines stay clear
    // of the frame lines drawn above.
    p.drawText(r.adjusted(4, 3, -3, -3), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_text);
}

void CInfoBar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The base class handles the event first, and only then is the visibility reported to
    // listeners.
    emit visibilityChanged(true);
}

void CInfoBar::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    emit visibilityChanged(false);
}

} // namespace designer
