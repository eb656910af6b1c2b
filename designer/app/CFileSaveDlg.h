#pragma once

#include <QFileDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace designer {

// The save dialog "选择位置": a save-as file dialog with the file types (coefficient text, filter
// file, bitmap, SVG picture) and, below it, the coefficient format ("输出系数格式设置") and picture
// ("Bmp保存") settings, enabled per type.
// Choosing another type gives the file name that type's extension.
class CFileSaveDlg : public QFileDialog
{
    Q_OBJECT

public:
    enum FileType { Text = 0, Filter = 1, Bitmap = 2, Svg = 3 };
    static constexpr const char* kTitle = "选择位置";

    // suggestedName: without extension; the dialog starts on the filter-file type.
    CFileSaveDlg(const QString& folder, const QString& suggestedName, QWidget* parent = nullptr);

    FileType fileType() const { return m_type; }
    // The chosen path, or empty before the dialog was accepted.
    QString chosenPath() const;

    int formatIndex() const; // 0 "f", 1 "e"
    int multiplier() const;
    int fieldWidth() const;
    int precision() const;
    bool saveAllImages() const;

    // The file-name field of the dialog (tests type into it).
    QLineEdit* fileNameEdit() const;
    // Selects a type as if the user chose it in the type list.
    void chooseType(FileType type);

private:
    void onFilterSelected(const QString& filter);
    void updateControls();

    FileType m_type = Filter;
    QComboBox* m_format = nullptr;
    QLineEdit* m_multiplier = nullptr;
    QLineEdit* m_width = nullptr;
    QLineEdit* m_precision = nullptr;
    QCheckBox* m_saveAll = nullptr;
};

} // namespace designer
