#pragma once

#include <QObject>
#include <QString>

class QEvent;
class QTreeWidgetItem;
class QWidget;

namespace props {

class CPropertyGrid;

// One row of a property grid: a name, a value shown by an editor widget in the value column, a
// description shown under the grid while the row is selected, and the data number the row reports
// its changes with.
class CProperty : public QObject
{
    Q_OBJECT
public:
    CProperty(const QString& name, const QString& description, int data);
    ~CProperty() override;

    const QString& name() const { return m_name; }
    const QString& description() const { return m_description; }
    int data() const { return m_data; }

    // The value as text (list: the choice; check box: "True"/"False"; number: decimal).
    virtual QString valueText() const = 0;

    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }

    QTreeWidgetItem* item() const { return m_item; }
    QWidget* editor() const { return m_editor; }
    CPropertyGrid* grid() const { return m_grid; }

    // Called by the grid when the row is added: makes the editor for the value column.
    void attach(CPropertyGrid* grid, QTreeWidgetItem* item);

protected:
    virtual QWidget* createEditor(QWidget* parent) = 0;
    // Selects the row (and shows its description) when its editor is clicked or focused.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Shows the value in bold while it differs from the value the row was created with.
    void refreshModified();
    void markOriginal() { m_original = valueText(); }

private:
    QString m_name;
    QString m_description;
    int m_data;
    bool m_enabled = true;
    QString m_original;
    CPropertyGrid* m_grid = nullptr;
    QTreeWidgetItem* m_item = nullptr;
    QWidget* m_editor = nullptr; // owned by the tree
};

} // namespace props
