#pragma once

#include <QComboBox>

namespace scope {

// A drop-down list that reports when it is about to open, so that its owner can rebuild the
// entries first.
class CDropListCombo : public QComboBox
{
    Q_OBJECT
public:
    explicit CDropListCombo(QWidget* parent = nullptr);
    void showPopup() override;

signals:
    void aboutToShowPopup();
};

} // namespace scope
