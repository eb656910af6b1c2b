/*
 * A boolean property of the property grid whose value cell is a hand-drawn CheckCell widget. A
 * left press or second click inside the box goes through clickedInBox, which toggles the value and
 * notifies the grid. A double click outside the box, or the space key, goes through
 * toggledQuietly, which toggles without notifying the grid. Both do nothing while the property is
 * disabled. setValue keeps the modified state current and repaints the editor. checkRect sizes the
 * box from the editor's height.
 */
#include "instrument/properties/CCheckBoxProp.h"

#include "instrument/properties/CPropertyGrid.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

namespace props {

namespace {

// The value cell of a check-box property.
class CheckCell : public QWidget
{
public:
    // StrongFocus lets the cell take focus from Tab and from clicks, which the space key and the
    // focus frame need.
    CheckCell(CCheckBoxProp* property, QWidget* parent) : QWidget(parent), m_property(property)
    {
        setFocusPolicy(Qt::StrongFocus);
        setAutoFillBackground(false);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QRect box = m_property->checkRect();
        const bool enabled = isEnabled();
        p.setRenderHint(QPainter::Antialiasing, false);
        p.fillRect(box, Qt::white);
        p.setPen(enabled ? QColor(46, 70, 165) : QColor(Qt::gray));
        // Shrunk by one pixel so that the 1-pixel outline stays inside the box instead of past its
        // right and bottom edges.
        p.drawRect(box.adjusted(0, 0, -1, -1));
        if (m_property->value()) {
            QPen pen(enabled ? QColor(33, 102, 49) : QColor(Qt::gray), 2);
            p.setPen(pen);
            p.setRenderHint(QPainter::Antialiasing, true);
            const QRectF r = QRectF(box).adjusted(3, 3, -3, -3);
            // The tick runs from the middle of the left edge down to 40 % of the width at the
            // bottom, then up to the top-right corner, inset 3 pixels.
            p.drawPolyline(
                QPolygonF({QPointF(r.left(), r.center().y()), QPointF(r.left() + r.width() * 0.4, r.bottom()),
                           QPointF(r.right(), r.top())}));
        }
        if (hasFocus()) {
            p.setRenderHint(QPainter::Antialiasing, false);
            p.setPen(QPen(QColor(159, 159, 255), 1, Qt::DotLine));
            // The dotted focus frame covers the cell to the right of the box, starting 3 pixels
            // past it.
            p.drawRect(rect().adjusted(box.right() + 3, 1, -2, -2));
        }
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        // Only a left press inside the box toggles; presses elsewhere just go on to QWidget.
        if (event->button() == Qt::LeftButton &&
            m_property->checkRect().contains(event->position().toPoint()))
            m_property->clickedInBox();
        QWidget::mousePressEvent(event);
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        // Qt sends the second click of a double click as this event instead of a press, so a
        // double click in the box toggles twice, once per click.
        if (m_property->checkRect().contains(event->position().toPoint()))
            m_property->clickedInBox(); // the second click of a double click in the box
        else
            m_property->toggledQuietly();
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        // Auto-repeat is ignored, so holding space toggles only once.
        if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
            m_property->toggledQuietly();
            return;
        }
        QWidget::keyPressEvent(event);
    }

private:
    CCheckBoxProp* m_property;
};

} // namespace

CCheckBoxProp::CCheckBoxProp(const QString& name, bool value, const QString& description, int data)
    : CProperty(name, description, data), m_value(value)
{
}

QWidget* CCheckBoxProp::createEditor(QWidget* parent)
{
    return new CheckCell(this, parent);
}

QRect CCheckBoxProp::checkRect() const
{
    // With no editor the box assumes an 18-pixel row: side 18, giving a 16 × 16 box at (1, 1); the
    // side never drops below 6.
    const int h = editor() ? editor()->height() : 18;
    const int side = qMax(h, 6);
    return QRect(0, 0, side, side).adjusted(1, 1, -1, -1);
}

void CCheckBoxProp::setValue(bool value)
{
    m_value = value;
    refreshModified();
    if (editor())
        editor()->update();
}

void CCheckBoxProp::clickedInBox()
{
    if (!isEnabled())
        return;
    setValue(!m_value);
    // Only a click in the box reaches the grid; keyboard and outside double clicks do not.
    if (grid())
        grid()->notifyCheckBoxClicked(this);
}

void CCheckBoxProp::toggledQuietly()
{
    if (!isEnabled())
        return;
    setValue(!m_value);
}

} // namespace props
