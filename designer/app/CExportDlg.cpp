#include "designer/app/CExportDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace designer {

namespace {

using Format = dsp::CoefficientExport::Format;
using NumberType = dsp::CoefficientExport::NumberType;

} // namespace

CExportDlg::CExportDlg(FilterKind kind, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("导出系数"));
    setObjectName(QStringLiteral("dlgExport"));
    m_format = new QComboBox(this);
    m_format->setObjectName(QStringLiteral("exportFormat"));
    if (kind == FilterKind::Fir)
        m_format->addItem(QStringLiteral("C 头文件（系数数组）"), static_cast<int>(Format::TapsC));
    else
        m_format->addItem(QStringLiteral("C 头文件（二阶节）"), static_cast<int>(Format::SosC));
    m_format->addItem(QStringLiteral("CSV 表格"), static_cast<int>(Format::Csv));
    if (kind != FilterKind::Analog)
        m_format->addItem(QStringLiteral("系数文本"), static_cast<int>(Format::Text));
    m_type = new QComboBox(this);
    m_type->setObjectName(QStringLiteral("exportType"));
    m_type->addItem(QStringLiteral("double（双精度）"), static_cast<int>(NumberType::Double));
    m_type->addItem(QStringLiteral("float（单精度）"), static_cast<int>(NumberType::Float));
    m_type->addItem(QStringLiteral("Q15（16 位定点）"), static_cast<int>(NumberType::Q15));
    m_type->addItem(QStringLiteral("Q31（32 位定点）"), static_cast<int>(NumberType::Q31));
    m_note = new QLabel(this);
    m_note->setWordWrap(true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("格式："), m_format);
    form->addRow(QStringLiteral("数值类型："), m_type);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("导出..."));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_note);
    layout->addWidget(buttons);

    connect(m_format, &QComboBox::currentIndexChanged, this, [this] { updateTypes(); });
    connect(m_type, &QComboBox::currentIndexChanged, this, [this] {
        updateTypes();
        emit quantisationChanged(numberType());
    });
    updateTypes();
}

void CExportDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    emit quantisationChanged(numberType());
}

void CExportDlg::updateTypes()
{
    // The coefficient text has its own number settings (those of the save dialog's text type).
    const bool text = format() == Format::Text;
    m_type->setEnabled(!text);
    const NumberType type = numberType();
    if (text)
        m_note->setText(QStringLiteral("系数文本与保存对话框的txt类型相同（双精度）。"));
    else if (type == NumberType::Q15 || type == NumberType::Q31)
        m_note->setText(
            QStringLiteral("定点系数按节缩放2的幂次，移位数写在系数旁；幅频图(dB)同时显示量化后的响应。"));
    else
        m_note->clear();
}

Format CExportDlg::format() const
{
    return static_cast<Format>(m_format->currentData().toInt());
}

NumberType CExportDlg::numberType() const
{
    if (format() == Format::Text)
        return NumberType::Double;
    return static_cast<NumberType>(m_type->currentData().toInt());
}

QString CExportDlg::extension() const
{
    switch (format()) {
    case Format::Csv:
        return QStringLiteral("csv");
    case Format::Text:
        return QStringLiteral("txt");
    default:
        return QStringLiteral("h");
    }
}

QString CExportDlg::fileFilter() const
{
    switch (format()) {
    case Format::Csv:
        return QStringLiteral("CSV Files (*.csv)");
    case Format::Text:
        return QStringLiteral("txt Files (*.txt)");
    default:
        return QStringLiteral("C Header Files (*.h)");
    }
}

} // namespace designer
