#pragma once

#include <array>

class QGridLayout;
class QLabel;
class QLineEdit;
class QWidget;

namespace dsp {
class CBasicFilter;
}

namespace designer {

// The f1 … f4 rows of the design dialogs: a label, an edit and "Hz" per band edge. The labels
// follow the band type and the f2 and f4 rows are hidden for lowpass and highpass. The widgets
// belong to the parent given to build(); this object only keeps pointers to them.
class CBandEdgeRows
{
public:
    // Adds the four rows to `grid` from `row` on, the edits named by `editIds`; returns the
    // next free row.
    int build(QGridLayout* grid, int row, QWidget* parent, const std::array<int, 4>& editIds);
    // Texts of the labels and visibility of the rows for a zero-based band type.
    void relabel(int type);
    // Shows f1 … f4 of the filter.
    void showEdges(const dsp::CBasicFilter& filter);
    // Stores edge `index` (0 … 3 for f1 … f4) into the filter.
    static void storeEdge(dsp::CBasicFilter& filter, std::size_t index, int hz);
    QLineEdit* edit(std::size_t index) const { return m_edit[index]; }

    // An edit for a whole number (Hz, dB), named "ctl<id>"; empty stands for 0.
    static QLineEdit* numberEdit(QWidget* parent, int id);

private:
    std::array<QLabel*, 4> m_label{};
    std::array<QLineEdit*, 4> m_edit{};
    std::array<QLabel*, 4> m_unit{};
};

} // namespace designer
