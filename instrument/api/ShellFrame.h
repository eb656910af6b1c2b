#pragma once

#include <QString>

class QAction;
class QIcon;
class QWidget;

namespace api {

class GeneratorLink;

// What the instrument's main window offers to the views and panes. Views get a reference when they
// are made (ViewFactory) and keep it for their lifetime; the frame outlives them.
class ShellFrame
{
public:
    // The docking panes. AnalysisTree ("波形处理"), ScopeSettings ("属性设置") and Measurements ("测量")
    // are tabs of one dock; GeneratorSettings ("属性设置") stands on its own.
    enum class Pane { AnalysisTree, ScopeSettings, GeneratorSettings, Measurements };

    // The six status-bar panes, left to right.
    enum StatusPane {
        StatusSummary = 0,   // acquisition summary (also where menu help appears)
        StatusLeftIcon = 1,  // KA1 on/off icon
        StatusLeftText = 2,  // "左通道"
        StatusRightIcon = 3, // CH2 on/off icon
        StatusRightText = 4, // "右通道"
        StatusRecording = 5, // recording animation
    };
    static constexpr int kStatusPaneCount = 6;

    virtual ~ShellFrame() = default;

    // Pane switching, called by the views when they are activated. Both do nothing in full-screen mode.
    // Generator: hides the tree, oscilloscope settings and measurement panes and the "示波器自动按钮"
    // tool bar, shows the generator pane. Scope: hides the generator pane, shows the tree, settings
    // and measurement panes and the "示波器自动按钮" tool bar.
    virtual void ShowGeneratorPanes() = 0;
    virtual void ShowScopePanes() = 0;
    virtual bool isFullScreenMode() const = 0;

    // Puts `contents` into a docking pane; the pane takes ownership and deletes what it held before.
    virtual void setPaneContents(Pane pane, QWidget* contents) = 0;
    virtual QWidget* paneContents(Pane pane) const = 0;

    // Status-bar panes (StatusPane). Width in pixels; 0 lets the pane size itself to its text.
    // A null icon removes the pane's icon.
    virtual void setStatusPaneText(int pane, const QString& text) = 0;
    virtual QString statusPaneText(int pane) const = 0;
    virtual void setStatusPaneWidth(int pane, int pixels) = 0;
    virtual void setStatusPaneIcon(int pane, const QIcon& icon) = 0;

    // The frame's action of a command (text, icon, shortcut, state), for the views' context menus;
    // triggering it goes through the usual routing. Null for an unknown number.
    virtual QAction* commandAction(int command) const = 0;
    // Asks the active view again for the states of the commands (after it changed a mode by itself).
    virtual void updateCommandStates() = 0;

    // The main window, as parent of message boxes and dialogs.
    virtual QWidget* frameWindow() = 0;

    // The generator view's side of demonstration mode; null while there is no generator view that
    // offers it.
    virtual GeneratorLink* generatorLink() { return nullptr; }
};

} // namespace api
