/*
 * Sets up a save-mode file dialog for each Kind and, once it closes, makes the typed name whole.
 * chosenPath runs the dialog and passes the first selected file and the chosen filter through
 * completePath. It asks its own replace question only when completion changed the name, because
 * the dialog's own overwrite check covered only the name the user typed.
 */
#include "instrument/recording/CSaveDlg.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QRegularExpression>

namespace recording {

CSaveDlg::CSaveDlg(QWidget* parent, Kind kind) : QFileDialog(parent), m_kind(kind)
{
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    // Qt's own dialog everywhere, so the texts and the replace question look the same on every desktop.
    setOption(QFileDialog::DontUseNativeDialog, true);
    // Overwrite confirmation stays on, so the dialog itself asks before accepting an existing name
    // exactly as typed.
    setOption(QFileDialog::DontConfirmOverwrite, false);
    if (kind == Kind::Image) {
        setWindowTitle(QStringLiteral("选择要保存bmp图像的文件夹"));
        setNameFilters({QStringLiteral("Bmp Files (*.bmp)"), QStringLiteral("PNG Files (*.png)"),
                        QStringLiteral("SVG Files (*.svg)"), QStringLiteral("All files (*.*)")});
        // Image gets no initial file name; returning here keeps the Recording settings below from
        // applying.
        return;
    }
    if (kind == Kind::Table) {
        setWindowTitle(QStringLiteral("导出数据"));
        setNameFilters({QStringLiteral("CSV Files (*.csv)"), QStringLiteral("All files (*.*)")});
        selectFile(QStringLiteral("数据"));
        return;
    }
    setWindowTitle(QStringLiteral("保存数据"));
    setNameFilters({QStringLiteral("Wave Files (*.wav)"), QStringLiteral("txt Files (*.txt)"),
                    QStringLiteral("hex Files (*.hex)"), QStringLiteral("All files (*.*)")});
    selectFile(QStringLiteral("记录"));
}

QStringList CSaveDlg::extensions(Kind kind)
{
    if (kind == Kind::Image)
        return {QStringLiteral("bmp"), QStringLiteral("png"), QStringLiteral("svg")};
    if (kind == Kind::Table)
        return {QStringLiteral("csv")};
    return {QStringLiteral("wav"), QStringLiteral("txt"), QStringLiteral("hex")};
}

QString CSaveDlg::completePath(const QString& path, const QString& selectedFilter,
                               const QString& fallbackExtension, Kind kind)
{
    // The suffix after the name's last dot; a dot of a folder's name does not count.
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Example: "/a.b/rec" gives the name "rec", which has no dot, so the suffix is empty;
    // "rec.WAV" gives "wav".
    const QString suffix = dot < 0 ? QString() : name.mid(dot + 1).toLower();
    // An empty path, meaning nothing was chosen, comes back unchanged rather than becoming ".wav".
    if (path.isEmpty() || extensions(kind).contains(suffix))
        return path;
    // The capture takes the extension from filter text such as "Wave Files (*.wav)". "All files
    // (*.*)" does not match, so the fallback is used. The pattern lists every kind's extensions,
    // so it depends on the filter text, not on the kind.
    static const QRegularExpression pattern(QStringLiteral("\\*\\.(wav|txt|hex|bmp|png|svg|csv)\\)"));
    const QRegularExpressionMatch match = pattern.match(selectedFilter);
    const QString extension = match.hasMatch() ? match.captured(1) : fallbackExtension;
    // Example: "rec.dat" with "txt Files (*.txt)" becomes "rec.dat.txt"; with "All files" and an
    // empty fallback it stays "rec.dat".
    return extension.isEmpty() ? path : path + QLatin1Char('.') + extension;
}

QString CSaveDlg::chosenPath(const QString& fallbackExtension)
{
    if (exec() != QDialog::Accepted || selectedFiles().isEmpty())
        return {};
    const QString typed = selectedFiles().constFirst();
    const QString path = completePath(typed, selectedNameFilter(), fallbackExtension, m_kind);
    // The dialog asked about the typed name; a completed name needs its own question.
    if (path != typed && QFileInfo::exists(path)) {
        const auto answer =
            QMessageBox::question(parentWidget(), windowTitle(),
                                  QStringLiteral("%1 已存在。\n要替换它吗？").arg(QFileInfo(path).fileName()),
                                  QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        // No is the default button, so pressing Enter refuses, and the empty result looks to the
        // caller like a cancel.
        if (answer != QMessageBox::Yes)
            return {};
    }
    return path;
}

} // namespace recording
