#pragma once

// The main frame as far as the oscilloscope view uses it: status panes, pane switching and
// command states, recorded for the tests.
#include "instrument/api/ShellFrame.h"

#include <QIcon>
#include <QString>
#include <QWidget>

namespace fake {

// The frame as far as the view uses it: status panes and command states.
class FakeFrame : public api::ShellFrame
{
public:
    void ShowGeneratorPanes() override {}
    void ShowScopePanes() override { ++scopePanesShown; }
    bool isFullScreenMode() const override { return false; }
    void setPaneContents(Pane, QWidget*) override {}
    QWidget* paneContents(Pane) const override { return nullptr; }
    void setStatusPaneText(int pane, const QString& text) override { texts[pane] = text; }
    QString statusPaneText(int pane) const override { return texts[pane]; }
    void setStatusPaneWidth(int pane, int pixels) override { widths[pane] = pixels; }
    void setStatusPaneIcon(int pane, const QIcon& icon) override { hasIcon[pane] = !icon.isNull(); }
    QAction* commandAction(int) const override { return nullptr; }
    void updateCommandStates() override { ++commandStateUpdates; }
    QWidget* frameWindow() override { return &window; }

    QWidget window;
    QString texts[kStatusPaneCount];
    int widths[kStatusPaneCount] = {};
    bool hasIcon[kStatusPaneCount] = {};
    int scopePanesShown = 0;
    int commandStateUpdates = 0;
};

} // namespace fake
