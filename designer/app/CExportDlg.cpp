/*
 * Runs the export dialog: two combo boxes choose a coefficient format and a number type, and every
 * change rebuilds a quantised copy of the filter to fill the note and enable or disable "导出...".
 * The offered entries depend on whether the filter is FIR, analog or neither. format, numberType,
 * extension and fileFilter give the caller the choice after the dialog closes, and
 * quantisationChanged reports the effective number type on each change and on showing.
 */
#include "designer/app/CExportDlg.h"

#include "designer/app/QuantisationNote.h"
#include "dsp/filters/CAlgFilter.h"
#include "dsp/filters/CBasicFilter.h"
#include "dsp/filters/CFirFilter.h"
#include "dsp/filters/QuantisedFilter.h"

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

// Wide enough for the note's longest line of Chinese text at the usual font sizes.
constexpr int kNoteWidth = 460;

} // namespace

// The filter is cloned so the dialog's notes keep using its own copy after the caller's filter
// changes.
CExportDlg::CExportDlg(const dsp::CBasicFilter& filter, QWidget* parent)
    : QDialog(parent), m_filter(filter.Clone())
{
    setWindowTitle(QStringLiteral("导出系数"));
    setObjectName(QStringLiteral("dlgExport"));
    // The casts choose the offered formats and types: FIR filters get a taps header, the others a
    // second-order-section header.
    const bool fir = dynamic_cast<const dsp::CFirFilter*>(&filter) != nullptr;
    const bool analog = dynamic_cast<const dsp::CAlgFilter*>(&filter) != nullptr;
    m_format = new QComboBox(this);
    m_format->setObjectName(QStringLiteral("exportFormat"));
    if (fir)
        m_format->addItem(QStringLiteral("C 头文件（系数数组）"), static_cast<int>(Format::TapsC));
    else
        m_format->addItem(QStringLiteral("C 头文件（二阶节）"), static_cast<int>(Format::SosC));
    m_format->addItem(QStringLiteral("CSV 表格"), static_cast<int>(Format::Csv));
    // Analog filters are not offered the coefficient text.
    if (!analog)
        m_format->addItem(QStringLiteral("系数文本"), static_cast<int>(Format::Text));
    m_type = new QComboBox(this);
    m_type->setObjectName(QStringLiteral("exportType"));
    m_type->addItem(QStringLiteral("double（双精度）"), static_cast<int>(NumberType::Double));
    m_type->addItem(QStringLiteral("float（单精度）"), static_cast<int>(NumberType::Float));
    // An analog filter has no samples to run: its s-domain numbers have no fixed-point form.
    if (!analog) {
        m_type->addItem(QStringLiteral("Q15（16 位定点）"), static_cast<int>(NumberType::Q15));
        m_type->addItem(QStringLiteral("Q31（32 位定点）"), static_cast<int>(NumberType::Q31));
    }
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("exportNote"));
    m_note->setWordWrap(true);
    m_note->setMinimumWidth(kNoteWidth);
    m_note->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_note->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("格式："), m_format);
    form->addRow(QStringLiteral("数值类型："), m_type);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setText(QStringLiteral("导出..."));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_note);
    layout->addStretch(1);
    layout->addWidget(buttons);
    // The dialog grows with its note, so no line of it is cut off.
    layout->setSizeConstraint(QLayout::SetMinimumSize);

    // Both combos run the same steps: refresh the note, then report the effective type, which is
    // Double for the text format.
    connect(m_format, &QComboBox::currentIndexChanged, this, [this] {
        updateNote();
        emit quantisationChanged(numberType());
    });
    connect(m_type, &QComboBox::currentIndexChanged, this, [this] {
        updateNote();
        emit quantisationChanged(numberType());
    });
    // The constructor fills the note but emits nothing; connections made after construction learn
    // the first type in showEvent.
    updateNote();
}

CExportDlg::~CExportDlg() = default;

void CExportDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    emit quantisationChanged(numberType());
}

void CExportDlg::updateNote()
{
    // The coefficient text has its own number settings (those of the save dialog's text type).
    const bool text = format() == Format::Text;
    // The type combo is disabled for text, whose numbers are always double whatever it shows.
    m_type->setEnabled(!text);
    QString note;
    bool usable = true;
    if (text) {
        note = QStringLiteral("系数文本与保存对话框的txt类型相同（双精度）。");
    } else {
        // A build failure puts its error in the note; a built filter can still be refused, and
        // then its summary is shown with export disabled.
        dsp::QuantisedFilter q;
        std::string error;
        if (!q.build(*m_filter, numberType(), error)) {
            note = QString::fromStdString(error);
            usable = false;
        } else {
            note = QuantisationNote::summary(q, *m_filter);
            usable = q.refusal().empty();
        }
    }
    m_note->setText(note);
    // Red marks a refused choice; an empty style sheet restores the default colour.
    m_note->setStyleSheet(usable ? QString() : QStringLiteral("color: #c00000;"));
    m_ok->setEnabled(usable);
    // Resizes the dialog to the new note so no line is cut off.
    adjustSize();
}

QString CExportDlg::note() const
{
    return m_note->text();
}

Format CExportDlg::format() const
{
    // Each entry's data holds the enum as int, set when the entry was added.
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
    // Both header formats, TapsC and SosC, fall here.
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
