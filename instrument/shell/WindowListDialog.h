#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;

namespace shell {

// "&Windows...": the open document windows by title; "激活" (or a double click) activates one.
class WindowListDialog : public QDialog
{
    Q_OBJECT
public:
    WindowListDialog(const QStringList& titles, int current, QWidget* parent = nullptr);

signals:
    void activateRequested(int index);

private:
    QListWidget* m_list;
};

} // namespace shell
