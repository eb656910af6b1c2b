/*
 * Accepts whole numbers from 0 up to top, and also accepts a blank field.
 */
#include "designer/app/CWholeNumberValidator.h"

namespace designer {

CWholeNumberValidator::CWholeNumberValidator(int top, QObject* parent) : QIntValidator(0, top, parent) {}

QValidator::State CWholeNumberValidator::validate(QString& input, int& pos) const
{
    // Text of nothing but spaces counts as blank too, so editing can still finish.
    if (input.trimmed().isEmpty())
        return Acceptable;
    return QIntValidator::validate(input, pos);
}

} // namespace designer
