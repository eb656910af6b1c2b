#pragma once

#include <QFileDialog>
#include <QStringList>

namespace recording {

// The save dialog in which the user names a new file of the oscilloscope, with the question before
// an existing file is replaced and no default extension:
// - Recording: title "保存数据" (callers may set their own), initial name "记录", filters for WAV,
//   text and hex recordings and all files;
// - Image: title "选择要保存bmp图像的文件夹", filters for BMP, PNG and SVG images and all files;
// - Table: title "导出数据", filters for CSV tables and all files.
class CSaveDlg : public QFileDialog
{
    Q_OBJECT
public:
    enum class Kind { Recording, Image, Table };

    explicit CSaveDlg(QWidget* parent = nullptr, Kind kind = Kind::Recording);

    // The path the user chose, made whole: a name whose extension is one of the kind's own ("wav",
    // "txt", "hex"; "bmp", "png", "svg"; "csv", in any case) stays as typed; any other name gets the
    // extension of the chosen file type added, or fallbackExtension when "All files" was chosen. Empty when
    // the dialog was cancelled or the user refused to replace a file.
    QString chosenPath(const QString& fallbackExtension);

    // The extensions of a kind, lower case.
    static QStringList extensions(Kind kind);
    // The rule above on its own: selectedFilter is one of the dialog's filters.
    static QString completePath(const QString& path, const QString& selectedFilter,
                                const QString& fallbackExtension, Kind kind = Kind::Recording);

private:
    Kind m_kind;
};

} // namespace recording
