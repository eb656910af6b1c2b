#pragma once

#include "instrument/properties/CProperty.h"

namespace props {

// A property whose value is a boolean drawn as a check box at the left of the value cell (the
// cell's left square, one pixel in on each side). A click inside the box toggles it and reports the
// click (CPropertyGrid::checkBoxClicked with the data number); a double click outside the box or
// the space key toggles it without reporting.
class CCheckBoxProp : public CProperty
{
    Q_OBJECT
public:
    CCheckBoxProp(const QString& name, bool value, const QString& description, int data);

    bool value() const { return m_value; }
    // Sets the value without reporting (a refused switch is set back this way).
    void setValue(bool value);
    QString valueText() const override { return m_value ? QStringLiteral("True") : QStringLiteral("False"); }

    // The box inside the editor, in the editor's pixels.
    QRect checkRect() const;

    // Called by the editor.
    void clickedInBox();
    void toggledQuietly();

protected:
    QWidget* createEditor(QWidget* parent) override;

private:
    bool m_value;
};

} // namespace props
