/*
 * Builds the window's four docking panes once, arranges them on the right and hides them. Views
 * then switch between the generator set and the oscilloscope set through showGeneratorPanes() and
 * showScopePanes(). dock() maps a Pane to its dock, and the other methods go through it. Every
 * dock's visibility change is passed on as the single signal visibilityChanged().
 */
#include "instrument/shell/PaneManager.h"

#include <QDockWidget>
#include <QMainWindow>
#include <QToolBar>

namespace shell {

PaneManager::PaneManager(QMainWindow& window, QToolBar& scopeToolBar) : m_scopeToolBar(scopeToolBar)
{
    // The object names are what saveState/restoreState match the docks by, so changing them loses
    // saved layouts.
    m_treeDock = makeDock(window, QStringLiteral("波形处理"), QStringLiteral("Pane1059"));
    m_scopeDock = makeDock(window, QStringLiteral("属性设置"), QStringLiteral("Pane1058"));
    m_generatorDock = makeDock(window, QStringLiteral("属性设置"), QStringLiteral("Pane1008"));
    m_measureDock = makeDock(window, QStringLiteral("测量"), QStringLiteral("PaneMeasurements"));
    window.addDockWidget(Qt::RightDockWidgetArea, m_treeDock);
    // Tabifying chains the tree, oscilloscope settings and measurement docks into one tabbed area.
    // raise() puts the settings tab in front.
    window.tabifyDockWidget(m_treeDock, m_scopeDock);
    window.tabifyDockWidget(m_scopeDock, m_measureDock);
    m_scopeDock->raise();
    window.addDockWidget(Qt::RightDockWidgetArea, m_generatorDock);
    // Both right-hand groups ask for a width of 280 pixels.
    window.resizeDocks({m_treeDock, m_generatorDock}, {280, 280}, Qt::Horizontal);
    // Every pane starts hidden until a view asks for its set.
    m_treeDock->hide();
    m_scopeDock->hide();
    m_generatorDock->hide();
    m_measureDock->hide();
}

QDockWidget* PaneManager::makeDock(QMainWindow& window, const QString& caption, const QString& name)
{
    auto* dock = new QDockWidget(caption, &window);
    dock->setObjectName(name);
    dock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    dock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                      QDockWidget::DockWidgetFloatable);
    // An empty 200×200 minimum widget gives a dock a usable size before setContents() supplies
    // real contents.
    auto* empty = new QWidget(dock);
    empty->setMinimumSize(200, 200);
    dock->setWidget(empty);
    connect(dock, &QDockWidget::visibilityChanged, this, &PaneManager::visibilityChanged);
    return dock;
}

QDockWidget* PaneManager::dock(api::ShellFrame::Pane pane) const
{
    switch (pane) {
    case api::ShellFrame::Pane::AnalysisTree:
        return m_treeDock;
    case api::ShellFrame::Pane::ScopeSettings:
        return m_scopeDock;
    case api::ShellFrame::Pane::GeneratorSettings:
        return m_generatorDock;
    case api::ShellFrame::Pane::Measurements:
        return m_measureDock;
    }
    // Reached only for a value that is not one of the four panes.
    return nullptr;
}

bool PaneManager::isShown(api::ShellFrame::Pane pane) const
{
    return !dock(pane)->isHidden();
}

void PaneManager::toggle(api::ShellFrame::Pane pane)
{
    QDockWidget* target = dock(pane);
    if (target->isHidden()) {
        target->show();
        // raise() brings a pane that shares a tabbed area to the front.
        target->raise();
    } else {
        target->hide();
    }
}

void PaneManager::hideAll()
{
    for (QDockWidget* target : {m_treeDock, m_scopeDock, m_generatorDock, m_measureDock})
        target->hide();
}

void PaneManager::showGeneratorPanes()
{
    // Qt's panes have no auto-hide mode to leave: hiding is all there is to do.
    m_treeDock->hide();
    m_scopeDock->hide();
    m_measureDock->hide();
    // The oscilloscope's tool bar goes away with its panes, because the generator has no use for
    // it.
    m_scopeToolBar.hide();
    m_generatorDock->show();
}

void PaneManager::showScopePanes()
{
    m_generatorDock->hide();
    // The generator pane is hidden before the oscilloscope's set is shown.
    m_treeDock->show();
    m_scopeDock->show();
    m_measureDock->show();
    m_scopeToolBar.show();
}

void PaneManager::setContents(api::ShellFrame::Pane pane, QWidget* contents)
{
    QDockWidget* target = dock(pane);
    QWidget* old = target->widget();
    target->setWidget(contents);
    // The old contents are deleted when control returns to the event loop, not at once. Setting
    // the same widget again keeps it.
    if (old && old != contents)
        old->deleteLater();
}

QWidget* PaneManager::contents(api::ShellFrame::Pane pane) const
{
    return dock(pane)->widget();
}

} // namespace shell
