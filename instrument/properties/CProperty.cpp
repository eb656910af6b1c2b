/*
 * Base of every grid row. The grid calls attach once for each row: it records the grid and item,
 * keeps the current text as the original value, and places the subclass's editor in the value
 * column.
 */
#include "instrument/properties/CProperty.h"

#include "instrument/properties/CPropertyGrid.h"

#include <QEvent>
#include <QFont>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QWidget>

namespace props {

CProperty::CProperty(const QString& name, const QString& description, int data)
    : m_name(name), m_description(description), m_data(data)
{
}

CProperty::~CProperty() = default;

void CProperty::attach(CPropertyGrid* grid, QTreeWidgetItem* item)
{
    m_grid = grid;
    m_item = item;
    // Taken before the editor exists, so the row starts unbolded.
    m_original = valueText();
    m_editor = createEditor(grid->tree());
    grid->tree()->setItemWidget(item, 1, m_editor);
    m_editor->installEventFilter(this);
    // Only widgets present now get the filter, so children added later do not select the row.
    for (QWidget* child : m_editor->findChildren<QWidget*>())
        child->installEventFilter(this);
    // Applies an enabled state that was set before the row was attached.
    setEnabled(m_enabled);
}

bool CProperty::eventFilter(QObject* watched, QEvent* event)
{
    if ((event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress) && m_grid && m_item)
        m_grid->tree()->setCurrentItem(m_item);
    // The event is passed on, never consumed.
    return QObject::eventFilter(watched, event);
}

void CProperty::setEnabled(bool enabled)
{
    m_enabled = enabled;
    if (m_item) {
        m_item->setDisabled(!enabled);
        m_item->setForeground(0, enabled ? m_grid->textColour() : QColor(Qt::gray));
    }
    if (m_editor)
        m_editor->setEnabled(enabled);
}

void CProperty::refreshModified()
{
    if (!m_item)
        return;
    QFont font = m_item->font(0);
    font.setBold(valueText() != m_original);
    m_item->setFont(0, font);
    if (m_editor)
        m_editor->setFont(font);
}

} // namespace props
