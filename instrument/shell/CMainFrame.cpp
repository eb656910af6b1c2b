/*
 * Builds and runs the application's main window. It creates the command bars, the document
 * manager, the status panes and the pane manager in that order, then restores the saved layout.
 * Commands arrive as ids: view commands go to the active view through ViewCommandRouter, look ids
 * restyle the application, and the rest go to the document manager, the panes or dialogs. Check
 * marks are refreshed after each command, on manager signals and on a timer. Files come from the
 * dialog, the recent list or drops, and each success or refusal updates the recent files kept in
 * the settings.
 */
#include "instrument/shell/CMainFrame.h"

#include "instrument/api/CommandIds.h"
#include "instrument/shell/FrameDialogs.h"
#include "instrument/shell/LookScheme.h"
#include "instrument/shell/PaneManager.h"
#include "instrument/shell/StatusBarPanes.h"
#include "instrument/shell/ViewCommandRouter.h"

#include "platform/core/AppSettings.h"
#include "platform/core/GuideWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

namespace shell {

namespace {

// Settings keys for the window geometry, the dock and tool bar state and the status bar's
// visibility; saveLayout writes them and restoreLayout reads them.
const QString kGeometryKey = QStringLiteral("MainFrame/Geometry");
const QString kStateKey = QStringLiteral("MainFrame/State");
const QString kStatusBarKey = QStringLiteral("MainFrame/StatusBar");
// Layout version of saveState(): a new version drops layouts saved by older builds.
constexpr int kStateVersion = 1;

// The local files and folders a drag carries; empty when it carries anything else.
QStringList droppedPaths(const QMimeData* mime)
{
    QStringList paths;
    if (!mime || !mime->hasUrls())
        return paths;
    for (const QUrl& url : mime->urls()) {
        // A single non-local URL rejects the whole drag, so a drop never opens part of a mixed
        // selection.
        if (!url.isLocalFile())
            return {};
        paths << url.toLocalFile();
    }
    return paths;
}

} // namespace

CMainFrame::CMainFrame(platform::AppSettings& settings, QWidget* parent)
    : QMainWindow(parent), m_settings(settings), m_look(settings.applicationLook())
{
    setObjectName(QStringLiteral("MainFrame"));
    setWindowIcon(QIcon(QStringLiteral(":/instrument/icons/ka1.png")));
    // The stored look is applied without being written back.
    LookScheme::apply(m_look);

    // The command bars come first: the connections below, the pane manager's tool bar and
    // updateLookIcons all use them.
    m_commands = std::make_unique<CommandBars>(*this, settings, m_look);
    connect(m_commands.get(), &CommandBars::commandTriggered, this, &CMainFrame::onCommand);
    connect(m_commands.get(), &CommandBars::recentFileChosen, this, &CMainFrame::openDocumentFile);
    connect(m_commands.get(), &CommandBars::statesNeeded, this, &CMainFrame::updateCommandStates);

    // The frame is passed as both arguments of the document manager; when the active document
    // changes, the command bars show the menus for it.
    m_documents = std::make_unique<DocumentManager>(*this, *this);
    connect(m_documents.get(), &DocumentManager::activeDocumentChanged, this,
            [this] { m_commands->showMenusFor(m_documents->activeDocument()); });
    connect(m_documents.get(), &DocumentManager::viewActivated, this, &CMainFrame::updateCommandStates);
    connect(m_documents.get(), &DocumentManager::designerStarted, this, &CMainFrame::designerStarted);
    connect(m_documents.get(), &DocumentManager::designerStartFailed, this, &CMainFrame::designerStartFailed);
    connect(m_commands.get(), &CommandBars::documentListRequested, m_documents.get(),
            &DocumentManager::fillDocumentListMenu);

    // Menus and tool bars must exist before the pane manager, which is handed the AutoBar tool
    // bar, and before restoreLayout, whose restored state applies only to bars and docks already
    // created.
    m_commands->createMenus();
    m_commands->createToolBars();
    m_statusPanes = std::make_unique<StatusBarPanes>(*statusBar());
    m_panes = std::make_unique<PaneManager>(*this, *m_commands->toolBar(AutoBar));
    connect(m_panes.get(), &PaneManager::visibilityChanged, this, &CMainFrame::updateCommandStates);

    setAcceptDrops(true);
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks |
                   QMainWindow::AllowNestedDocks);
    updateLookIcons();
    m_commands->loadShortcuts();
    restoreLayout();
    m_documents->updateTitle();
    m_commands->updateRecentFiles();

    // Command states follow the views without their telling us, like idle-time updates.
    m_updateTimer = new QTimer(this);
    // At 250 ms, the states of every command and pane toggle are recomputed four times a second,
    // whether or not anything changed.
    m_updateTimer->setInterval(250);
    connect(m_updateTimer, &QTimer::timeout, this, &CMainFrame::updateCommandStates);
    m_updateTimer->start();
}

CMainFrame::~CMainFrame()
{
    // The views go first, while the frame they refer to is still whole.
    m_updateTimer->stop();
    // Closing the window during destruction makes the docks and tool bars report their visibility:
    // nothing of this frame may hear it any more.
    const QObject* receivers[] = {this, m_commands.get(), m_documents.get(), m_panes.get()};
    // findChildren searches recursively, so docks, tool bars and the widgets inside them are all
    // cut off, not only direct children.
    const auto children = findChildren<QObject*>();
    for (QObject* child : children) {
        for (const QObject* receiver : receivers)
            QObject::disconnect(child, nullptr, receiver, nullptr);
    }
    // Documents close only after the timer has stopped and the signals are cut, so no
    // command-state update runs against a half-closed view.
    m_documents->closeAll();
}

void CMainFrame::openInitialDocuments()
{
    m_documents->openInitialDocuments();
}

// ---------------------------------------------------------------------------------------------
// Commands

void CMainFrame::onCommand(int id)
{
    // View commands go to the active view first; printing falls back to the document manager when
    // the router reports the command unhandled.
    if (ViewCommandRouter::isViewCommand(id)) {
        if (!ViewCommandRouter::route(m_documents->activeView(), id) && id == api::cmd::FilePrint)
            m_documents->printActiveView();
        updateCommandStates();
        return;
    }
    // Look commands form a contiguous id range from LookFirst to LookLast, and the id itself is
    // the look passed to setLook.
    if (id >= api::cmd::LookFirst && id <= api::cmd::LookLast) {
        setLook(id);
        return;
    }
    // Each remaining command ends in updateCommandStates, so the check marks of panes, bars and
    // full screen follow at once rather than waiting for the timer; unknown ids only refresh.
    switch (id) {
    case api::cmd::FileNew:
        m_documents->newDocument();
        break;
    case api::cmd::FileOpen:
        openFileDialog();
        break;
    case api::cmd::Guide:
        platform::GuideWindow::open(this, QStringLiteral("KA1 使用说明"), QStringLiteral("ka1.md"));
        break;
    case api::cmd::About:
        FrameDialogs::showAbout(this);
        break;
    case api::cmd::Exit:
        close();
        break;
    case api::cmd::Customize:
        m_commands->customize();
        break;
    case api::cmd::WindowList:
        m_documents->showWindowList();
        break;
    case api::cmd::NextWindow:
        m_documents->stepDocument(1);
        break;
    case api::cmd::PreviousWindow:
        m_documents->stepDocument(-1);
        break;
    case api::cmd::StatusBar:
        statusBar()->setVisible(!statusBar()->isVisible());
        break;
    case api::cmd::FullScreen:
        toggleFullScreen();
        break;
    case api::cmd::ScopeSettingsPane:
        m_panes->toggle(Pane::ScopeSettings);
        break;
    case api::cmd::AnalysisTreePane:
        m_panes->toggle(Pane::AnalysisTree);
        break;
    case api::cmd::MeasurePane:
        m_panes->toggle(Pane::Measurements);
        break;
    case api::cmd::GeneratorSettingsPane:
        m_panes->toggle(Pane::GeneratorSettings);
        break;
    case api::cmd::DisplayToolBar: {
        QToolBar* bar = toolBar(DisplayBar);
        bar->setVisible(!bar->isVisible());
        break;
    }
    default:
        break;
    }
    updateCommandStates();
}

void CMainFrame::updateCommandStates()
{
    // Each command's state is first taken from the router for the active view; the frame then
    // overrides the check marks of the toggles it owns.
    QWidget* view = m_documents->activeView();
    for (int id : m_commands->commands())
        ViewCommandRouter::updateState(view, id, *m_commands->action(id));
    m_commands->action(api::cmd::FullScreen)->setChecked(m_fullScreen);
    // isHidden rather than isVisible, so the check mark follows the bar's own setting even while
    // the frame itself is hidden or minimized.
    m_commands->action(api::cmd::StatusBar)->setChecked(!statusBar()->isHidden());
    m_commands->action(api::cmd::ScopeSettingsPane)->setChecked(m_panes->isShown(Pane::ScopeSettings));
    m_commands->action(api::cmd::AnalysisTreePane)->setChecked(m_panes->isShown(Pane::AnalysisTree));
    m_commands->action(api::cmd::MeasurePane)->setChecked(m_panes->isShown(Pane::Measurements));
    m_commands->action(api::cmd::GeneratorSettingsPane)
        ->setChecked(m_panes->isShown(Pane::GeneratorSettings));
    m_commands->action(api::cmd::DisplayToolBar)->setChecked(!toolBar(DisplayBar)->isHidden());
    m_commands->checkLook(m_look);
}

// ---------------------------------------------------------------------------------------------
// Looks and full screen

void CMainFrame::setLook(int look)
{
    if (!LookScheme::isLook(look))
        return;
    // The wait cursor covers restyling the application and writing the settings;
    // restoreOverrideCursor removes it once the look is stored.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_look = look;
    LookScheme::apply(look);
    updateLookIcons();
    update();
    m_settings.setApplicationLook(look);
    m_settings.sync();
    QApplication::restoreOverrideCursor();
    updateCommandStates();
}

// The small drop-down arrows take the text colour of the look, so they stay visible on dark bars.
void CMainFrame::updateLookIcons()
{
    // The ink is read from the palette LookScheme::apply has just set, so the look must be applied
    // before this runs, as both the constructor and setLook do.
    const QColor ink = QApplication::palette().color(QPalette::WindowText);
    m_commands->setCustomizeIcon(LookScheme::dropDownIcon(ink, true));
    m_documents->setListButtonIcon(LookScheme::dropDownIcon(ink, false));
}

// Full-screen mode is left with Escape as well, but only when the key reaches the frame: a property
// field, a list or a dialog that takes Escape (to revert an edit or close a list) gets it first.
void CMainFrame::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && m_fullScreen) {
        toggleFullScreen();
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void CMainFrame::toggleFullScreen()
{
    if (!m_fullScreen) {
        // The dock and tool bar layout, the status bar's visibility and the maximized state are
        // captured before anything is hidden, because leaving full screen restores exactly this
        // snapshot.
        m_stateBeforeFullScreen = saveState(kStateVersion);
        m_statusBarBeforeFullScreen = !statusBar()->isHidden();
        m_wasMaximized = isMaximized();
        // While m_fullScreen is true, ShowGeneratorPanes and ShowScopePanes do nothing, so the
        // hidden panes stay hidden until full screen ends.
        m_fullScreen = true;
        for (QToolBar* bar : m_commands->toolBars())
            bar->hide();
        m_panes->hideAll();
        statusBar()->hide();
        showFullScreen();
    } else {
        m_fullScreen = false;
        // The window state comes back first, then the saved dock and tool bar layout, then the
        // status bar, which saveState does not record.
        if (m_wasMaximized)
            showMaximized();
        else
            showNormal();
        restoreState(m_stateBeforeFullScreen, kStateVersion);
        statusBar()->setVisible(m_statusBarBeforeFullScreen);
    }
    updateCommandStates();
}

// ---------------------------------------------------------------------------------------------
// Panes and status bar

void CMainFrame::ShowGeneratorPanes()
{
    // In full screen the request is ignored, so no pane reappears over the full-screen view.
    if (m_fullScreen)
        return;
    m_panes->showGeneratorPanes();
    updateCommandStates();
}

void CMainFrame::ShowScopePanes()
{
    if (m_fullScreen)
        return;
    m_panes->showScopePanes();
    updateCommandStates();
}

QDockWidget* CMainFrame::dock(Pane pane) const
{
    return m_panes->dock(pane);
}

void CMainFrame::setPaneContents(Pane pane, QWidget* contents)
{
    m_panes->setContents(pane, contents);
}

QWidget* CMainFrame::paneContents(Pane pane) const
{
    return m_panes->contents(pane);
}

void CMainFrame::setStatusPaneText(int pane, const QString& text)
{
    m_statusPanes->setText(pane, text);
}

QString CMainFrame::statusPaneText(int pane) const
{
    return m_statusPanes->text(pane);
}

int CMainFrame::statusPaneWidth(int pane) const
{
    return m_statusPanes->width(pane);
}

void CMainFrame::setStatusPaneWidth(int pane, int pixels)
{
    m_statusPanes->setWidth(pane, pixels);
}

void CMainFrame::setStatusPaneIcon(int pane, const QIcon& icon)
{
    m_statusPanes->setIcon(pane, icon);
}

// ---------------------------------------------------------------------------------------------
// Files

bool CMainFrame::openDocumentFile(const QString& path)
{
    // Existence and readability are checked before any document is offered the file, so each of
    // these refusals gives its own reason.
    const QFileInfo info(path);
    const QString absolute = info.absoluteFilePath();
    if (!info.exists())
        return refuseFile(path, absolute, QStringLiteral("文件不存在。"));
    if (!info.isReadable())
        return refuseFile(path, absolute, QStringLiteral("没有读取它的权限。"));
    // A recording's load reports its end later; the frame may be gone by then only with its views.
    QPointer<CMainFrame> self(this);
    const api::FileOpenResult result = m_documents->offerFile(absolute, [self, absolute](bool opened) {
        if (self && opened)
            self->rememberFile(absolute);
    });
    // Opened is remembered at once, Loading waits for the callback above, Refused shows the
    // document's own message, and NotMine falls through to the list of supported file types.
    switch (result.status) {
    case api::FileOpenResult::Opened:
        rememberFile(absolute);
        return true;
    case api::FileOpenResult::Loading:
        return true;
    case api::FileOpenResult::Refused:
        return refuseFile(path, absolute, result.message);
    case api::FileOpenResult::NotMine:
        break;
    }
    return refuseFile(path, absolute,
                      QStringLiteral("KA1 能打开的是记录（WAV 文件，文本或 HEX 记录的文件夹或其中的文件）、"
                                     "BMP 或 PNG 图像和滤波器文件（.fdd）。"));
}

void CMainFrame::rememberFile(const QString& absolutePath)
{
    m_settings.addRecentFile(absolutePath);
    m_settings.sync();
    m_commands->updateRecentFiles();
}

// A path that did not open leaves the recent files (it may have been chosen from them) and the user
// learns why.
bool CMainFrame::refuseFile(const QString& path, const QString& absolutePath, const QString& reason)
{
    // Both the path as given and its absolute form are removed, since either may be the entry the
    // user chose.
    m_settings.removeRecentFile(path);
    m_settings.removeRecentFile(absolutePath);
    m_settings.sync();
    m_commands->updateRecentFiles();
    FrameDialogs::warn(this,
                       QStringLiteral("无法打开“%1”：\n%2").arg(QDir::toNativeSeparators(path), reason));
    return false;
}

void CMainFrame::openFileDialog()
{
    QFileDialog dialog(this, QStringLiteral("打开"));
    dialog.setObjectName(QStringLiteral("dlgFileOpen"));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QStringLiteral("KA1 文件 (*.wav *.txt *.hex *.bmp *.png *.fdd)"),
                           QStringLiteral("记录 (*.wav *.txt *.hex)"), QStringLiteral("图像 (*.bmp *.png)"),
                           QStringLiteral("滤波器文件 (*.fdd)"), QStringLiteral("所有文件 (*)")});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    openDocumentFile(dialog.selectedFiles().first());
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    // Enter and move accept the drag only if it carries local paths, so any other drag is shown as
    // refused.
    if (!droppedPaths(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void CMainFrame::dragMoveEvent(QDragMoveEvent* event)
{
    if (!droppedPaths(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    const QStringList paths = droppedPaths(event->mimeData());
    if (paths.isEmpty())
        return;
    event->acceptProposedAction();
    // Opened once the drop has ended: a message box must not run inside the drag.
    QTimer::singleShot(0, this, [this, paths] {
        // Each path is opened in turn; a refused one shows its warning and does not stop the rest.
        for (const QString& path : paths)
            openDocumentFile(path);
    });
}

QMenu* CMainFrame::createPopupMenu()
{
    // The base menu lists the docks and tool bars and is null when there are none, hence the
    // fallback menu, so Customize is always offered.
    QMenu* menu = QMainWindow::createPopupMenu();
    if (!menu)
        menu = new QMenu(this);
    menu->addSeparator();
    menu->addAction(m_commands->action(api::cmd::Customize));
    return menu;
}

// ---------------------------------------------------------------------------------------------
// Layout kept in the settings

void CMainFrame::restoreLayout()
{
    // The default 1280 × 800 size is set first, so a missing stored geometry leaves the window at
    // that size.
    resize(1280, 800);
    const QByteArray geometry = m_settings.value(kGeometryKey).toByteArray();
    if (!geometry.isEmpty())
        restoreGeometry(geometry);
    const QByteArray state = m_settings.value(kStateKey).toByteArray();
    if (!state.isEmpty())
        restoreState(state, kStateVersion);
    statusBar()->setVisible(m_settings.value(kStatusBarKey, true).toBool());
}

void CMainFrame::saveLayout()
{
    m_settings.setValue(kGeometryKey, saveGeometry());
    m_settings.setValue(kStateKey, saveState(kStateVersion));
    m_settings.setValue(kStatusBarKey, !statusBar()->isHidden());
    m_settings.sync();
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // Full screen is left before saving, so the stored layout holds the normal docks, tool bars
    // and status bar, not the hidden full-screen arrangement.
    if (m_fullScreen)
        toggleFullScreen();
    saveLayout();
    QMainWindow::closeEvent(event);
}

} // namespace shell
