#pragma once

#include "designer/app/ViewKind.h"

#include <QMdiSubWindow>

namespace designer {

class CResponseView;

// The child window of one response view inside the main window's workspace. Deleted when
// closed; the main window learns of it through `closing` and clears the view's open bit.
class CChildFrame : public QMdiSubWindow
{
    Q_OBJECT

public:
    CChildFrame(CResponseView* view, QWidget* parent = nullptr);

    CResponseView* view() const { return m_view; }
    ViewKind kind() const;

signals:
    void closing(designer::ViewKind kind);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    CResponseView* m_view;
};

} // namespace designer
