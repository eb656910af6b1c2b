/*
 * Keeps a colour and shows it on a tool button as a small swatch beside its red, green and blue
 * values. The button's menu either restores the default colour or opens a colour dialog. Both go
 * through choose, which sets the value, redraws the button, updates the bold mark and then reports
 * to the grid.
 */
#include "instrument/properties/CColorProp.h"

#include "instrument/properties/CPropertyGrid.h"

#include <QApplication>
#include <QColorDialog>
#include <QMenu>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QToolButton>

namespace props {

CColorProp::CColorProp(const QString& name, const QColor& value, const QString& description, int data,
                       const QColor& defaultColour)
    : CProperty(name, description, data), m_value(value),
      m_default(defaultColour.isValid() ? defaultColour : QApplication::palette().color(QPalette::Button))
{
}

QString CColorProp::valueText() const
{
    return QStringLiteral("%1, %2, %3").arg(m_value.red()).arg(m_value.green()).arg(m_value.blue());
}

QWidget* CColorProp::createEditor(QWidget* parent)
{
    m_button = new QToolButton(parent);
    m_button->setAutoRaise(true);
    m_button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_button->setPopupMode(QToolButton::InstantPopup);
    m_button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* menu = new QMenu(m_button);
    menu->addAction(QStringLiteral("默认"), this, [this] { choose(m_default); });
    menu->addAction(QStringLiteral("其它..."), this, [this] {
        // The dialog starts at the current colour. A cancelled dialog returns an invalid colour,
        // which changes nothing.
        const QColor picked = QColorDialog::getColor(m_value, m_button, name());
        if (picked.isValid())
            choose(picked);
    });
    m_button->setMenu(menu);
    refreshButton();
    return m_button;
}

void CColorProp::setValue(const QColor& value)
{
    m_value = value;
    refreshButton();
    refreshModified();
}

void CColorProp::choose(const QColor& value)
{
    setValue(value);
    if (grid())
        grid()->notifyChanged(this);
}

void CColorProp::refreshButton()
{
    // Before attach there is no button, so only the value changes.
    if (!m_button)
        return;
    QPixmap swatch(14, 14);
    swatch.fill(m_value);
    QPainter p(&swatch);
    p.setPen(Qt::darkGray);
    p.drawRect(0, 0, 13, 13);
    p.end();
    m_button->setIcon(QIcon(swatch));
    m_button->setText(valueText());
}

} // namespace props
