#pragma once

#include "instrument/api/ShellFrame.h"

#include <QObject>

class QDockWidget;
class QMainWindow;
class QToolBar;
class QWidget;

namespace shell {

// The main window's docking panes: "波形处理" (1059), the oscilloscope's "属性设置" (1058) and "测量" as
// tabs of one dock, the generator's "属性设置" (1008) on its own, all on the right, hidden until a view
// asks for its set. The generator's set is its pane; the oscilloscope's set is the tree, settings and
// measurement panes with the "示波器自动按钮" tool bar. The docks belong to the window; their object
// names key the saved window layout, so a layout saved before a dock existed still loads (the new
// dock keeps its place among the tabs).
class PaneManager : public QObject
{
    Q_OBJECT
public:
    // Creates the docks in `window`; `scopeToolBar` is shown and hidden with the oscilloscope's panes.
    PaneManager(QMainWindow& window, QToolBar& scopeToolBar);

    QDockWidget* dock(api::ShellFrame::Pane pane) const;
    bool isShown(api::ShellFrame::Pane pane) const;
    // Shows the pane if hidden, hides it if shown.
    void toggle(api::ShellFrame::Pane pane);
    void hideAll();

    // Hides the tree, oscilloscope settings and measurement panes and the oscilloscope's tool bar,
    // shows the generator pane.
    void showGeneratorPanes();
    // Hides the generator pane, shows the tree, settings and measurement panes and the tool bar.
    void showScopePanes();

    // The pane takes `contents` and deletes what it held before.
    void setContents(api::ShellFrame::Pane pane, QWidget* contents);
    QWidget* contents(api::ShellFrame::Pane pane) const;

signals:
    // A pane was shown or hidden.
    void visibilityChanged();

private:
    QDockWidget* makeDock(QMainWindow& window, const QString& caption, const QString& name);

    QToolBar& m_scopeToolBar;
    QDockWidget* m_treeDock = nullptr;
    QDockWidget* m_scopeDock = nullptr;
    QDockWidget* m_generatorDock = nullptr;
    QDockWidget* m_measureDock = nullptr;
};

} // namespace shell
