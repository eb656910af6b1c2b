/*
 * Shows a property's text in a mouse-selectable, read-only label; setValue stores the text and
 * updates the label once createEditor has made it.
 */
#include "instrument/scope/CTextProp.h"

#include <QLabel>

namespace scope {

CTextProp::CTextProp(const QString& name, const QString& description, int data)
    : props::CProperty(name, description, data)
{
}

QWidget* CTextProp::createEditor(QWidget* parent)
{
    m_label = new QLabel(m_value, parent);
    m_label->setContentsMargins(3, 0, 0, 0);
    m_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return m_label;
}

void CTextProp::setValue(const QString& value)
{
    m_value = value;
    if (m_label)
        m_label->setText(value);
}

} // namespace scope
