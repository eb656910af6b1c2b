/*
 * Builds every QAction of the main window once, keyed by command id, and later arranges them into
 * the menu bar and tool bars. The constructor must run first, because createMenus and
 * createToolBars look the actions up by id. createToolBars must follow createMenus, since it uses
 * m_viewMenu and adds each bar's toggle to the tool-bar submenu. Each action's triggered signal
 * re-emits commandTriggered with its id (recent files emit recentFileChosen with their index), so
 * the window handles commands in one place. updateStates, showViewMenus, checkLook and
 * updateRecentFiles then enable, check, show or relabel these same actions.
 */
#include "designer/app/CommandBars.h"

#include "designer/app/CommandIds.h"
#include "designer/app/DesignerLook.h"
#include "designer/app/ViewKind.h"
#include "platform/core/AppSettings.h"

#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace designer {

namespace {

// One plot command: its id, its UTF-8 menu text and the base name of its icon resource.
struct PlotCommand {
    int command;
    const char* text;
    const char* icon;
};

// The plot commands of the "缩放" and "移动" menus and the "缩放和移动" tool bar.
constexpr PlotCommand kZoomCommands[] = {
    {cmd::ZoomArea, "区域放大", "zoom-area"},           {cmd::ZoomInHorizontal, "水平放大", "zoom-x-in"},
    {cmd::ZoomOutHorizontal, "水平缩小", "zoom-x-out"}, {cmd::ZoomInVertical, "竖直放大", "zoom-y-in"},
    {cmd::ZoomOutVertical, "竖直缩小", "zoom-y-out"},
};
constexpr PlotCommand kMoveCommands[] = {
    {cmd::MoveLeft, "左移", "move-left"},
    {cmd::MoveRight, "右移", "move-right"},
    {cmd::MoveUp, "上移", "move-up"},
    {cmd::MoveDown, "下移", "move-down"},
};

// Calls `f` for every zoom command and then every move command.
template <typename F> void forEachPlotCommand(F f)
{
    for (const PlotCommand& c : kZoomCommands)
        f(c);
    for (const PlotCommand& c : kMoveCommands)
        f(c);
}

} // namespace

CommandBars::CommandBars(QMainWindow& window) : m_window(window)
{
    // The tab-separated part of the text is only the shown shortcut hint; the real shortcut is set
    // on the next line.
    QAction* open = addCommand(cmd::Open, QStringLiteral("打开(&O)...\tCtrl+O"), QStringLiteral("open"));
    open->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    // The icon text is the short label a tool bar button can show in place of the full menu text.
    open->setIconText(QStringLiteral("打开"));
    open->setStatusTip(QStringLiteral("打开滤波器文件"));
    QAction* save = addCommand(cmd::Save, QStringLiteral("保存(&S)\tCtrl+S"), QStringLiteral("save"));
    save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    save->setIconText(QStringLiteral("保存"));
    save->setStatusTip(QStringLiteral("保存当前滤波器"));
    QAction* exportAct =
        addCommand(cmd::ExportCoefficients, QStringLiteral("导出系数..."), QStringLiteral("export"));
    exportAct->setIconText(QStringLiteral("导出"));
    exportAct->setStatusTip(QStringLiteral("把当前滤波器的系数导出为C头文件、CSV或系数文本"));
    // No icon name is given, so addCommand leaves this action without an icon.
    QAction* quantised = addCommand(cmd::QuantisedResponse, QStringLiteral("量化(Q15)"));
    quantised->setCheckable(true);
    quantised->setStatusTip(QStringLiteral("幅频图(dB)同时显示系数量化为Q15后的响应"));
    addCommand(cmd::Exit, QStringLiteral("退出(&X)"))->setStatusTip(QStringLiteral("退出程序"));
    QAction* guide = addCommand(cmd::Guide, QStringLiteral("使用说明(&U)"));
    guide->setShortcut(QKeySequence(Qt::Key_F1));
    guide->setStatusTip(QStringLiteral("打开 Sorvane 的使用说明"));
    QAction* about = addCommand(cmd::About, QStringLiteral("关于 Sorvane(&A)..."), QStringLiteral("about"));
    about->setIconText(QStringLiteral("关于"));
    about->setStatusTip(QStringLiteral("显示程序信息和版本号"));
    // Recent-file actions bypass addCommand. They still register in m_actions under FirstRecent +
    // i, but they emit recentFileChosen with the zero-based index instead of commandTriggered.
    for (int i = 0; i < platform::AppSettings::kRecentFileCount; ++i) {
        auto* recent = new QAction(QString(), &m_window);
        recent->setObjectName(QStringLiteral("cmd%1").arg(cmd::FirstRecent + i));
        recent->setData(cmd::FirstRecent + i);
        m_actions.insert(cmd::FirstRecent + i, recent);
        connect(recent, &QAction::triggered, this, [this, i] { emit recentFileChosen(i); });
        m_recentActions.append(recent);
    }

    // The design actions are checkable; updateStates checks the one matching the current filter.
    QAction* fir = addCommand(cmd::FirDesign, QStringLiteral("FIR滤波器设计"), QStringLiteral("design-fir"));
    fir->setCheckable(true);
    fir->setStatusTip(QStringLiteral("用窗函数法设计FIR滤波器"));
    QAction* iir = addCommand(cmd::IirDesign, QStringLiteral("IIR滤波器设计"), QStringLiteral("design-iir"));
    iir->setCheckable(true);
    iir->setStatusTip(QStringLiteral("由模拟原型设计IIR滤波器"));
    QAction* analog =
        addCommand(cmd::AnalogDesign, QStringLiteral("模拟滤波器设计"), QStringLiteral("design-analog"));
    analog->setCheckable(true);
    analog->setStatusTip(QStringLiteral("设计模拟原型滤波器"));

    // One checkable action per view kind; its check mark mirrors that view's bit in the open-views
    // mask passed to updateStates.
    for (const ViewKindInfo& info : kViewKinds) {
        QAction* act =
            addCommand(info.command, QString::fromUtf8(info.menuText), QString::fromLatin1(info.icon));
        act->setCheckable(true);
        act->setStatusTip(QStringLiteral("打开%1").arg(QString::fromUtf8(info.menuText)));
    }

    addCommand(cmd::Cascade, QStringLiteral("层叠(&C)"), QStringLiteral("cascade"));
    addCommand(cmd::TileOneAboveAnother, QStringLiteral("垂直平铺(&T)"), QStringLiteral("tile-rows"));
    addCommand(cmd::TileSideBySide, QStringLiteral("水平平铺"), QStringLiteral("tile-columns"));
    addCommand(cmd::ArrangeIcons, QStringLiteral("排列图标(&A)"));

    QAction* floating =
        addCommand(cmd::FloatingPane, QStringLiteral("浮动显示"), QStringLiteral("parameters"));
    floating->setCheckable(true);
    floating->setStatusTip(QStringLiteral("显示或隐藏滤波器参数"));

    // Zoom and move actions are created in table order; isZoomOrMoveCommand and updateStates walk
    // the same tables.
    forEachPlotCommand([this](const PlotCommand& c) {
        addCommand(c.command, QString::fromUtf8(c.text), QString::fromLatin1(c.icon));
    });
    addCommand(cmd::Tracking, QStringLiteral("鼠标跟踪"), QStringLiteral("tracking"))->setCheckable(true);
    addCommand(cmd::AreaSelection, QStringLiteral("区域选择"), QStringLiteral("selection"))
        ->setCheckable(true);

    // The look actions share one QActionGroup, exclusive by default, so checking one look unchecks
    // the previous one. Each look number is itself the command id.
    m_lookGroup = new QActionGroup(&m_window);
    for (int look = DesignerLook::kFirst; look <= DesignerLook::kLast; ++look) {
        QAction* act = addCommand(look, QString::fromUtf8(DesignerLook::name(look)));
        act->setCheckable(true);
        m_lookGroup->addAction(act);
    }
}

QAction* CommandBars::addCommand(int command, const QString& text, const QString& icon)
{
    // Parented to the window, which therefore owns every action.
    auto* act = new QAction(text, &m_window);
    act->setObjectName(QStringLiteral("cmd%1").arg(command));
    act->setData(command);
    if (!icon.isEmpty())
        act->setIcon(QIcon(QStringLiteral(":/designer/%1.png").arg(icon)));
    // If an id were added twice, the map would keep only the later action.
    m_actions.insert(command, act);
    connect(act, &QAction::triggered, this, [this, command] { emit commandTriggered(command); });
    return act;
}

void CommandBars::addItems(QMenu* menu, std::initializer_list<int> commands) const
{
    for (int command : commands) {
        // Zero is the separator marker, so no command in these lists can use id 0.
        if (command == 0)
            menu->addSeparator();
        else
            menu->addAction(action(command));
    }
}

QAction* CommandBars::action(int command) const
{
    // Returns null for an id never added. Most callers here dereference the result, so every id
    // they use must already exist by then.
    return m_actions.value(command);
}

QMenu* CommandBars::menu(const QString& title) const
{
    // Searches only the six top-level menus, comparing the exact title text including its &
    // marker; submenus are never found. Menus not yet created are null and skipped.
    for (QMenu* m : {m_fileMenu, m_viewMenu, m_filterMenu, m_toolsMenu, m_windowMenu, m_helpMenu}) {
        if (m && m->title() == title)
            return m;
    }
    return nullptr;
}

QToolBar* CommandBars::toolBar(int id) const
{
    // Null for an unknown id, or before createToolBars has run.
    return m_toolBars.value(id);
}

bool CommandBars::isZoomOrMoveCommand(int command)
{
    bool found = false;
    // Scans both tables; once any entry matches, found stays true.
    forEachPlotCommand([&found, command](const PlotCommand& c) { found = found || c.command == command; });
    return found;
}

void CommandBars::createMenus()
{
    // One menu bar for both states: the items of the views' menu (resource 130) appear only
    // while a view is open; without views it is the plain menu (resource 128).
    QMenuBar* bar = m_window.menuBar();
    m_fileMenu = bar->addMenu(QStringLiteral("文件(&F)"));
    m_fileMenu->addAction(action(cmd::Open));
    // The tool bar always shows the save button (disabled without a filter to save); the menu
    // item exists only in the views' menu, so it is a separate item triggering the same command.
    m_saveMenuItem = m_fileMenu->addAction(action(cmd::Save)->text());
    m_saveMenuItem->setObjectName(QStringLiteral("menuSave"));
    // The item forwards to the shared Save action, so commandTriggered(cmd::Save) fires once
    // whether the menu item or the tool bar button is used.
    connect(m_saveMenuItem, &QAction::triggered, action(cmd::Save), &QAction::trigger);
    m_fileMenu->addAction(action(cmd::ExportCoefficients));
    // Kept so that updateRecentFiles can hide the separator when the list is empty.
    m_recentSeparator = m_fileMenu->addSeparator();
    m_fileMenu->addActions(m_recentActions);
    m_fileMenu->addSeparator();
    m_fileMenu->addAction(action(cmd::Exit));

    m_viewMenu = bar->addMenu(QStringLiteral("视图(&V)"));
    QMenu* bars = m_viewMenu->addMenu(QStringLiteral("工具栏(&T)"));
    // createToolBars finds this submenu by this object name to add each bar's toggle.
    bars->setObjectName(QStringLiteral("menuToolBars"));
    // Created here rather than in the constructor, so action(cmd::StatusBarToggle) returns null
    // until createMenus has run.
    QAction* statusToggle = addCommand(cmd::StatusBarToggle, QStringLiteral("状态栏(&S)"));
    statusToggle->setCheckable(true);
    statusToggle->setChecked(true);
    m_viewMenu->addAction(statusToggle);
    QMenu* looks = m_viewMenu->addMenu(QStringLiteral("应用程序外观(&A)"));
    for (int look = DesignerLook::kFirst; look <= DesignerLook::kLast; ++look)
        looks->addAction(action(look));
    m_viewMenu->addSeparator();
    // Kept so that showViewMenus can hide the whole submenu through its menuAction.
    m_graphMenu = m_viewMenu->addMenu(QStringLiteral("图"));
    for (const ViewKindInfo& info : kViewKinds)
        m_graphMenu->addAction(action(info.command));
    addItems(m_viewMenu, {cmd::FloatingPane, cmd::QuantisedResponse});

    m_filterMenu = bar->addMenu(QStringLiteral("滤波器"));
    addItems(m_filterMenu, {cmd::FirDesign, cmd::IirDesign});

    m_toolsMenu = bar->addMenu(QStringLiteral("工具(&T)"));
    // The trailing 0 adds a separator before the zoom and move submenus.
    addItems(m_toolsMenu, {cmd::Tracking, cmd::AreaSelection, 0});
    QMenu* zoom = m_toolsMenu->addMenu(QStringLiteral("缩放"));
    for (const PlotCommand& c : kZoomCommands)
        zoom->addAction(action(c.command));
    QMenu* move = m_toolsMenu->addMenu(QStringLiteral("移动"));
    for (const PlotCommand& c : kMoveCommands)
        move->addAction(action(c.command));

    m_windowMenu = bar->addMenu(QStringLiteral("窗口(&W)"));
    addItems(m_windowMenu, {cmd::Cascade, cmd::TileOneAboveAnother, cmd::TileSideBySide, cmd::ArrangeIcons});
    // The receiver gets the menu itself each time it is about to open.
    connect(m_windowMenu, &QMenu::aboutToShow, this, [this] { emit windowListRequested(m_windowMenu); });

    m_helpMenu = bar->addMenu(QStringLiteral("帮助(&H)"));
    addItems(m_helpMenu, {cmd::Guide, 0, cmd::About});
}

void CommandBars::createToolBars()
{
    // Each bar gets the object name toolBar<id>, 20×20 icons and the same separator rule as
    // addItems. Its show/hide toggle joins the View menu's tool-bar submenu when that submenu is
    // found.
    auto addBar = [this](int id, const QString& title, std::initializer_list<int> commands) {
        QToolBar* bar = m_window.addToolBar(title);
        bar->setObjectName(QStringLiteral("toolBar%1").arg(id));
        bar->setIconSize(QSize(20, 20));
        for (int command : commands) {
            if (command == 0)
                bar->addSeparator();
            else
                bar->addAction(action(command));
        }
        m_toolBars.insert(id, bar);
        if (QMenu* bars = m_viewMenu->findChild<QMenu*>(QStringLiteral("menuToolBars")))
            bars->addAction(bar->toggleViewAction());
        return bar;
    };
    QToolBar* standard = addBar(StandardBar, QStringLiteral("标准"),
                                {cmd::Open, cmd::Save, cmd::ExportCoefficients, 0, cmd::About});
    // The standard bar's toggle takes the ToolBarToggle object name but is not put in m_actions,
    // so action(cmd::ToolBarToggle) does not return it.
    standard->toggleViewAction()->setObjectName(QStringLiteral("cmd%1").arg(cmd::ToolBarToggle));
    addBar(DesignBar, QStringLiteral("滤波器设计类型"), {cmd::FirDesign, cmd::IirDesign, cmd::AnalogDesign});
    addBar(WindowBar, QStringLiteral("窗口的分布"),
           {cmd::Cascade, cmd::TileOneAboveAnother, cmd::TileSideBySide, 0, cmd::ViewMagnitude,
            cmd::ViewMagnitudeDb, cmd::ViewPhase, cmd::ViewImpulse, cmd::ViewStep, cmd::ViewGroupDelay,
            cmd::ViewPoleZero, 0, cmd::FloatingPane});
    addBar(ZoomBar, QStringLiteral("缩放和移动"),
           {32858, 32860, 32865, 32867, 32870, 0, 32871, 32872, 32873, 32874});
    addBar(TrackingBar, QStringLiteral("跟踪和区域选择"), {cmd::Tracking, cmd::AreaSelection});
}

void CommandBars::showViewMenus(bool viewsOpen)
{
    // Only the separate save menu item is hidden; the shared Save action, and so the tool bar
    // button, stays.
    m_saveMenuItem->setVisible(viewsOpen);
    m_graphMenu->menuAction()->setVisible(viewsOpen);
    // Hiding the shared FloatingPane action hides it in the View menu and on the window tool bar
    // alike.
    action(cmd::FloatingPane)->setVisible(viewsOpen);
    // Hiding a menu's menuAction removes its title from the menu bar; the menu and its actions are
    // kept.
    m_toolsMenu->menuAction()->setVisible(viewsOpen);
    m_windowMenu->menuAction()->setVisible(viewsOpen);
}

void CommandBars::updateStates(const States& states)
{
    using Current = DesignModel::Current;
    const Current current = states.current;
    // At most one design action is checked, and none when the current filter is None.
    action(cmd::FirDesign)->setChecked(current == Current::Fir);
    action(cmd::IirDesign)->setChecked(current == Current::Iir);
    action(cmd::AnalogDesign)->setChecked(current == Current::Analog);
    // Only FIR and IIR filters can be saved or shown quantised; an analog filter can still be
    // exported.
    const bool savable = current == Current::Fir || current == Current::Iir;
    action(cmd::Save)->setEnabled(savable);
    m_saveMenuItem->setEnabled(savable);
    action(cmd::ExportCoefficients)->setEnabled(current != Current::None);
    action(cmd::QuantisedResponse)->setEnabled(savable);
    // The views show the current filter: without one they would open empty plots.
    for (const ViewKindInfo& info : kViewKinds) {
        action(info.command)->setEnabled(current != Current::None);
        // A view's action is checked when its openBit is set in the openViews mask.
        action(info.command)->setChecked((states.openViews & info.openBit) != 0);
    }
    const bool anyView = states.openViews != 0;
    // Plot commands, window arrangement, tracking and selection all need at least one open view.
    forEachPlotCommand([this, anyView](const PlotCommand& c) { action(c.command)->setEnabled(anyView); });
    for (int command : {cmd::Cascade, cmd::TileOneAboveAnother, cmd::TileSideBySide, cmd::ArrangeIcons})
        action(command)->setEnabled(anyView);
    action(cmd::Tracking)->setEnabled(anyView);
    action(cmd::AreaSelection)->setEnabled(anyView);
    // Check marks come straight from States, even while these actions are disabled.
    action(cmd::Tracking)->setChecked(states.trackingOn);
    action(cmd::AreaSelection)->setChecked(states.selectionOn);
    action(cmd::FloatingPane)->setChecked(states.parameterPane);
}

void CommandBars::checkLook(int look)
{
    // Unknown look ids are ignored; the exclusive group unchecks the former look.
    if (QAction* act = action(look))
        act->setChecked(true);
}

void CommandBars::updateRecentFiles(const QStringList& files)
{
    // At most m_recentActions.size() entries are shown; files beyond that are ignored, and unused
    // entries are hidden.
    for (int i = 0; i < m_recentActions.size(); ++i) {
        QAction* act = m_recentActions[i];
        if (i < files.size()) {
            // Example: the second file gets the text &2 followed by its path with native
            // separators, which makes 2 its mnemonic.
            act->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(QDir::toNativeSeparators(files[i])));
            act->setVisible(true);
        } else {
            act->setVisible(false);
        }
    }
    // The separator above the list shows only when there is at least one file.
    m_recentSeparator->setVisible(!files.isEmpty());
}

} // namespace designer
