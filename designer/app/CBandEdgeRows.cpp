/*
 * Builds and updates the four band-edge rows of a design dialog. build creates label, edit and
 * "Hz" widgets into a grid and keeps pointers; relabel, showEdges and edit then use those
 * pointers, so build must run first. relabel sets texts and hides the f2 and f4 rows when the band
 * type has no upper edges; showEdges copies f1 … f4 from a filter, and storeEdge writes one value
 * back by index.
 */
#include "designer/app/CBandEdgeRows.h"

#include "designer/app/CWholeNumberValidator.h"
#include "designer/app/DesignDefaults.h"
#include "dsp/filters/CBasicFilter.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace designer {

QLineEdit* CBandEdgeRows::numberEdit(QWidget* parent, int id)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QStringLiteral("ctl%1").arg(id));
    // The validator is parented to the edit, so it is deleted with it; 99999999 is the largest
    // number accepted.
    edit->setValidator(new CWholeNumberValidator(99999999, edit));
    edit->setMinimumWidth(90);
    return edit;
}

// Each pass fills one grid row, so starting at row 3 the rows 3 … 6 are used and 7 is returned.
int CBandEdgeRows::build(QGridLayout* grid, int row, QWidget* parent, const std::array<int, 4>& editIds)
{
    // Labels 1080 … 1083 in both dialogs.
    for (std::size_t i = 0; i < 4; ++i) {
        m_label[i] = new QLabel(parent);
        // Labels are named 1080 … 1083 whatever edit ids are given.
        m_label[i]->setObjectName(QStringLiteral("ctl%1").arg(1080 + static_cast<int>(i)));
        m_edit[i] = numberEdit(parent, editIds[i]);
        m_unit[i] = new QLabel(QStringLiteral("Hz"), parent);
        grid->addWidget(m_label[i], row, 0);
        grid->addWidget(m_edit[i], row, 1);
        grid->addWidget(m_unit[i], row++, 2);
    }
    return row;
}

void CBandEdgeRows::relabel(int type)
{
    // Clamping keeps the index inside the four label sets of kEdgeLabels; 7 is treated as 3.
    type = std::clamp(type, 0, 3);
    const bool upper = defaults::hasUpperEdges(type);
    for (std::size_t i = 0; i < 4; ++i) {
        // Rows 0 and 2 (f1, f3) are always shown; rows 1 and 3 only when the type has upper edges.
        const bool shown = upper || i == 0 || i == 2;
        m_label[i]->setText(QString::fromUtf8(defaults::kEdgeLabels[static_cast<std::size_t>(type)][i]));
        m_label[i]->setVisible(shown);
        m_edit[i]->setVisible(shown);
        m_unit[i]->setVisible(shown);
    }
}

void CBandEdgeRows::showEdges(const dsp::CBasicFilter& filter)
{
    const std::array<int, 4> hz = {filter.GetF1(), filter.GetF2(), filter.GetF3(), filter.GetF4()};
    for (std::size_t i = 0; i < 4; ++i)
        m_edit[i]->setText(QString::number(hz[i]));
}

void CBandEdgeRows::storeEdge(dsp::CBasicFilter& filter, std::size_t index, int hz)
{
    switch (index) {
    case 0:
        filter.SetF1(hz);
        break;
    case 1:
        filter.SetF2(hz);
        break;
    case 2:
        filter.SetF3(hz);
        break;
    // Index 3 and any larger index go to f4.
    default:
        filter.SetF4(hz);
        break;
    }
}

} // namespace designer
