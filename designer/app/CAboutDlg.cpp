/*
 * Builds the About box: a 48-pixel icon beside a word-wrapped rich-text label with the program
 * name, version and feedback note, and one OK button that accepts the dialog.
 */
#include "designer/app/CAboutDlg.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace designer {

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgAbout"));
    setWindowTitle(QString::fromUtf8(kTitle));
    auto* top = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(QIcon(QStringLiteral(":/designer/sorvane.png")).pixmap(48, 48));
    icon->setAlignment(Qt::AlignTop);
    row->addWidget(icon);
    // An application that never set its version gets "1.0" in the text.
    QString version = QCoreApplication::applicationVersion();
    if (version.isEmpty())
        version = QStringLiteral("1.0");
    auto* text = new QLabel(
        QStringLiteral("<b>Sorvane %1 版</b><br>数字滤波器设计程序<br><br>"
                       "FIR 窗函数设计、IIR 与模拟滤波器设计，七种响应图，滤波器文件的保存与打开。<br><br>"
                       "版权所有 (C) Tavrix<br>"
                       "意见和建议请反馈给 Tavrix 技术支持。")
            .arg(version),
        this);
    text->setWordWrap(true);
    // Lets the reader select the text and follow any link in it.
    text->setTextInteractionFlags(Qt::TextBrowserInteraction);
    text->setMinimumWidth(300);
    // Stretch 1 gives the text all spare width of the row, so the icon keeps its size.
    row->addWidget(text, 1);
    top->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    // Only the button's caption changes; it still emits accepted, which closes the dialog through
    // accept.
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    top->addWidget(buttons);
}

} // namespace designer
