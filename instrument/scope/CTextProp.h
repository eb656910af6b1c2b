#pragma once

#include "instrument/properties/CProperty.h"

class QLabel;

namespace scope {

// A read-only property: its value is a text for display only (the filter parameter grid).
class CTextProp : public props::CProperty
{
    Q_OBJECT
public:
    CTextProp(const QString& name, const QString& description, int data);

    QString valueText() const override { return m_value; }
    void setValue(const QString& value);

protected:
    QWidget* createEditor(QWidget* parent) override;

private:
    QString m_value;
    QLabel* m_label = nullptr;
};

} // namespace scope
