#pragma once

#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QObject>

#include <initializer_list>

class QAction;
class QActionGroup;
class QIcon;
class QMainWindow;
class QMenu;
class QToolBar;

namespace platform {
class AppSettings;
}

namespace shell {

class ShellDocument;

// The instrument's commands as actions (one per number of CommandCatalog, with the four recent files),
// the menu bar and the five tool bars that offer them, and the shortcuts the user gave them in the
// customise dialog, kept in the settings. Actions, menus and tool bars belong to the window; carrying a
// command out is left to whoever listens to commandTriggered().
class CommandBars : public QObject
{
    Q_OBJECT
public:
    // Tool bars by resource number, in the order they are created.
    enum ToolBarId { StandardBar = 128, DisplayBar = 412, ZoomBar = 423, AutoBar = 32856, TrackingBar = 435 };

    // Makes the actions; the look `look` carries the check mark. `settings` must outlive this.
    CommandBars(QMainWindow& window, platform::AppSettings& settings, int look);

    // The menu bar: "文件", "示波器", "视图", "工具", "窗口", "帮助".
    void createMenus();
    // The five tool bars, in the row from the left: 128, 435, 423, 412, 32856.
    void createToolBars();

    // Null for an unknown number.
    QAction* action(int command) const;
    // Every command number, in catalogue order.
    const QList<int>& commands() const { return m_commandOrder; }
    // Carries out a command as a click would: a checkable action changes its state first.
    void run(int command);

    QToolBar* toolBar(int id) const;
    const QList<QToolBar*>& toolBars() const { return m_toolBarOrder; }
    // The menu items of the active document's kind: the "示波器" menu and the pane toggles.
    void showMenusFor(const ShellDocument* activeDocument);
    // The check mark among the looks.
    void checkLook(int look);
    // The drop-down arrow of the tool bars' customisation buttons (it follows the look's text colour).
    void setCustomizeIcon(const QIcon& icon);

    // Rereads the recent-file list from the settings into the "文件" menu.
    void updateRecentFiles();
    // Shortcuts kept in the settings, over the standard keys.
    void loadShortcuts();
    // Gives commands new shortcuts (by command number) and keeps the changes from the standard keys
    // in the settings.
    void applyShortcuts(const QHash<int, QKeySequence>& keys);
    // "&Customize...": the tool bars and the shortcuts, the window as parent.
    void customize();

signals:
    void commandTriggered(int command);
    void recentFileChosen(const QString& path);
    // The "窗口" menu is being filled: `menu` wants the list of documents.
    void documentListRequested(QMenu* menu);
    // A menu is about to open or the "窗口的显示" tool bar was shown or hidden: the commands' states
    // should be brought up to date.
    void statesNeeded();

private:
    QAction* addCommand(int id);
    QToolBar* makeToolBar(int id, const QString& name, const QList<int>& commands);
    void addItems(QMenu* menu, std::initializer_list<int> ids) const;

    QMainWindow& m_window;
    platform::AppSettings& m_settings;
    QHash<int, QAction*> m_actions;
    QList<int> m_commandOrder;
    QActionGroup* m_lookGroup = nullptr;
    QList<QAction*> m_recentActions;
    QMenu* m_scopeMenu = nullptr;
    QHash<int, QToolBar*> m_toolBars;
    QList<QToolBar*> m_toolBarOrder;
};

} // namespace shell
