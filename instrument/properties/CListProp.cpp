/*
 * Holds one text picked from a list and edits it with a non-editable combo box. A user pick goes
 * through choose, which sets the value, updates the bold mark and reports to the grid. setValue
 * and setChoices change the value without reporting. An optional handler runs before the list
 * opens, so its owner can replace the choices.
 */
#include "instrument/properties/CListProp.h"

#include "instrument/properties/CPropertyGrid.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace props {

namespace {

// The list of a list property: tells its property before it opens.
class ListCombo : public QComboBox
{
public:
    ListCombo(std::function<void()> aboutToOpen, QWidget* parent)
        : QComboBox(parent), m_aboutToOpen(std::move(aboutToOpen))
    {
    }
    void showPopup() override
    {
        // The handler runs before the popup is shown, so choices it sets through setChoices are
        // the ones listed.
        m_aboutToOpen();
        QComboBox::showPopup();
    }

private:
    std::function<void()> m_aboutToOpen;
};

} // namespace

CListProp::CListProp(const QString& name, const QString& value, const QStringList& choices,
                     const QString& description, int data)
    : CProperty(name, description, data), m_value(value), m_choices(choices)
{
}

QWidget* CListProp::createEditor(QWidget* parent)
{
    m_combo = new ListCombo(
        [this] {
            // The handler is read when the list opens, so one set after the editor exists still
            // runs.
            if (m_aboutToOpen)
                m_aboutToOpen();
        },
        parent);
    m_combo->setEditable(false);
    m_combo->setFrame(false);
    m_combo->addItems(m_choices);
    m_combo->setCurrentIndex(int(m_choices.indexOf(m_value)));
    connect(m_combo, &QComboBox::activated, this, [this](int index) {
        // activated comes only from the user, so setValue and setChoices never lead here.
        if (index >= 0 && index < m_choices.size())
            choose(m_choices.at(index));
    });
    return m_combo;
}

void CListProp::setValue(const QString& value)
{
    m_value = value;
    if (m_combo) {
        const QSignalBlocker block(m_combo);
        m_combo->setCurrentIndex(int(m_choices.indexOf(value)));
    }
    refreshModified();
}

void CListProp::setChoices(const QStringList& choices, const QStringList& itemData)
{
    m_choices = choices;
    m_itemData = itemData;
    if (!m_choices.contains(m_value))
        m_value = m_choices.isEmpty() ? QString() : m_choices.first();
    // The adjusted value becomes the new original, so replacing the choices does not bold the row.
    markOriginal();
    if (m_combo) {
        const QSignalBlocker block(m_combo);
        m_combo->clear();
        m_combo->addItems(m_choices);
        m_combo->setCurrentIndex(int(m_choices.indexOf(m_value)));
    }
    refreshModified();
}

QString CListProp::valueData() const
{
    const qsizetype index = m_choices.indexOf(m_value);
    // Item data pairs with the choices by index. With choices "A" and "B", item data "1" and value
    // "B", index 1 has no data, so "B" is returned.
    if (index >= 0 && index < m_itemData.size())
        return m_itemData.at(index);
    return m_value;
}

void CListProp::choose(const QString& value)
{
    setValue(value);
    if (grid())
        grid()->notifyChanged(this);
}

void CListProp::openList()
{
    if (m_combo)
        m_combo->showPopup();
    else if (m_aboutToOpen)
        m_aboutToOpen();
}

} // namespace props
