/*
 * Extends a non-native save-as file dialog with a row of export settings, and keeps the chosen
 * type, the default suffix, the typed name's extension and the enabled settings in step. Both a
 * user's filter choice (through the filterSelected connection) and chooseType end in
 * onFilterSelected. That handler maps the filter text to a FileType, swaps the extension and calls
 * updateControls. The getters read the settings widgets directly, and chosenPath gives the
 * selection only once the dialog was accepted.
 */
#include "designer/app/CFileSaveDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>

#include <array>

namespace designer {

namespace {

// Both arrays are indexed by FileType, so their order must match the enum: Text, Filter, Bitmap,
// Svg.
const std::array<QString, 4> kFilters = {
    QStringLiteral("txt Files (*.txt)"), QStringLiteral("filter Files (*.fdd)"),
    QStringLiteral("bmp Files (*.bmp)"), QStringLiteral("svg Files (*.svg)")};
const std::array<QString, 4> kExtensions = {QStringLiteral("txt"), QStringLiteral("fdd"),
                                            QStringLiteral("bmp"), QStringLiteral("svg")};

// Builds a narrow integer field limited to 0 … 1000000000 and named "ctl" plus the resource
// number; for example, 1025 gives "ctl1025".
QLineEdit* smallEdit(QWidget* parent, int id, const QString& text)
{
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(QStringLiteral("ctl%1").arg(id));
    edit->setValidator(new QIntValidator(0, 1000000000, edit));
    edit->setMaximumWidth(80);
    return edit;
}

} // namespace

CFileSaveDlg::CFileSaveDlg(const QString& folder, const QString& suggestedName, QWidget* parent)
    : QFileDialog(parent, QString::fromUtf8(kTitle), folder)
{
    setObjectName(QStringLiteral("dlgFileSave"));
    // The widget-based dialog is required: the settings row is put into its layout, and
    // fileNameEdit looks up its internal name field.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setNameFilters({kFilters.begin(), kFilters.end()});

    // The settings of template 317 below the file controls.
    auto* extra = new QWidget(this);
    auto* row = new QHBoxLayout(extra);
    row->setContentsMargins(0, 0, 0, 0);
    auto* formatBox = new QGroupBox(QStringLiteral("输出系数格式设置"), extra);
    auto* format = new QGridLayout(formatBox);
    format->addWidget(new QLabel(QStringLiteral("输出格式：%"), formatBox), 0, 0);
    m_width = smallEdit(formatBox, 1025, QStringLiteral("0"));
    format->addWidget(m_width, 0, 1);
    format->addWidget(new QLabel(QStringLiteral("."), formatBox), 0, 2);
    m_precision = smallEdit(formatBox, 1026, QStringLiteral("6"));
    format->addWidget(m_precision, 0, 3);
    m_format = new QComboBox(formatBox);
    m_format->setObjectName(QStringLiteral("ctl1027"));
    m_format->addItems({QStringLiteral("f"), QStringLiteral("e")});
    format->addWidget(m_format, 0, 4);
    format->addWidget(new QLabel(QStringLiteral("乘以系数："), formatBox), 1, 0);
    m_multiplier = smallEdit(formatBox, 1005, QStringLiteral("1"));
    format->addWidget(m_multiplier, 1, 1);
    auto* bmpBox = new QGroupBox(QStringLiteral("Bmp保存"), extra);
    auto* bmp = new QHBoxLayout(bmpBox);
    m_saveAll = new QCheckBox(QStringLiteral("保存全部图像"), bmpBox);
    m_saveAll->setObjectName(QStringLiteral("ctl1006"));
    bmp->addWidget(m_saveAll);
    row->addWidget(formatBox, 3);
    row->addWidget(bmpBox, 1);
    // The settings row is added only when the dialog's layout is a QGridLayout; it then takes a
    // new bottom row spanning all columns.
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(extra, grid->rowCount(), 0, 1, grid->columnCount());

    connect(this, &QFileDialog::filterSelected, this, &CFileSaveDlg::onFilterSelected);
    // onFilterSelected is not called here, so the filter, suffix and name for the start type
    // Filter are set by hand; for example, a suggested name "coeffs" becomes "coeffs.fdd".
    selectNameFilter(kFilters[Filter]);
    setDefaultSuffix(kExtensions[Filter]);
    selectFile(suggestedName + QLatin1Char('.') + kExtensions[Filter]);
    updateControls();
}

QString CFileSaveDlg::chosenPath() const
{
    const QStringList files = selectedFiles();
    // Empty both before acceptance and when the selection holds no file.
    return result() == QDialog::Accepted && !files.isEmpty() ? files.first() : QString();
}

int CFileSaveDlg::formatIndex() const
{
    return m_format->currentIndex();
}
int CFileSaveDlg::multiplier() const
{
    // toInt gives 0 for an empty field, which the validator lets stand while typing.
    return m_multiplier->text().toInt();
}
int CFileSaveDlg::fieldWidth() const
{
    return m_width->text().toInt();
}
int CFileSaveDlg::precision() const
{
    return m_precision->text().toInt();
}
bool CFileSaveDlg::saveAllImages() const
{
    return m_saveAll->isChecked();
}

QLineEdit* CFileSaveDlg::fileNameEdit() const
{
    return findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

void CFileSaveDlg::chooseType(FileType type)
{
    selectNameFilter(kFilters[type]);
    // Calls the handler directly, so a programmatic choice updates the type, suffix, name and
    // controls the same way a user's choice does.
    onFilterSelected(kFilters[type]);
}

void CFileSaveDlg::onFilterSelected(const QString& filter)
{
    for (int i = 0; i < int(kFilters.size()); ++i) {
        // A filter text that matches no entry leaves m_type unchanged.
        if (filter == kFilters[static_cast<std::size_t>(i)])
            m_type = static_cast<FileType>(i);
    }
    const QString extension = kExtensions[m_type];
    setDefaultSuffix(extension);
    // The file name takes the new type's extension.
    if (QLineEdit* edit = fileNameEdit()) {
        const QString name = edit->text().trimmed();
        if (!name.isEmpty()) {
            const QFileInfo info(name);
            // QFileInfo::suffix is the part after the last dot. So "coeffs.fdd" loses 3 characters
            // plus the dot and becomes "coeffs.txt", "a.b.c" keeps "a.b", and a name without a dot
            // just gets the extension appended.
            const QString base =
                info.suffix().isEmpty() ? name : name.left(name.size() - info.suffix().size() - 1);
            edit->setText(base + QLatin1Char('.') + extension);
        }
    }
    updateControls();
}

void CFileSaveDlg::updateControls()
{
    // The format fields apply only to Text and the save-all box only to Bitmap and Svg; for Filter
    // every setting is disabled.
    const bool text = m_type == Text;
    m_multiplier->setEnabled(text);
    m_width->setEnabled(text);
    m_precision->setEnabled(text);
    m_format->setEnabled(text);
    m_saveAll->setEnabled(m_type == Bitmap || m_type == Svg);
}

} // namespace designer
