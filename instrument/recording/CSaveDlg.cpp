#include "instrument/recording/CSaveDlg.h"

#include "instrument/recording/engine/RecordKind.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QRegularExpression>

namespace recording {

CSaveDlg::CSaveDlg(QWidget* parent) : QFileDialog(parent)
{
    setWindowTitle(QStringLiteral("保存数据"));
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    // Qt's own dialog everywhere, so the texts and the replace question look the same on every desktop.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setOption(QFileDialog::DontConfirmOverwrite, false);
    setNameFilters({QStringLiteral("Wave Files (*.wav)"), QStringLiteral("txt Files (*.txt)"),
                    QStringLiteral("hex Files (*.hex)"), QStringLiteral("All files (*.*)")});
    selectFile(QStringLiteral("记录"));
}

QString CSaveDlg::completePath(const QString& path, const QString& selectedFilter,
                               const QString& fallbackExtension)
{
    if (path.isEmpty() || RecordKind::fromPath(path.toStdString()) != RecordKind::Unknown)
        return path;
    static const QRegularExpression pattern(QStringLiteral("\\*\\.(wav|txt|hex|bmp|png)\\)"));
    const QRegularExpressionMatch match = pattern.match(selectedFilter);
    const QString extension = match.hasMatch() ? match.captured(1) : fallbackExtension;
    return extension.isEmpty() ? path : path + QLatin1Char('.') + extension;
}

QString CSaveDlg::chosenPath(const QString& fallbackExtension)
{
    if (exec() != QDialog::Accepted || selectedFiles().isEmpty())
        return {};
    const QString typed = selectedFiles().constFirst();
    const QString path = completePath(typed, selectedNameFilter(), fallbackExtension);
    // The dialog asked about the typed name; a completed name needs its own question.
    if (path != typed && QFileInfo::exists(path)) {
        const auto answer =
            QMessageBox::question(parentWidget(), windowTitle(),
                                  QStringLiteral("%1 已存在。\n要替换它吗？").arg(QFileInfo(path).fileName()),
                                  QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer != QMessageBox::Yes)
            return {};
    }
    return path;
}

} // namespace recording
