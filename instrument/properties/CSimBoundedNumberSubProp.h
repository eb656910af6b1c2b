#pragma once

#include "instrument/properties/CProperty.h"

#include <cstdint>

class QLineEdit;
class QToolButton;

namespace props {

// A property whose value is an integer between two bounds, edited as text with spin buttons that
// step within the bounds. When the user ends an edit (Enter, leaving the field) the text is read
// like the C library's atoi; a number outside the bounds shows "Value must be between %d and %d."
// and the edit stays open with the typed text. The same text as the value shown changes nothing.
class CSimBoundedNumberSubProp : public CProperty
{
    Q_OBJECT
public:
    CSimBoundedNumberSubProp(const QString& name, int32_t value, int32_t lower, int32_t upper,
                             const QString& description, int data);

    int32_t value() const { return m_value; }
    int32_t lower() const { return m_lower; }
    int32_t upper() const { return m_upper; }
    QString valueText() const override { return QString::number(m_value); }
    // Sets the value without reporting a change.
    void setValue(int32_t value);
    // New bounds for the next edits; the value shown stays as it is.
    void setBounds(int32_t lower, int32_t upper);

    // Ends the edit of the text now in the field; returns false when it was refused.
    bool endEdit();
    QLineEdit* lineEdit() const { return m_edit; }

    // Leading blanks, an optional sign, digits; stops at the first other character; no digits give
    // 0. Values beyond the 32-bit range saturate.
    static int64_t ParseLeadingInteger(const QString& text);

protected:
    QWidget* createEditor(QWidget* parent) override;

private:
    void step(int delta);
    void commit(int32_t value);

    int32_t m_value;
    int32_t m_lower;
    int32_t m_upper;
    QLineEdit* m_edit = nullptr;
    QToolButton* m_up = nullptr;
    QToolButton* m_down = nullptr;
};

} // namespace props
