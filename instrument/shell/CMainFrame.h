#pragma once

#include "instrument/shell/ShellDocument.h"
#include "instrument/shell/api/ShellFrame.h"

#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QMainWindow>
#include <QPointer>

#include <array>
#include <functional>

class QActionGroup;
class QDockWidget;
class QMenu;
class QTabWidget;
class QTimer;
class QToolBar;

namespace platform {
class AppSettings;
}

namespace shell {

class CFilterView;
class StatusPaneWidget;

// The instrument's main window: documents as tabs ("函数发生器", "数字存储示波器", "滤波器设计"),
// menu bar, five tool bars, six status-bar panes, three docking panes, looks, full screen, the routing
// of commands to the active view and the start of the designer from the launcher tab.
class CMainFrame : public QMainWindow, public ShellFrame
{
    Q_OBJECT
public:
    // Tool bars by resource number, in the order they are created.
    enum ToolBarId { StandardBar = 128, DisplayBar = 412, ZoomBar = 423, AutoBar = 32856, TrackingBar = 435 };

    // Reads the look and the layout from `settings`, which must outlive the frame.
    explicit CMainFrame(platform::AppSettings& settings, QWidget* parent = nullptr);
    ~CMainFrame() override;

    // Opens one document of each kind: generator, oscilloscope, launcher.
    void openInitialDocuments();
    // The ordinary open handling of a file (command line, "打开", recent files): the documents load
    // nothing, so the file is checked, listed among the recent files and offered to the views.
    bool openDocumentFile(const QString& path);

    QTabWidget* documentTabs() const { return m_tabs; }
    ShellDocument* documentAt(int tabIndex) const;
    QWidget* activeView() const { return m_activePage; }
    ShellDocument* activeDocument() const;
    // Makes the document of that kind the active one (not the launcher: that starts the designer).
    bool activateDocument(ShellDocument::Kind kind);

    // Where the designer program is looked for; empty (the default) is the instrument's own folder.
    // For tests, which put a stand-in program into a temporary folder.
    void setDesignerFolder(const QString& folder) { m_designerFolder = folder; }
    // Makes the view of a generator or oscilloscope document; the default is ViewFactory. Set before
    // openInitialDocuments(), for tests that put views of their own into the frame.
    using ViewMaker = std::function<QWidget*(ShellDocument::Kind kind, ShellFrame& frame, QWidget* parent)>;
    void setViewMaker(ViewMaker maker) { m_viewMaker = std::move(maker); }
    int designerTabActivations() const { return m_designerTabActivations; }

    int currentLook() const { return m_look; }
    QToolBar* toolBar(int id) const;
    QDockWidget* dock(Pane pane) const;
    // Gives commands new shortcuts (by command number) and keeps them in the settings.
    void applyShortcuts(const QHash<int, QKeySequence>& keys);
    // Carries out a command as if it had been chosen from the menu.
    void runCommand(int command);

    // ShellFrame
    void ShowGeneratorPanes() override;
    void ShowScopePanes() override;
    bool isFullScreenMode() const override { return m_fullScreen; }
    void setPaneContents(Pane pane, QWidget* contents) override;
    QWidget* paneContents(Pane pane) const override;
    void setStatusPaneText(int pane, const QString& text) override;
    QString statusPaneText(int pane) const override;
    // The fixed width of a status-bar pane in pixels, 0 when it follows its contents.
    int statusPaneWidth(int pane) const;
    void setStatusPaneWidth(int pane, int pixels) override;
    void setStatusPaneIcon(int pane, const QIcon& icon) override;
    QAction* commandAction(int command) const override;
    void updateCommandStates() override;
    QWidget* frameWindow() override { return this; }
    GeneratorLink* generatorLink() override;

signals:
    // The designer could not be started (system error number); the message box follows.
    void designerStartFailed(int error);
    void designerStarted();

protected:
    void closeEvent(QCloseEvent* event) override;
    QMenu* createPopupMenu() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Escape leaves full-screen mode, once the widget with the focus has let it pass.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void createActions();
    void createMenus();
    void createToolBars();
    void createStatusBar();
    void createDocks();
    void createTabs();
    QAction* addCommand(int id);
    QToolBar* makeToolBar(int id, const QString& name, const QList<int>& commands);

    void openDocument(ShellDocument::Kind kind);
    void onCommand(int id);
    void onCurrentTabChanged(int index);
    void activatePage(QWidget* page);
    void passOnActivation();
    void selectPage(QWidget* page);
    void startDesigner();
    void setLook(int look);
    void updateLookIcons();
    void toggleFullScreen();
    void toggleDock(QDockWidget* dock);
    void updateTitle();
    void updateDocumentMenus();
    void updateRecentFiles();
    void stepDocument(int step);

    void newDocument();
    void openFileDialog();
    void printActiveView();
    void showAbout();
    void showCustomize();
    void showWindowList();
    void fillDocumentListMenu(QMenu* menu);

    void loadShortcuts();
    void saveLayout();
    void restoreLayout();

    platform::AppSettings& m_settings;
    int m_look;
    QTabWidget* m_tabs = nullptr;
    QHash<QWidget*, ShellDocument*> m_documents;
    ViewMaker m_viewMaker;
    QPointer<QWidget> m_activePage;
    QPointer<QWidget> m_lastPage; // the last active page other than the launcher
    CFilterView* m_launcher = nullptr;
    bool m_switchingTabs = false;
    // Activations of the launcher tab let through: the one during start-up. Later ones start the designer.
    int m_designerTabActivations = 0;
    QString m_designerFolder;

    QHash<int, QAction*> m_actions;
    QList<int> m_commandOrder;
    QActionGroup* m_lookGroup = nullptr;
    QList<QAction*> m_recentActions;
    QMenu* m_scopeMenu = nullptr;
    QHash<int, QToolBar*> m_toolBars;
    QList<QToolBar*> m_toolBarOrder;
    std::array<StatusPaneWidget*, kStatusPaneCount> m_statusPanes{};
    QDockWidget* m_treeDock = nullptr;
    QDockWidget* m_scopeDock = nullptr;
    QDockWidget* m_generatorDock = nullptr;

    bool m_fullScreen = false;
    bool m_wasMaximized = false;
    QByteArray m_stateBeforeFullScreen;
    bool m_statusBarBeforeFullScreen = true;
    QTimer* m_updateTimer = nullptr;
};

} // namespace shell
