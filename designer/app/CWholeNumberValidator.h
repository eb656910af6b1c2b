#pragma once

#include <QIntValidator>

namespace designer {

// Whole numbers from 0 up to a top value for the design dialogs' fields. An empty field is
// acceptable input that stands for 0: leaving it still ends the editing (editingFinished), so
// the estimate runs and reports the missing value instead of keeping the previous result.
class CWholeNumberValidator : public QIntValidator
{
    Q_OBJECT

public:
    CWholeNumberValidator(int top, QObject* parent);

    State validate(QString& input, int& pos) const override;
};

} // namespace designer
