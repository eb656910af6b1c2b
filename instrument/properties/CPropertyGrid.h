#pragma once

#include <QColor>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace props {

class CProperty;

// A small property grid on a QTreeWidget: expandable groups of rows with a "Property" and a
// "Value" column, a description area under the grid, the pane colours and a one-pixel frame.
class CPropertyGrid : public QWidget
{
    Q_OBJECT
public:
    explicit CPropertyGrid(QWidget* parent = nullptr);
    ~CPropertyGrid() override;

    QTreeWidgetItem* addGroup(const QString& name);
    // The grid owns the property.
    CProperty* addProperty(QTreeWidgetItem* group, std::unique_ptr<CProperty> property);
    CProperty* findByData(int data) const;

    QTreeWidget* tree() const { return m_tree; }
    QString descriptionText() const;
    QColor textColour() const { return m_text; }

    // Messages of the property editors (bounds). A modal box by default; tests record them.
    void setMessageSink(std::function<void(const QString&)> sink) { m_messageSink = std::move(sink); }
    // Shows one message; while one is open another check accepts without a message.
    void showMessage(const QString& text);
    bool messageOpen() const { return m_messageOpen; }

    // Called by the properties.
    void notifyChanged(CProperty* property) { emit propertyChanged(property); }
    void notifyCheckBoxClicked(CProperty* property);

signals:
    // A list or number property took a new value.
    void propertyChanged(props::CProperty* property);
    // A check box was clicked (not toggled by key or double click).
    void checkBoxClicked(int data, props::CProperty* property);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showDescription(QTreeWidgetItem* item);

    QTreeWidget* m_tree = nullptr;
    QLabel* m_description = nullptr;
    std::vector<std::unique_ptr<CProperty>> m_properties;
    std::function<void(const QString&)> m_messageSink;
    bool m_messageOpen = false;
    QColor m_text{46, 70, 165};
};

} // namespace props
