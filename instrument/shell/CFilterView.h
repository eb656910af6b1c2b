#pragma once

#include "instrument/api/DocumentView.h"

#include <QWidget>

namespace shell {

// The view of the launcher tab "滤波器设计". It has no function of its own: it paints black and, when
// it becomes the active view, asks the frame to pass activation on to another document at once.
// Selecting its tab starts the designer (CMainFrame).
class CFilterView : public QWidget, public api::DocumentView
{
    Q_OBJECT
public:
    explicit CFilterView(QWidget* parent = nullptr);

    void onViewActivated() override;

signals:
    // Asks for the next document window to be activated.
    void activateNextDocument();

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace shell
