#pragma once

#include "dsp/filters/CoefficientExport.h"

#include <QDialog>

class QComboBox;
class QLabel;

namespace designer {

// "导出系数": chooses the format and the number type of a coefficient export; the file name is
// asked for afterwards. The formats offered follow the filter: taps for FIR filters, second-order
// sections for IIR and analog filters, CSV for all, the coefficient text for FIR and IIR.
// While a fixed-point type is chosen the dB view shows the quantised response
// (quantisationChanged).
class CExportDlg : public QDialog
{
    Q_OBJECT

public:
    enum class FilterKind { Fir, Iir, Analog };

    explicit CExportDlg(FilterKind kind, QWidget* parent = nullptr);

    dsp::CoefficientExport::Format format() const;
    dsp::CoefficientExport::NumberType numberType() const;
    // File-name extension of the chosen format ("h", "csv" or "txt").
    QString extension() const;
    // The file-dialog filter of the chosen format.
    QString fileFilter() const;

signals:
    // The number type now chosen (also emitted once the dialog is shown).
    void quantisationChanged(dsp::CoefficientExport::NumberType type);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void updateTypes();

    QComboBox* m_format = nullptr;
    QComboBox* m_type = nullptr;
    QLabel* m_note = nullptr;
};

} // namespace designer
