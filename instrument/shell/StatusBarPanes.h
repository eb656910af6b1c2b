#pragma once

#include "instrument/api/ShellFrame.h"

#include <QString>

#include <array>

class QIcon;
class QStatusBar;

namespace shell {

class StatusPaneWidget;

// The six panes of the main window's status bar (api::ShellFrame::StatusPane, left to right, indicators 108,
// 104, 106, 105, 107, 109). The summary pane stretches; the two channel icons and the recording
// animation are 24 pixels wide. A text too long for its pane is cut short with "…" and shown whole
// as the pane's tool tip. The panes belong to the status bar; a pane number out of range is ignored.
class StatusBarPanes
{
public:
    explicit StatusBarPanes(QStatusBar& bar);

    void setText(int pane, const QString& text);
    QString text(int pane) const;
    // The width asked for a pane in pixels, 0 when it follows its contents; a narrow window may give
    // it less.
    int width(int pane) const;
    void setWidth(int pane, int pixels);
    void setIcon(int pane, const QIcon& icon);

private:
    static bool isPane(int pane) { return pane >= 0 && pane < api::ShellFrame::kStatusPaneCount; }

    std::array<StatusPaneWidget*, api::ShellFrame::kStatusPaneCount> m_panes{};
};

} // namespace shell
