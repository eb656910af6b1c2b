#pragma once

#include "instrument/properties/CProperty.h"

#include <QStringList>

#include <functional>

class QComboBox;

namespace props {

// A property whose value is one of a fixed list of texts (no free text).
class CListProp : public CProperty
{
    Q_OBJECT
public:
    CListProp(const QString& name, const QString& value, const QStringList& choices,
              const QString& description, int data);

    QString valueText() const override { return m_value; }
    const QStringList& choices() const { return m_choices; }
    // Sets the value without reporting a change (a refused change is set back this way).
    void setValue(const QString& value);
    // Replaces the choices (the value stays when it is still among them, else the first).
    void setChoices(const QStringList& choices, const QStringList& itemData = {});
    // The item data of the current choice (setChoices), or its text.
    QString valueData() const;
    // Chooses as the user would: sets the value and reports the change.
    void choose(const QString& value);

    QComboBox* comboBox() const { return m_combo; }
    // Called just before the list opens, so that its owner can rebuild the choices.
    void setAboutToOpen(std::function<void()> handler) { m_aboutToOpen = std::move(handler); }
    // Opens the list as a click would (the handler above runs first).
    void openList();

protected:
    QWidget* createEditor(QWidget* parent) override;

private:
    QString m_value;
    QStringList m_choices;
    QStringList m_itemData;
    QComboBox* m_combo = nullptr;
    std::function<void()> m_aboutToOpen;
};

} // namespace props
