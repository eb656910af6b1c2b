#pragma once

#include "instrument/api/ShellFrame.h"
#include "instrument/shell/CommandBars.h"
#include "instrument/shell/DocumentManager.h"
#include "instrument/shell/ShellDocument.h"

#include <QHash>
#include <QKeySequence>
#include <QMainWindow>

#include <memory>

class QDockWidget;
class QMenu;
class QTabWidget;
class QTimer;
class QToolBar;

namespace platform {
class AppSettings;
}

namespace shell {

class PaneManager;
class StatusBarPanes;

// The instrument's main window. It owns and wires its parts: the commands with the menu bar and the
// five tool bars (CommandBars), the documents as tabs with the start of the designer from the launcher
// tab (DocumentManager), the three docking panes (PaneManager) and the six status-bar panes
// (StatusBarPanes). It carries out the frame's own commands (looks, full screen, pane toggles, files,
// dialogs), hands the others to the active view (ViewCommandRouter) and keeps the layout in the settings.
class CMainFrame : public QMainWindow, public api::ShellFrame
{
    Q_OBJECT
public:
    // Tool bars by resource number, in the order they are created.
    using ToolBarId = CommandBars::ToolBarId;
    using enum CommandBars::ToolBarId;

    // Reads the look and the layout from `settings`, which must outlive the frame.
    explicit CMainFrame(platform::AppSettings& settings, QWidget* parent = nullptr);
    ~CMainFrame() override;

    // Opens one document of each kind: generator, oscilloscope, launcher.
    void openInitialDocuments();
    // Opens a file or folder named on the command line, chosen with "打开" or from the recent files, or
    // dropped on the window: a recording (WAV, or a text or hex recording's folder or one of its files)
    // in the oscilloscope's record view, a BMP or PNG image in its place, a filter file (.fdd) in the
    // analysis pane's filter library. What cannot be opened is refused with a message box that says
    // why. Only what opened enters the recent files (a recording once it has loaded); a refused path
    // leaves them. False when refused; true when opened or being loaded.
    bool openDocumentFile(const QString& path);

    QTabWidget* documentTabs() const { return m_documents->tabs(); }
    ShellDocument* documentAt(int tabIndex) const { return m_documents->documentAt(tabIndex); }
    QWidget* activeView() const { return m_documents->activeView(); }
    ShellDocument* activeDocument() const { return m_documents->activeDocument(); }
    // Makes the document of that kind the active one (not the launcher: that starts the designer).
    bool activateDocument(ShellDocument::Kind kind) { return m_documents->activateDocument(kind); }

    // Where the designer program is looked for; empty (the default) is the instrument's own folder.
    // For tests, which put a stand-in program into a temporary folder.
    void setDesignerFolder(const QString& folder) { m_documents->setDesignerFolder(folder); }
    // Makes the view of a generator or oscilloscope document; the default is ViewFactory. Set before
    // openInitialDocuments(), for tests that put views of their own into the frame.
    using ViewMaker = DocumentManager::ViewMaker;
    void setViewMaker(ViewMaker maker) { m_documents->setViewMaker(std::move(maker)); }
    // The command line's values for the views (the USB module's port, the hand-over names); set
    // before openInitialDocuments().
    void setViewSettings(const ViewFactory::Settings& settings) { m_documents->setViewSettings(settings); }
    int designerTabActivations() const { return m_documents->designerTabActivations(); }

    int currentLook() const { return m_look; }
    QToolBar* toolBar(int id) const { return m_commands->toolBar(id); }
    QDockWidget* dock(Pane pane) const;
    // Gives commands new shortcuts (by command number) and keeps them in the settings.
    void applyShortcuts(const QHash<int, QKeySequence>& keys) { m_commands->applyShortcuts(keys); }
    // Carries out a command as if it had been chosen from the menu.
    void runCommand(int command) { m_commands->run(command); }

    // api::ShellFrame
    void ShowGeneratorPanes() override;
    void ShowScopePanes() override;
    bool isFullScreenMode() const override { return m_fullScreen; }
    void setPaneContents(Pane pane, QWidget* contents) override;
    QWidget* paneContents(Pane pane) const override;
    void setStatusPaneText(int pane, const QString& text) override;
    QString statusPaneText(int pane) const override;
    // The width asked for a status-bar pane in pixels, 0 when it follows its contents.
    int statusPaneWidth(int pane) const;
    void setStatusPaneWidth(int pane, int pixels) override;
    void setStatusPaneIcon(int pane, const QIcon& icon) override;
    QAction* commandAction(int command) const override { return m_commands->action(command); }
    void updateCommandStates() override;
    QWidget* frameWindow() override { return this; }
    api::GeneratorLink* generatorLink() override { return m_documents->generatorLink(); }

signals:
    // The designer could not be started (system error number); the message box follows.
    void designerStartFailed(int error);
    void designerStarted();

protected:
    void closeEvent(QCloseEvent* event) override;
    // Files dropped on the window are opened as with "打开".
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    QMenu* createPopupMenu() override;
    // Escape leaves full-screen mode, once the widget with the focus has let it pass.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void onCommand(int id);
    void setLook(int look);
    void updateLookIcons();
    void toggleFullScreen();
    void openFileDialog();
    void rememberFile(const QString& absolutePath);
    bool refuseFile(const QString& path, const QString& absolutePath, const QString& reason);

    void saveLayout();
    void restoreLayout();

    platform::AppSettings& m_settings;
    int m_look;
    std::unique_ptr<CommandBars> m_commands;
    std::unique_ptr<DocumentManager> m_documents;
    std::unique_ptr<StatusBarPanes> m_statusPanes;
    std::unique_ptr<PaneManager> m_panes;

    bool m_fullScreen = false;
    bool m_wasMaximized = false;
    QByteArray m_stateBeforeFullScreen;
    bool m_statusBarBeforeFullScreen = true;
    QTimer* m_updateTimer = nullptr;
};

} // namespace shell
