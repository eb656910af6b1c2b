#pragma once

#include <QFileDialog>

namespace recording {

// The save dialog in which the user names a new recording: title "保存数据" (callers may set their
// own), initial name "记录", filters for WAV, text and hex recordings and all files, no default
// extension, and the question before an existing file is replaced.
class CSaveDlg : public QFileDialog
{
    Q_OBJECT
public:
    explicit CSaveDlg(QWidget* parent = nullptr);

    // The path the user chose, made whole: a name without a known extension ("wav", "txt", "hex" in
    // any case) gets the extension of the chosen file type, or fallbackExtension when "All files" was
    // chosen. Empty when the dialog was cancelled or the user refused to replace a file.
    QString chosenPath(const QString& fallbackExtension);

    // The rule above on its own: selectedFilter is one of the dialog's filters.
    static QString completePath(const QString& path, const QString& selectedFilter,
                                const QString& fallbackExtension);
};

} // namespace recording
