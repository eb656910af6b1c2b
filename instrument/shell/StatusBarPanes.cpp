/*
 * Creates the six StatusPaneWidgets in the status bar, in StatusPane order, and then forwards
 * text, width and icon calls to them by index. Every accessor checks the index first, so
 * out-of-range numbers do nothing or give empty values.
 */
#include "instrument/shell/StatusBarPanes.h"

#include "instrument/shell/StatusPaneWidget.h"

#include <QStatusBar>

namespace shell {

namespace {

// Initial strings of the six status-bar panes, left to right (indicators 108, 104, 106, 105, 107, 109).
const std::array<QString, api::ShellFrame::kStatusPaneCount> kStatusInitial = {
    QStringLiteral(" "), QStringLiteral(" "),      QStringLiteral("左通道"),
    QStringLiteral(" "), QStringLiteral("右通道"), QStringLiteral(" ")};
// The indicator numbers are used only to build object names such as "StatusPane108".
const std::array<int, api::ShellFrame::kStatusPaneCount> kStatusIds = {108, 104, 106, 105, 107, 109};

} // namespace

StatusBarPanes::StatusBarPanes(QStatusBar& bar)
{
    bar.setObjectName(QStringLiteral("StatusBar59393"));
    for (int i = 0; i < api::ShellFrame::kStatusPaneCount; ++i) {
        auto* pane = new StatusPaneWidget(kStatusInitial[size_t(i)], &bar);
        pane->setObjectName(QStringLiteral("StatusPane%1").arg(kStatusIds[size_t(i)]));
        m_panes[size_t(i)] = pane;
        // The summary pane is a normal widget with stretch 1, so it takes the spare width on the
        // left. The others are permanent widgets on the right, in loop order.
        if (i == api::ShellFrame::StatusSummary)
            bar.addWidget(pane, 1);
        else
            bar.addPermanentWidget(pane);
    }
    // The two channel icons and the recording pane are fixed at 24 pixels once all panes exist.
    m_panes[api::ShellFrame::StatusLeftIcon]->setPaneWidth(24);
    m_panes[api::ShellFrame::StatusRightIcon]->setPaneWidth(24);
    m_panes[api::ShellFrame::StatusRecording]->setPaneWidth(24);
}

void StatusBarPanes::setText(int pane, const QString& text)
{
    if (isPane(pane))
        m_panes[size_t(pane)]->setText(text);
}

QString StatusBarPanes::text(int pane) const
{
    // An out-of-range pane reads as an empty text, and width() gives 0.
    return isPane(pane) ? m_panes[size_t(pane)]->text() : QString();
}

int StatusBarPanes::width(int pane) const
{
    if (!isPane(pane))
        return 0;
    return m_panes[size_t(pane)]->paneWidth();
}

void StatusBarPanes::setWidth(int pane, int pixels)
{
    if (isPane(pane))
        m_panes[size_t(pane)]->setPaneWidth(pixels);
}

void StatusBarPanes::setIcon(int pane, const QIcon& icon)
{
    if (isPane(pane))
        m_panes[size_t(pane)]->setIcon(icon);
}

} // namespace shell
