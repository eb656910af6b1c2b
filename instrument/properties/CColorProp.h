#pragma once

#include "instrument/properties/CProperty.h"

#include <QColor>

class QToolButton;

namespace props {

// A property whose value is a colour, shown as a swatch with its red, green and blue values. The
// button's menu offers "默认" (the default colour given at construction, the system's button face
// when none) and "其它..." (a colour dialog).
class CColorProp : public CProperty
{
    Q_OBJECT
public:
    CColorProp(const QString& name, const QColor& value, const QString& description, int data,
               const QColor& defaultColour = QColor());

    QColor value() const { return m_value; }
    QColor defaultColour() const { return m_default; }
    QString valueText() const override;
    // Sets the value without reporting a change.
    void setValue(const QColor& value);
    // Chooses as the user would: sets the value and reports the change.
    void choose(const QColor& value);
    QToolButton* button() const { return m_button; }

protected:
    QWidget* createEditor(QWidget* parent) override;

private:
    void refreshButton();

    QColor m_value;
    QColor m_default;
    QToolButton* m_button = nullptr;
};

} // namespace props
