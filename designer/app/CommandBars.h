#pragma once

#include "designer/app/DesignModel.h"

#include <QHash>
#include <QList>
#include <QObject>

#include <initializer_list>

class QAction;
class QActionGroup;
class QMainWindow;
class QMenu;
class QToolBar;

namespace designer {

// The designer's command table: one action per command number (CommandIds.h, the plot commands and
// the looks 215–218) with its text, icon, status tip and shortcut, the four recent files, the menu
// bar and the five tool bars that offer them, and the commands' enabled and checked states.
// Actions, menus and tool bars belong to the window; carrying a command out is left to whoever
// listens to commandTriggered().
class CommandBars : public QObject
{
    Q_OBJECT

public:
    // Tool bars by resource number, in the order they are created.
    enum ToolBarId { StandardBar = 128, DesignBar = 322, WindowBar = 331, ZoomBar = 336, TrackingBar = 337 };

    // What the commands' states follow.
    struct States {
        DesignModel::Current current = DesignModel::Current::None;
        unsigned openViews = 0;     // ViewKindInfo::openBit of every open view
        bool trackingOn = false;    // in the active view's plot
        bool selectionOn = false;   // in the active view's plot
        bool parameterPane = false; // the floating parameter pane is shown
    };

    // Makes the actions, owned by `window`, which must outlive this.
    explicit CommandBars(QMainWindow& window);

    // The menu bar: "文件(&F)", "视图(&V)", "滤波器", "工具(&T)", "窗口(&W)", "帮助(&H)".
    void createMenus();
    // The five tool bars, in one row from the left: 128, 322, 331, 336, 337.
    void createToolBars();

    // Null for an unknown number.
    QAction* action(int command) const;
    // A top-level menu by its text, e.g. "工具(&T)"; null when there is none.
    QMenu* menu(const QString& title) const;
    QToolBar* toolBar(int id) const;
    // Zoom and move commands, which act on the active view's plot.
    static bool isZoomOrMoveCommand(int command);

    // Without views the menu bar is the plain one: "保存", "图", "浮动显示", "工具" and "窗口" appear
    // only while a view is open.
    void showViewMenus(bool viewsOpen);
    void updateStates(const States& states);
    // The check mark among the looks.
    void checkLook(int look);
    // The "文件" menu's list of recent files.
    void updateRecentFiles(const QStringList& files);

signals:
    void commandTriggered(int command);
    // A recent file was chosen: its index in the list of updateRecentFiles.
    void recentFileChosen(int index);
    // The "窗口(&W)" menu is about to open and wants the list of child windows.
    void windowListRequested(QMenu* menu);

private:
    QAction* addCommand(int command, const QString& text, const QString& icon = QString());
    void addItems(QMenu* menu, std::initializer_list<int> commands) const;

    QMainWindow& m_window;
    QHash<int, QAction*> m_actions;
    QHash<int, QToolBar*> m_toolBars;
    QList<QAction*> m_recentActions;
    QAction* m_recentSeparator = nullptr;
    QAction* m_saveMenuItem = nullptr;
    QActionGroup* m_lookGroup = nullptr;
    QMenu* m_fileMenu = nullptr;
    QMenu* m_viewMenu = nullptr;
    QMenu* m_graphMenu = nullptr;
    QMenu* m_filterMenu = nullptr;
    QMenu* m_toolsMenu = nullptr;
    QMenu* m_windowMenu = nullptr;
    QMenu* m_helpMenu = nullptr;
};

} // namespace designer
