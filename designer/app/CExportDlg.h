#pragma once

#include "dsp/filters/CoefficientExport.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QLabel;
class QPushButton;

namespace dsp {
class CBasicFilter;
}

namespace designer {

// "导出系数": chooses the format and the number type of a coefficient export; the file name is
// asked for afterwards. The formats offered follow the filter: taps for FIR filters, second-order
// sections for IIR and analog filters, CSV for all, the coefficient text for FIR and IIR; fixed
// point for the digital filters. The note below says what the chosen numbers do (structure, their
// response against the design, headroom) or why they are refused, in which case "导出..." is
// disabled. While a fixed-point type is chosen the dB view shows the quantised response
// (quantisationChanged).
class CExportDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CExportDlg(const dsp::CBasicFilter& filter, QWidget* parent = nullptr);
    ~CExportDlg() override;

    dsp::CoefficientExport::Format format() const;
    dsp::CoefficientExport::NumberType numberType() const;
    // File-name extension of the chosen format ("h", "csv" or "txt").
    QString extension() const;
    // The file-dialog filter of the chosen format.
    QString fileFilter() const;
    // The note's text (what the chosen numbers do, or why they are refused).
    QString note() const;

signals:
    // The number type now chosen (also emitted once the dialog is shown).
    void quantisationChanged(dsp::CoefficientExport::NumberType type);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void updateNote();

    std::unique_ptr<dsp::CBasicFilter> m_filter;
    QComboBox* m_format = nullptr;
    QComboBox* m_type = nullptr;
    QLabel* m_note = nullptr;
    QPushButton* m_ok = nullptr;
};

} // namespace designer
