/*
 * Modal dialogs of the main window. Each one is built on the stack and run with exec(), so every
 * function returns only after the user has closed its box. The OK buttons are relabelled "确定".
 */
#include "instrument/shell/FrameDialogs.h"

#include <QCoreApplication>
#include <QIcon>
#include <QInputDialog>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QWidget>

namespace shell {

void FrameDialogs::warn(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Tavrix"), text, QMessageBox::Ok, parent);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    box.exec();
}

void FrameDialogs::showAbout(QWidget* parent)
{
    QMessageBox box(parent);
    box.setWindowTitle(QStringLiteral("关于 KA1"));
    box.setIconPixmap(QIcon(QStringLiteral(":/instrument/icons/ka1.png")).pixmap(64, 64));
    box.setTextFormat(Qt::RichText);
    box.setText(
        QStringLiteral("<b>KA1 软件测量台</b><br>版本 %1").arg(QCoreApplication::applicationVersion()));
    box.setInformativeText(
        QStringLiteral("双通道示波器、频谱分析仪与函数发生器，使用声卡或 USB 采集模块。<br>"
                       "滤波器设计软件 Sorvane 从“滤波器设计”标签启动。<br><br>"
                       "问题与建议请连同上面的版本号一起反馈给 Tavrix。<br>基于 Qt %1。")
            .arg(QString::fromLatin1(qVersion())));
    box.setStandardButtons(QMessageBox::Ok);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    box.exec();
}

// The item list is not editable (the `false` argument), so an accepted choice is always one of the
// two entries. Its index is 0 for "函数发生器" and 1 for "示波器". Cancelling returns -1.
int FrameDialogs::askDocumentKind(QWidget* parent)
{
    const QStringList kinds{QStringLiteral("函数发生器"), QStringLiteral("示波器")};
    bool ok = false;
    const QString choice =
        QInputDialog::getItem(parent, QStringLiteral("新建"), QStringLiteral("新建："), kinds, 0, false, &ok);
    if (!ok)
        return -1;
    return int(kinds.indexOf(choice));
}

void FrameDialogs::printPicture(QWidget* view, const QString& documentName, QWidget* parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(documentName);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("打印"));
    // A cancelled print dialog prints nothing and leaves the view untouched.
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The picture is taken at the view's current size before the painter opens the printer.
    const QPixmap picture = view->grab();
    QPainter painter(&printer);
    const QRect page = painter.viewport();
    // The picture is fitted into the printable area and keeps its proportions. For example, an
    // 800×600 grab on a 4800×6000 page becomes 4800×3600, placed at the page's top left.
    const QSize size = picture.size().scaled(page.size(), Qt::KeepAspectRatio);
    painter.setViewport(page.x(), page.y(), size.width(), size.height());
    // The window is set to the picture's own rectangle, so its pixel coordinates map onto the
    // scaled viewport and drawing at 0,0 fills it. The job ends when the painter is destroyed.
    painter.setWindow(picture.rect());
    painter.drawPixmap(0, 0, picture);
}

} // namespace shell
