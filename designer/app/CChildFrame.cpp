/*
 * Wraps one response view in a workspace subwindow whose title and icon come from the view's kind.
 * The frame deletes itself on close and reports the kind through closing, so the main window can
 * clear its record of the open view.
 */
#include "designer/app/CChildFrame.h"

#include "designer/app/CResponseView.h"

#include <QCloseEvent>
#include <QIcon>

namespace designer {

CChildFrame::CChildFrame(CResponseView* view, QWidget* parent) : QMdiSubWindow(parent), m_view(view)
{
    // The frame is deleted after an accepted close, taking the view it holds with it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWidget(view);
    setWindowTitle(QString::fromUtf8(viewKindInfo(view->kind()).menuText));
    setWindowIcon(
        QIcon(QStringLiteral(":/designer/%1.png").arg(QLatin1String(viewKindInfo(view->kind()).icon))));
    setMinimumSize(160, 120);
}

ViewKind CChildFrame::kind() const
{
    return m_view->kind();
}

void CChildFrame::closeEvent(QCloseEvent* event)
{
    // The base decides first; closing is emitted only for an accepted close, so an ignored close
    // changes nothing.
    QMdiSubWindow::closeEvent(event);
    if (event->isAccepted())
        emit closing(kind());
}

} // namespace designer
