#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;

namespace recording {

// The progress dialog of loading a recording ("载入文件..."): a bar from 0 to 100, the text
// "完成N%" and a cancel button that ends the dialog with the cancel result.
class Cdlgtemploadpro : public QDialog
{
    Q_OBJECT
public:
    explicit Cdlgtemploadpro(QWidget* parent = nullptr);

    void setProgress(int percent);
    int progress() const;
    QString text() const;

private:
    QProgressBar* m_bar;
    QLabel* m_text;
};

} // namespace recording
