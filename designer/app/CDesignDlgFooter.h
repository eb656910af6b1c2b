#pragma once

#include <QWidget>

class QDialog;
class QLabel;

namespace designer {

// The bottom of the design dialogs: the status line 1021 and the buttons "设计" (1, the
// dialog's accept) and "取消" (2, its reject).
class CDesignDlgFooter : public QWidget
{
    Q_OBJECT

public:
    explicit CDesignDlgFooter(QDialog* dialog);

    void setStatus(const QString& text);
    QString status() const;

private:
    QLabel* m_status = nullptr;
};

} // namespace designer
