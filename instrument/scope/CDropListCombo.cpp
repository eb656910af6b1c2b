/*
 * Emits aboutToShowPopup before the list opens, so owners refill entries first.
 */
#include "instrument/scope/CDropListCombo.h"

namespace scope {

CDropListCombo::CDropListCombo(QWidget* parent) : QComboBox(parent) {}

void CDropListCombo::showPopup()
{
    emit aboutToShowPopup();
    QComboBox::showPopup();
}

} // namespace scope
