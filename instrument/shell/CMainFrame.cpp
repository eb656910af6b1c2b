#include "instrument/shell/CMainFrame.h"

#include "instrument/shell/CCH2Doc.h"
#include "instrument/shell/CFilterView.h"
#include "instrument/shell/CKA1Doc.h"
#include "instrument/shell/CommandCatalog.h"
#include "instrument/shell/CustomizeDialog.h"
#include "instrument/shell/DesignerLauncher.h"
#include "instrument/shell/FrameDialogs.h"
#include "instrument/shell/LookScheme.h"
#include "instrument/shell/StatusPaneWidget.h"
#include "instrument/shell/ViewFactory.h"
#include "instrument/shell/WindowListDialog.h"
#include "instrument/shell/api/CommandIds.h"
#include "instrument/shell/api/DocumentView.h"
#include "instrument/shell/api/GeneratorLink.h"
#include "instrument/shell/api/PlotCommandTarget.h"
#include "plot/PlotCommandTable.h"

#include "platform/core/AppSettings.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace shell {

namespace {

const QString kGeometryKey = QStringLiteral("MainFrame/Geometry");
const QString kStateKey = QStringLiteral("MainFrame/State");
const QString kStatusBarKey = QStringLiteral("MainFrame/StatusBar");
const QString kShortcutKey = QStringLiteral("Shortcuts/%1");
// Layout version of saveState(): a new version drops layouts saved by older builds.
constexpr int kStateVersion = 1;

// Initial strings of the six status-bar panes, left to right (indicators 108, 104, 106, 105, 107, 109).
const std::array<QString, ShellFrame::kStatusPaneCount> kStatusInitial = {
    QStringLiteral(" "), QStringLiteral(" "),      QStringLiteral("左通道"),
    QStringLiteral(" "), QStringLiteral("右通道"), QStringLiteral(" ")};
const std::array<int, ShellFrame::kStatusPaneCount> kStatusIds = {108, 104, 106, 105, 107, 109};

// Commands the active view carries out itself; disabled when the view does not take them.
constexpr int kViewCommands[] = {cmd::OpenDataFile,   cmd::LoadImage,     cmd::SaveImage,
                                 cmd::UnloadImage,    cmd::SingleDisplay, cmd::SplitTopBottom,
                                 cmd::SplitLeftRight, cmd::AutoRange,     cmd::StartRecording,
                                 cmd::StopRecording,  cmd::LoadData,      cmd::UnloadData};

bool isViewCommand(int id)
{
    for (int c : kViewCommands) {
        if (c == id)
            return true;
    }
    return false;
}

} // namespace

CMainFrame::CMainFrame(platform::AppSettings& settings, QWidget* parent)
    : QMainWindow(parent), m_settings(settings), m_look(settings.applicationLook())
{
    setObjectName(QStringLiteral("MainFrame"));
    setWindowIcon(QIcon(QStringLiteral(":/instrument/icons/ka1.png")));
    // The stored look is applied without being written back.
    LookScheme::apply(m_look);

    createActions();
    createTabs();
    createMenus();
    createToolBars();
    createStatusBar();
    createDocks();
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks |
                   QMainWindow::AllowNestedDocks);
    updateLookIcons();
    loadShortcuts();
    restoreLayout();
    updateTitle();
    updateRecentFiles();

    // Command states follow the views without their telling us, like idle-time updates.
    m_updateTimer = new QTimer(this);
    m_updateTimer->setInterval(250);
    connect(m_updateTimer, &QTimer::timeout, this, &CMainFrame::updateCommandStates);
    m_updateTimer->start();
}

CMainFrame::~CMainFrame()
{
    // The views go first, while the frame they refer to is still whole.
    m_updateTimer->stop();
    m_switchingTabs = true;
    // Closing the window during destruction makes the docks and tool bars report their visibility:
    // nothing of this frame may hear it any more.
    const auto children = findChildren<QObject*>();
    for (QObject* child : children)
        QObject::disconnect(child, nullptr, this, nullptr);
    const auto pages = m_documents.keys();
    for (QWidget* page : pages)
        page->removeEventFilter(this);
    while (m_tabs->count() > 0) {
        QWidget* page = m_tabs->widget(0);
        m_tabs->removeTab(0);
        delete page;
    }
}

// ---------------------------------------------------------------------------------------------
// Creation

QAction* CMainFrame::addCommand(int id)
{
    const CommandInfo* info = CommandCatalog::find(id);
    auto* action = new QAction(this);
    action->setData(id);
    if (info) {
        action->setText(info->text);
        action->setToolTip(info->toolTip);
        action->setStatusTip(info->statusTip);
        if (!info->icon.isEmpty())
            action->setIcon(QIcon(info->icon));
        action->setShortcut(info->shortcut);
        action->setCheckable(info->checkable);
    }
    connect(action, &QAction::triggered, this, [this, id] { onCommand(id); });
    m_actions.insert(id, action);
    m_commandOrder.append(id);
    return action;
}

void CMainFrame::createActions()
{
    for (const CommandInfo& info : CommandCatalog::all())
        addCommand(info.id);
    m_lookGroup = new QActionGroup(this);
    for (int look : {cmd::LookBlue, cmd::LookBlack, cmd::LookSilver, cmd::LookAqua}) {
        QAction* action = m_actions.value(look);
        m_lookGroup->addAction(action);
        action->setChecked(look == m_look);
    }
    auto* layoutGroup = new QActionGroup(this);
    for (int id : {cmd::SingleDisplay, cmd::SplitTopBottom, cmd::SplitLeftRight})
        layoutGroup->addAction(m_actions.value(id));
    layoutGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
    for (int i = 0; i < platform::AppSettings::kRecentFileCount; ++i) {
        auto* action = new QAction(this);
        action->setVisible(false);
        connect(action, &QAction::triggered, this,
                [this, action] { openDocumentFile(action->data().toString()); });
        m_recentActions.append(action);
    }
}

void CMainFrame::createTabs()
{
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("DocumentTabs"));
    m_tabs->setTabPosition(QTabWidget::North);
    m_tabs->setTabsClosable(false);
    m_tabs->setMovable(true);
    m_tabs->setDocumentMode(false);
    m_tabs->setUsesScrollButtons(true);
    m_tabs->tabBar()->setExpanding(false);
    // The document list at the right end of the tab row.
    auto* listButton = new QToolButton(m_tabs);
    listButton->setObjectName(QStringLiteral("DocumentListButton"));
    listButton->setToolTip(QStringLiteral("文档列表"));
    listButton->setAutoRaise(true);
    listButton->setPopupMode(QToolButton::InstantPopup);
    auto* listMenu = new QMenu(listButton);
    connect(listMenu, &QMenu::aboutToShow, this, [this, listMenu] {
        listMenu->clear();
        fillDocumentListMenu(listMenu);
    });
    listButton->setMenu(listMenu);
    m_tabs->setCornerWidget(listButton, Qt::TopRightCorner);
    connect(m_tabs, &QTabWidget::currentChanged, this, &CMainFrame::onCurrentTabChanged);
    setCentralWidget(m_tabs);
}

void CMainFrame::createMenus()
{
    QMenuBar* bar = menuBar();
    auto add = [this](QMenu* menu, std::initializer_list<int> ids) {
        for (int id : ids) {
            if (id == 0)
                menu->addSeparator();
            else
                menu->addAction(m_actions.value(id));
        }
    };

    QMenu* file = bar->addMenu(QStringLiteral("文件(&F)"));
    add(file, {cmd::FileNew, cmd::FileOpen, cmd::FileSave, 0, cmd::FilePrint, 0});
    file->addActions(m_recentActions);
    file->addSeparator();
    file->addAction(m_actions.value(cmd::Exit));

    m_scopeMenu = bar->addMenu(QStringLiteral("示波器(&S)"));
    add(m_scopeMenu, {cmd::OpenDataFile, 0, cmd::StartRecording, cmd::StopRecording, cmd::LoadData,
                      cmd::UnloadData, 0, cmd::SaveImage, cmd::LoadImage, cmd::UnloadImage, 0});
    QMenu* split = m_scopeMenu->addMenu(QStringLiteral("视图分割"));
    add(split, {cmd::SingleDisplay, cmd::SplitTopBottom, cmd::SplitLeftRight});
    add(m_scopeMenu, {cmd::AutoRange});

    QMenu* view = bar->addMenu(QStringLiteral("视图(&V)"));
    QMenu* toolBars = view->addMenu(QStringLiteral("工具栏(&T)"));
    toolBars->setObjectName(QStringLiteral("ToolBarMenu"));
    connect(toolBars, &QMenu::aboutToShow, this, [this, toolBars] {
        toolBars->clear();
        for (QToolBar* tb : std::as_const(m_toolBarOrder))
            toolBars->addAction(tb->toggleViewAction());
        toolBars->addSeparator();
        toolBars->addAction(m_actions.value(cmd::Customize));
    });
    add(view, {cmd::StatusBar, 0, cmd::ScopeSettingsPane, cmd::AnalysisTreePane, cmd::GeneratorSettingsPane,
               cmd::DisplayToolBar, 0});
    QMenu* looks = view->addMenu(QStringLiteral("外观"));
    add(looks, {cmd::LookBlue, cmd::LookBlack, cmd::LookSilver, cmd::LookAqua});
    add(view, {0, cmd::FullScreen});

    QMenu* tools = bar->addMenu(QStringLiteral("工具(&T)"));
    add(tools, {cmd::MouseTracking, cmd::AreaSelection, 0});
    QMenu* zoom = tools->addMenu(QStringLiteral("缩放"));
    add(zoom, {cmd::ZoomArea, cmd::ZoomInHorizontal, cmd::ZoomOutHorizontal, cmd::ZoomInVertical,
               cmd::ZoomOutVertical});
    QMenu* move = tools->addMenu(QStringLiteral("移动"));
    add(move, {cmd::MoveLeft, cmd::MoveRight, cmd::MoveUp, cmd::MoveDown});
    add(tools, {0, cmd::Customize});

    QMenu* window = bar->addMenu(QStringLiteral("窗口(&W)"));
    connect(window, &QMenu::aboutToShow, this, [this, window, add] {
        window->clear();
        add(window, {cmd::NextWindow, cmd::PreviousWindow, 0});
        fillDocumentListMenu(window);
        window->addSeparator();
        window->addAction(m_actions.value(cmd::WindowList));
    });
    // Filled before the first opening too, so the shortcuts of its commands work from the start.
    add(window, {cmd::NextWindow, cmd::PreviousWindow, 0, cmd::WindowList});

    QMenu* help = bar->addMenu(QStringLiteral("帮助(&H)"));
    add(help, {cmd::About});

    for (QMenu* menu : bar->findChildren<QMenu*>())
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::updateCommandStates);
}

QToolBar* CMainFrame::makeToolBar(int id, const QString& name, const QList<int>& commands)
{
    auto* bar = new QToolBar(name, this);
    bar->setObjectName(QStringLiteral("ToolBar%1").arg(id));
    bar->setIconSize(QSize(24, 24));
    bar->setMovable(true);
    bar->setFloatable(true);
    for (int command : commands) {
        if (command == 0)
            bar->addSeparator();
        else
            bar->addAction(m_actions.value(command));
    }
    // The customisation button at the end of every tool bar.
    auto* more = new QToolButton(bar);
    more->setObjectName(QStringLiteral("CustomizeButton"));
    more->setIconSize(QSize(8, 24));
    more->setAutoRaise(true);
    more->setToolTip(QStringLiteral("Customize..."));
    more->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(more);
    auto* customize = menu->addAction(QStringLiteral("Customize..."));
    connect(customize, &QAction::triggered, this, [this] { runCommand(cmd::Customize); });
    more->setMenu(menu);
    more->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
    bar->addWidget(more);
    m_toolBars.insert(id, bar);
    m_toolBarOrder.append(bar);
    return bar;
}

void CMainFrame::createToolBars()
{
    using namespace cmd;
    QToolBar* standard =
        makeToolBar(StandardBar, QStringLiteral("标准工具"), {FileOpen, FileSave, FilePrint, About});
    QToolBar* display = makeToolBar(DisplayBar, QStringLiteral("窗口的显示"),
                                    {FullScreen, 0, SingleDisplay, SplitTopBottom, SplitLeftRight});
    QToolBar* zoom = makeToolBar(ZoomBar, QStringLiteral("缩放的工具"),
                                 {ZoomArea, ZoomInHorizontal, ZoomOutHorizontal, ZoomInVertical,
                                  ZoomOutVertical, 0, MoveLeft, MoveRight, MoveUp, MoveDown});
    QToolBar* autoBar = makeToolBar(AutoBar, QStringLiteral("示波器自动按钮"), {AutoRange});
    QToolBar* tracking =
        makeToolBar(TrackingBar, QStringLiteral("跟踪和区域选择"), {MouseTracking, AreaSelection});
    autoBar->actions().first()->setIconText(QStringLiteral("自动"));
    // The row reads from the left: 128, 435, 423, 412, 32856.
    for (QToolBar* bar : {standard, tracking, zoom, display, autoBar})
        addToolBar(Qt::TopToolBarArea, bar);
    connect(display, &QToolBar::visibilityChanged, this, &CMainFrame::updateCommandStates);
}

void CMainFrame::createStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar59393"));
    for (int i = 0; i < kStatusPaneCount; ++i) {
        auto* pane = new StatusPaneWidget(kStatusInitial[size_t(i)], bar);
        pane->setObjectName(QStringLiteral("StatusPane%1").arg(kStatusIds[size_t(i)]));
        m_statusPanes[size_t(i)] = pane;
        if (i == StatusSummary)
            bar->addWidget(pane, 1);
        else
            bar->addPermanentWidget(pane);
    }
    m_statusPanes[StatusLeftIcon]->setPaneWidth(24);
    m_statusPanes[StatusRightIcon]->setPaneWidth(24);
    m_statusPanes[StatusRecording]->setPaneWidth(24);
}

void CMainFrame::createDocks()
{
    auto makeDock = [this](const QString& caption, int id) {
        auto* dock = new QDockWidget(caption, this);
        dock->setObjectName(QStringLiteral("Pane%1").arg(id));
        dock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
        dock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                          QDockWidget::DockWidgetFloatable);
        auto* empty = new QWidget(dock);
        empty->setMinimumSize(200, 200);
        dock->setWidget(empty);
        connect(dock, &QDockWidget::visibilityChanged, this, &CMainFrame::updateCommandStates);
        return dock;
    };
    m_treeDock = makeDock(QStringLiteral("波形处理"), 1059);
    m_scopeDock = makeDock(QStringLiteral("属性设置"), 1058);
    m_generatorDock = makeDock(QStringLiteral("属性设置"), 1008);
    addDockWidget(Qt::RightDockWidgetArea, m_treeDock);
    tabifyDockWidget(m_treeDock, m_scopeDock);
    m_scopeDock->raise();
    addDockWidget(Qt::RightDockWidgetArea, m_generatorDock);
    resizeDocks({m_treeDock, m_generatorDock}, {280, 280}, Qt::Horizontal);
    m_treeDock->hide();
    m_scopeDock->hide();
    m_generatorDock->hide();
}

// ---------------------------------------------------------------------------------------------
// Documents and tabs

void CMainFrame::openInitialDocuments()
{
    openDocument(ShellDocument::Kind::Generator);
    openDocument(ShellDocument::Kind::Scope);
    openDocument(ShellDocument::Kind::Launcher);
}

void CMainFrame::openDocument(ShellDocument::Kind kind)
{
    ShellDocument* doc = nullptr;
    QWidget* view = nullptr;
    QString templateTitle;
    switch (kind) {
    case ShellDocument::Kind::Generator:
        doc = new CKA1Doc(this);
        templateTitle = QStringLiteral("函数发生器");
        view =
            m_viewMaker ? m_viewMaker(kind, *this, m_tabs) : ViewFactory::createGeneratorView(*this, m_tabs);
        break;
    case ShellDocument::Kind::Scope:
        doc = new CCH2Doc(kind, this);
        templateTitle = QStringLiteral("示波器");
        view = m_viewMaker ? m_viewMaker(kind, *this, m_tabs) : ViewFactory::createScopeView(*this, m_tabs);
        break;
    case ShellDocument::Kind::Launcher:
        doc = new CCH2Doc(kind, this);
        templateTitle = QStringLiteral("示波器");
        m_launcher = new CFilterView(m_tabs);
        connect(m_launcher, &CFilterView::activateNextDocument, this, &CMainFrame::passOnActivation,
                Qt::DirectConnection);
        view = m_launcher;
        break;
    }
    doc->setTitle(view->windowTitle().isEmpty() ? templateTitle : view->windowTitle());
    m_documents.insert(view, doc);
    view->installEventFilter(this);
    connect(doc, &ShellDocument::titleChanged, this, [this, view](const QString& title) {
        const int index = m_tabs->indexOf(view);
        if (index >= 0)
            m_tabs->setTabText(index, title);
        updateTitle();
    });
    // A newly opened document becomes the active one (the first tab does so by being added).
    const int index = m_tabs->addTab(view, doc->title());
    if (m_tabs->currentIndex() != index)
        m_tabs->setCurrentIndex(index);
}

ShellDocument* CMainFrame::documentAt(int tabIndex) const
{
    return m_documents.value(m_tabs->widget(tabIndex));
}

ShellDocument* CMainFrame::activeDocument() const
{
    return m_documents.value(m_activePage);
}

bool CMainFrame::activateDocument(ShellDocument::Kind kind)
{
    if (kind == ShellDocument::Kind::Launcher)
        return false;
    for (auto it = m_documents.cbegin(); it != m_documents.cend(); ++it) {
        if (it.value()->kind() == kind) {
            m_tabs->setCurrentWidget(it.key());
            return true;
        }
    }
    return false;
}

void CMainFrame::onCurrentTabChanged(int index)
{
    if (m_switchingTabs || index < 0)
        return;
    QWidget* page = m_tabs->widget(index);
    // The launcher is known by its document, not by its place: the user may drag the tabs around.
    if (page == m_launcher) {
        if (m_designerTabActivations < 1) {
            // The activation while the documents are opened at start-up goes through; the launcher
            // view then hands activation on at once.
            ++m_designerTabActivations;
            activatePage(page);
        } else {
            // Every later selection starts a designer and leaves the previous tab active.
            selectPage(m_lastPage);
            startDesigner();
        }
        return;
    }
    m_lastPage = page;
    activatePage(page);
}

void CMainFrame::selectPage(QWidget* page)
{
    if (!page)
        return;
    m_switchingTabs = true;
    m_tabs->setCurrentWidget(page);
    m_switchingTabs = false;
}

void CMainFrame::activatePage(QWidget* page)
{
    m_activePage = page;
    updateTitle();
    updateDocumentMenus();
    if (auto* view = dynamic_cast<DocumentView*>(page))
        view->onViewActivated();
    updateCommandStates();
}

// The launcher view asks for the next document: the one that was active before it, or else the
// first other tab.
void CMainFrame::passOnActivation()
{
    QWidget* next = m_lastPage;
    for (int i = 0; !next && i < m_tabs->count(); ++i) {
        if (m_tabs->widget(i) != m_launcher)
            next = m_tabs->widget(i);
    }
    if (!next)
        return;
    m_lastPage = next;
    selectPage(next);
    activatePage(next);
}

void CMainFrame::stepDocument(int step)
{
    const int count = m_tabs->count();
    if (count == 0)
        return;
    int index = m_tabs->currentIndex();
    // Stepping passes over the launcher tab: only a deliberate choice of it starts the designer.
    for (int i = 0; i < count; ++i) {
        index = (index + step + count) % count;
        if (m_tabs->widget(index) != m_launcher) {
            m_tabs->setCurrentIndex(index);
            return;
        }
    }
}

void CMainFrame::startDesigner()
{
    const int error = DesignerLauncher(m_designerFolder).start();
    if (error == 0) {
        emit designerStarted();
        return;
    }
    emit designerStartFailed(error);
    // Shown once the tab row has settled: the click that got here is still being handled.
    const QString text = QString::asprintf("启动滤波器设计软件失败！ (%d)\n", error);
    QTimer::singleShot(0, this, [this, text] { FrameDialogs::warn(this, text); });
}

void CMainFrame::fillDocumentListMenu(QMenu* menu)
{
    for (int i = 0; i < m_tabs->count(); ++i) {
        QWidget* page = m_tabs->widget(i);
        QAction* action = menu->addAction(m_tabs->tabText(i));
        action->setCheckable(true);
        action->setChecked(page == m_activePage);
        connect(action, &QAction::triggered, this, [this, page] { m_tabs->setCurrentWidget(page); });
    }
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::WindowTitleChange) {
        if (ShellDocument* doc = m_documents.value(qobject_cast<QWidget*>(watched)))
            doc->setTitle(static_cast<QWidget*>(watched)->windowTitle());
    }
    return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::updateTitle()
{
    const ShellDocument* doc = activeDocument();
    setWindowTitle(doc && !doc->title().isEmpty() ? QStringLiteral("Tavrix - %1").arg(doc->title())
                                                  : QStringLiteral("Tavrix"));
}

// The generator and the oscilloscope have menus of their own; the frame shows the items of the
// active document's kind.
void CMainFrame::updateDocumentMenus()
{
    const ShellDocument* doc = activeDocument();
    const bool scope = doc && doc->kind() == ShellDocument::Kind::Scope;
    const bool generator = doc && doc->kind() == ShellDocument::Kind::Generator;
    m_scopeMenu->menuAction()->setVisible(scope);
    m_actions.value(cmd::ScopeSettingsPane)->setVisible(!generator);
    m_actions.value(cmd::AnalysisTreePane)->setVisible(!generator);
    m_actions.value(cmd::GeneratorSettingsPane)->setVisible(!scope);
}

// ---------------------------------------------------------------------------------------------
// Commands

QAction* CMainFrame::commandAction(int command) const
{
    return m_actions.value(command);
}

void CMainFrame::runCommand(int command)
{
    QAction* action = m_actions.value(command);
    if (action && action->isCheckable())
        action->toggle(); // as a click would; onCommand reads the new state from the frame, not from it
    onCommand(command);
}

void CMainFrame::onCommand(int id)
{
    auto* view = dynamic_cast<DocumentView*>(m_activePage.data());
    if (plot::PlotCommandTable::instrument().contains(id)) {
        if (auto* target = dynamic_cast<PlotCommandTarget*>(m_activePage.data()))
            target->routePlotCommand(id);
        updateCommandStates();
        return;
    }
    if (isViewCommand(id) || id == cmd::FileSave || id == cmd::FilePrint) {
        if (view && view->handleCommand(id)) {
            updateCommandStates();
            return;
        }
        if (id == cmd::FilePrint)
            printActiveView();
        updateCommandStates();
        return;
    }
    if (id >= cmd::LookFirst && id <= cmd::LookLast) {
        setLook(id);
        return;
    }
    switch (id) {
    case cmd::FileNew:
        newDocument();
        break;
    case cmd::FileOpen:
        openFileDialog();
        break;
    case cmd::About:
        showAbout();
        break;
    case cmd::Exit:
        close();
        break;
    case cmd::Customize:
        showCustomize();
        break;
    case cmd::WindowList:
        showWindowList();
        break;
    case cmd::NextWindow:
        stepDocument(1);
        break;
    case cmd::PreviousWindow:
        stepDocument(-1);
        break;
    case cmd::StatusBar:
        statusBar()->setVisible(!statusBar()->isVisible());
        break;
    case cmd::FullScreen:
        toggleFullScreen();
        break;
    case cmd::ScopeSettingsPane:
        toggleDock(m_scopeDock);
        break;
    case cmd::AnalysisTreePane:
        toggleDock(m_treeDock);
        break;
    case cmd::GeneratorSettingsPane:
        toggleDock(m_generatorDock);
        break;
    case cmd::DisplayToolBar: {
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
    auto* view = dynamic_cast<DocumentView*>(m_activePage.data());
    auto* target = dynamic_cast<PlotCommandTarget*>(m_activePage.data());
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it) {
        const int id = it.key();
        QAction* action = it.value();
        if (plot::PlotCommandTable::instrument().contains(id)) {
            action->setEnabled(m_activePage != nullptr);
            if (action->isCheckable())
                action->setChecked(target && target->isPlotCommandChecked(id));
        } else if (isViewCommand(id) || id == cmd::FileSave || id == cmd::FilePrint) {
            CommandState state;
            const bool handled = view && view->commandState(id, state);
            if (handled) {
                action->setEnabled(state.enabled);
                if (action->isCheckable())
                    action->setChecked(state.checked);
            } else {
                action->setEnabled(id == cmd::FilePrint && m_activePage != nullptr);
                if (action->isCheckable())
                    action->setChecked(false);
            }
        }
    }
    m_actions.value(cmd::FullScreen)->setChecked(m_fullScreen);
    m_actions.value(cmd::StatusBar)->setChecked(!statusBar()->isHidden());
    m_actions.value(cmd::ScopeSettingsPane)->setChecked(!m_scopeDock->isHidden());
    m_actions.value(cmd::AnalysisTreePane)->setChecked(!m_treeDock->isHidden());
    m_actions.value(cmd::GeneratorSettingsPane)->setChecked(!m_generatorDock->isHidden());
    m_actions.value(cmd::DisplayToolBar)->setChecked(!toolBar(DisplayBar)->isHidden());
    for (QAction* look : m_lookGroup->actions())
        look->setChecked(look->data().toInt() == m_look);
}

// ---------------------------------------------------------------------------------------------
// Looks, full screen and panes

void CMainFrame::setLook(int look)
{
    if (!LookScheme::isLook(look))
        return;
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
    const QColor ink = QApplication::palette().color(QPalette::WindowText);
    const QIcon chevron = LookScheme::dropDownIcon(ink, true);
    for (QToolBar* bar : std::as_const(m_toolBarOrder)) {
        if (auto* button = bar->findChild<QToolButton*>(QStringLiteral("CustomizeButton")))
            button->setIcon(chevron);
    }
    if (auto* button = m_tabs->findChild<QToolButton*>(QStringLiteral("DocumentListButton")))
        button->setIcon(LookScheme::dropDownIcon(ink, false));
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
        m_stateBeforeFullScreen = saveState(kStateVersion);
        m_statusBarBeforeFullScreen = !statusBar()->isHidden();
        m_wasMaximized = isMaximized();
        m_fullScreen = true;
        for (QToolBar* bar : std::as_const(m_toolBarOrder))
            bar->hide();
        for (QDockWidget* dock : {m_treeDock, m_scopeDock, m_generatorDock})
            dock->hide();
        statusBar()->hide();
        showFullScreen();
    } else {
        m_fullScreen = false;
        if (m_wasMaximized)
            showMaximized();
        else
            showNormal();
        restoreState(m_stateBeforeFullScreen, kStateVersion);
        statusBar()->setVisible(m_statusBarBeforeFullScreen);
    }
    updateCommandStates();
}

void CMainFrame::toggleDock(QDockWidget* dock)
{
    if (dock->isHidden()) {
        dock->show();
        dock->raise();
    } else {
        dock->hide();
    }
}

void CMainFrame::ShowGeneratorPanes()
{
    if (m_fullScreen)
        return;
    // Qt's panes have no auto-hide mode to leave: hiding is all there is to do.
    m_treeDock->hide();
    m_scopeDock->hide();
    toolBar(AutoBar)->hide();
    m_generatorDock->show();
    updateCommandStates();
}

void CMainFrame::ShowScopePanes()
{
    if (m_fullScreen)
        return;
    m_generatorDock->hide();
    m_treeDock->show();
    m_scopeDock->show();
    toolBar(AutoBar)->show();
    updateCommandStates();
}

QToolBar* CMainFrame::toolBar(int id) const
{
    return m_toolBars.value(id);
}

QDockWidget* CMainFrame::dock(Pane pane) const
{
    switch (pane) {
    case Pane::AnalysisTree:
        return m_treeDock;
    case Pane::ScopeSettings:
        return m_scopeDock;
    case Pane::GeneratorSettings:
        return m_generatorDock;
    }
    return nullptr;
}

void CMainFrame::setPaneContents(Pane pane, QWidget* contents)
{
    QDockWidget* target = dock(pane);
    QWidget* old = target->widget();
    target->setWidget(contents);
    if (old && old != contents)
        old->deleteLater();
}

QWidget* CMainFrame::paneContents(Pane pane) const
{
    return dock(pane)->widget();
}

// The generator view, when it takes part in demonstration mode.
GeneratorLink* CMainFrame::generatorLink()
{
    for (auto it = m_documents.cbegin(); it != m_documents.cend(); ++it) {
        if (it.value()->kind() == ShellDocument::Kind::Generator) {
            if (auto* link = dynamic_cast<GeneratorLink*>(it.key()))
                return link;
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Status bar

void CMainFrame::setStatusPaneText(int pane, const QString& text)
{
    if (pane >= 0 && pane < kStatusPaneCount)
        m_statusPanes[size_t(pane)]->setText(text);
}

QString CMainFrame::statusPaneText(int pane) const
{
    return pane >= 0 && pane < kStatusPaneCount ? m_statusPanes[size_t(pane)]->text() : QString();
}

int CMainFrame::statusPaneWidth(int pane) const
{
    if (pane < 0 || pane >= kStatusPaneCount)
        return 0;
    const StatusPaneWidget* widget = m_statusPanes[size_t(pane)];
    return widget->minimumWidth() == widget->maximumWidth() ? widget->minimumWidth() : 0;
}

void CMainFrame::setStatusPaneWidth(int pane, int pixels)
{
    if (pane >= 0 && pane < kStatusPaneCount)
        m_statusPanes[size_t(pane)]->setPaneWidth(pixels);
}

void CMainFrame::setStatusPaneIcon(int pane, const QIcon& icon)
{
    if (pane >= 0 && pane < kStatusPaneCount)
        m_statusPanes[size_t(pane)]->setIcon(icon);
}

// ---------------------------------------------------------------------------------------------
// Files

bool CMainFrame::openDocumentFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile() || !info.isReadable()) {
        m_settings.removeRecentFile(path);
        updateRecentFiles();
        FrameDialogs::warn(this, QStringLiteral("无法打开文件“%1”。").arg(QDir::toNativeSeparators(path)));
        return false;
    }
    const QString absolute = info.absoluteFilePath();
    m_settings.addRecentFile(absolute);
    m_settings.sync();
    updateRecentFiles();
    // The documents load nothing; a view that knows the file's kind may take it, the active one first.
    QList<QWidget*> pages{m_activePage};
    for (int i = 0; i < m_tabs->count(); ++i) {
        if (m_tabs->widget(i) != m_activePage)
            pages.append(m_tabs->widget(i));
    }
    for (QWidget* page : pages) {
        auto* view = dynamic_cast<DocumentView*>(page);
        if (view && page != m_launcher && view->openFile(absolute)) {
            m_tabs->setCurrentWidget(page);
            break;
        }
    }
    return true;
}

void CMainFrame::updateRecentFiles()
{
    const QStringList files = m_settings.recentFiles();
    for (int i = 0; i < m_recentActions.size(); ++i) {
        QAction* action = m_recentActions[i];
        if (i < files.size()) {
            action->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(QFileInfo(files[i]).fileName()));
            action->setStatusTip(QDir::toNativeSeparators(files[i]));
            action->setData(files[i]);
            action->setVisible(true);
        } else {
            action->setVisible(false);
        }
    }
}

void CMainFrame::newDocument()
{
    // Both kinds are open for good (one sound card, one set of panes): "new" brings the chosen one up.
    const int kind = FrameDialogs::askDocumentKind(this);
    if (kind >= 0)
        activateDocument(kind == 0 ? ShellDocument::Kind::Generator : ShellDocument::Kind::Scope);
}

void CMainFrame::openFileDialog()
{
    const QString path =
        QFileDialog::getOpenFileName(this, QStringLiteral("打开"), QString(), QStringLiteral("所有文件 (*)"));
    if (!path.isEmpty())
        openDocumentFile(path);
}

void CMainFrame::printActiveView()
{
    if (m_activePage)
        FrameDialogs::printPicture(
            m_activePage, activeDocument() ? activeDocument()->title() : QStringLiteral("KA1"), this);
}

// ---------------------------------------------------------------------------------------------
// Dialogs

void CMainFrame::showAbout()
{
    FrameDialogs::showAbout(this);
}

void CMainFrame::showCustomize()
{
    QList<QAction*> commands;
    for (int id : std::as_const(m_commandOrder)) {
        if (!(id >= cmd::LookFirst && id <= cmd::LookLast))
            commands.append(m_actions.value(id));
    }
    CustomizeDialog dialog(m_toolBarOrder, commands, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    applyShortcuts(dialog.shortcuts());
}

void CMainFrame::applyShortcuts(const QHash<int, QKeySequence>& keys)
{
    for (auto it = keys.cbegin(); it != keys.cend(); ++it) {
        QAction* action = m_actions.value(it.key());
        if (!action)
            continue;
        action->setShortcut(it.value());
        // Only changes from the standard keys are kept, so a later change of a standard key reaches users.
        const CommandInfo* info = CommandCatalog::find(it.key());
        const QKeySequence standard = info ? info->shortcut : QKeySequence();
        if (it.value() == standard)
            m_settings.remove(kShortcutKey.arg(it.key()));
        else
            m_settings.setValue(kShortcutKey.arg(it.key()), it.value().toString(QKeySequence::PortableText));
    }
    m_settings.sync();
}

void CMainFrame::showWindowList()
{
    QStringList titles;
    for (int i = 0; i < m_tabs->count(); ++i)
        titles.append(m_tabs->tabText(i));
    WindowListDialog dialog(titles, m_tabs->indexOf(m_activePage), this);
    connect(&dialog, &WindowListDialog::activateRequested, this,
            [this](int index) { m_tabs->setCurrentIndex(index); });
    dialog.exec();
}

QMenu* CMainFrame::createPopupMenu()
{
    QMenu* menu = QMainWindow::createPopupMenu();
    if (!menu)
        menu = new QMenu(this);
    menu->addSeparator();
    menu->addAction(m_actions.value(cmd::Customize));
    return menu;
}

// ---------------------------------------------------------------------------------------------
// Layout and shortcuts kept in the settings

void CMainFrame::loadShortcuts()
{
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it) {
        const QVariant stored = m_settings.value(kShortcutKey.arg(it.key()));
        if (stored.isValid())
            it.value()->setShortcut(QKeySequence::fromString(stored.toString(), QKeySequence::PortableText));
    }
}

void CMainFrame::restoreLayout()
{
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
    if (m_fullScreen)
        toggleFullScreen();
    saveLayout();
    QMainWindow::closeEvent(event);
}

} // namespace shell
