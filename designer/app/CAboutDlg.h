#pragma once

#include <QDialog>

namespace designer {

// The About box: program name, version and where to send feedback.
class CAboutDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr const char* kTitle = "关于 Sorvane";
    explicit CAboutDlg(QWidget* parent = nullptr);
};

} // namespace designer
