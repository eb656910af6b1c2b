/*
 * Turns the command catalogue into the window's actions, then lays them out in the menu bar and
 * tool bars by command number. Every action triggered here ends up as commandTriggered(id), so the
 * frame runs commands without knowing where they were chosen. The constructor must run before
 * createMenus() and createToolBars(), because both look up actions in m_actions. Shortcuts start
 * from the catalogue. loadShortcuts() overlays those stored in the settings, and applyShortcuts()
 * writes back only the keys that differ from the catalogue.
 */
#include "instrument/shell/CommandBars.h"

#include "instrument/api/CommandIds.h"
#include "instrument/shell/CommandCatalog.h"
#include "instrument/shell/CustomizeDialog.h"
#include "instrument/shell/ShellDocument.h"

#include "platform/core/AppSettings.h"

#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

namespace shell {

namespace {

// The settings key for one command's shortcut, filled with the command number: command 57 is kept
// under "Shortcuts/57".
const QString kShortcutKey = QStringLiteral("Shortcuts/%1");

} // namespace

CommandBars::CommandBars(QMainWindow& window, platform::AppSettings& settings, int look)
    : m_window(window), m_settings(settings)
{
    // Every catalogue number gets its action first, because the groups below and every later menu
    // and tool bar fetch actions from m_actions by number.
    for (const CommandInfo& info : CommandCatalog::all())
        addCommand(info.id);
    // A QActionGroup is exclusive by default, so checking one look clears the others.
    m_lookGroup = new QActionGroup(&m_window);
    for (int id : {api::cmd::LookBlue, api::cmd::LookBlack, api::cmd::LookSilver, api::cmd::LookAqua}) {
        QAction* action = m_actions.value(id);
        m_lookGroup->addAction(action);
        // `look` is compared with the look commands' numbers, so a value matching none of the four
        // leaves no look checked.
        action->setChecked(id == look);
    }
    auto* layoutGroup = new QActionGroup(&m_window);
    for (int id : {api::cmd::SingleDisplay, api::cmd::SplitTopBottom, api::cmd::SplitLeftRight})
        layoutGroup->addAction(m_actions.value(id));
    // With no exclusion policy the three layout actions are grouped but keep their own check
    // states. Checking one does not clear the others.
    layoutGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
    // The recent-file slots start hidden and carry no path. updateRecentFiles() gives them text
    // and data, and a click emits whatever path the slot's data holds at that moment.
    for (int i = 0; i < platform::AppSettings::kRecentFileCount; ++i) {
        auto* action = new QAction(&m_window);
        action->setVisible(false);
        connect(action, &QAction::triggered, this,
                [this, action] { emit recentFileChosen(action->data().toString()); });
        m_recentActions.append(action);
    }
}

// A number missing from the catalogue still gets a working action, only without text, icon or
// shortcut. The data holds the number, which checkLook() compares against.
QAction* CommandBars::addCommand(int id)
{
    const CommandInfo* info = CommandCatalog::find(id);
    auto* action = new QAction(&m_window);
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
    // Only the captured number is passed on, not the checked state; listeners read the state
    // themselves.
    connect(action, &QAction::triggered, this, [this, id] { emit commandTriggered(id); });
    m_actions.insert(id, action);
    m_commandOrder.append(id);
    return action;
}

// 0 in the list stands for a separator, so command numbers used here must be non-zero.
void CommandBars::addItems(QMenu* menu, std::initializer_list<int> ids) const
{
    for (int id : ids) {
        if (id == 0)
            menu->addSeparator();
        else
            menu->addAction(m_actions.value(id));
    }
}

void CommandBars::createMenus()
{
    QMenuBar* bar = m_window.menuBar();

    QMenu* file = bar->addMenu(QStringLiteral("文件(&F)"));
    addItems(file, {api::cmd::FileNew, api::cmd::FileOpen, api::cmd::FileSave, 0, api::cmd::FilePrint, 0});
    // All recent-file slots are added, but hidden ones take no room, so the menu shows only as
    // many files as the settings hold.
    file->addActions(m_recentActions);
    file->addSeparator();
    file->addAction(m_actions.value(api::cmd::Exit));

    m_scopeMenu = bar->addMenu(QStringLiteral("示波器(&S)"));
    addItems(m_scopeMenu,
             {api::cmd::OpenDataFile, 0, api::cmd::StartRecording, api::cmd::StopRecording,
              api::cmd::LoadData, api::cmd::UnloadData, 0, api::cmd::ExportData, api::cmd::CopyData, 0,
              api::cmd::SaveImage, api::cmd::LoadImage, api::cmd::UnloadImage, 0});
    // The layout submenu holds the same QAction objects as the "窗口的显示" tool bar, so their check
    // marks always agree.
    QMenu* split = m_scopeMenu->addMenu(QStringLiteral("视图分割"));
    addItems(split, {api::cmd::SingleDisplay, api::cmd::SplitTopBottom, api::cmd::SplitLeftRight});
    addItems(m_scopeMenu, {api::cmd::AutoRange, api::cmd::Calibrate});

    QMenu* view = bar->addMenu(QStringLiteral("视图(&V)"));
    QMenu* toolBars = view->addMenu(QStringLiteral("工具栏(&T)"));
    toolBars->setObjectName(QStringLiteral("ToolBarMenu"));
    // The list is rebuilt at every opening from m_toolBarOrder. It therefore shows the bars in
    // creation order, and each bar's toggleViewAction() hides or shows it.
    connect(toolBars, &QMenu::aboutToShow, this, [this, toolBars] {
        toolBars->clear();
        for (QToolBar* tb : std::as_const(m_toolBarOrder))
            toolBars->addAction(tb->toggleViewAction());
        toolBars->addSeparator();
        toolBars->addAction(m_actions.value(api::cmd::Customize));
    });
    addItems(view, {api::cmd::StatusBar, 0, api::cmd::ScopeSettingsPane, api::cmd::AnalysisTreePane,
                    api::cmd::MeasurePane, api::cmd::GeneratorSettingsPane, api::cmd::DisplayToolBar, 0});
    QMenu* looks = view->addMenu(QStringLiteral("外观"));
    addItems(looks, {api::cmd::LookBlue, api::cmd::LookBlack, api::cmd::LookSilver, api::cmd::LookAqua});
    addItems(view, {0, api::cmd::FullScreen});

    QMenu* tools = bar->addMenu(QStringLiteral("工具(&T)"));
    addItems(tools, {api::cmd::MouseTracking, api::cmd::AreaSelection, 0});
    QMenu* zoom = tools->addMenu(QStringLiteral("缩放"));
    addItems(zoom, {api::cmd::ZoomArea, api::cmd::ZoomInHorizontal, api::cmd::ZoomOutHorizontal,
                    api::cmd::ZoomInVertical, api::cmd::ZoomOutVertical});
    QMenu* move = tools->addMenu(QStringLiteral("移动"));
    addItems(move, {api::cmd::MoveLeft, api::cmd::MoveRight, api::cmd::MoveUp, api::cmd::MoveDown});
    addItems(tools, {0, api::cmd::Customize});

    QMenu* window = bar->addMenu(QStringLiteral("窗口(&W)"));
    // Rebuilt at every opening, so the document entries added by the documentListRequested
    // listener fall between the two separators.
    connect(window, &QMenu::aboutToShow, this, [this, window] {
        window->clear();
        addItems(window, {api::cmd::NextWindow, api::cmd::PreviousWindow, 0});
        emit documentListRequested(window);
        window->addSeparator();
        window->addAction(m_actions.value(api::cmd::WindowList));
    });
    // Filled before the first opening too, so the shortcuts of its commands work from the start.
    addItems(window, {api::cmd::NextWindow, api::cmd::PreviousWindow, 0, api::cmd::WindowList});

    QMenu* help = bar->addMenu(QStringLiteral("帮助(&H)"));
    addItems(help, {api::cmd::Guide, 0, api::cmd::About});

    // findChildren() searches recursively, so submenus are included as well. Every menu opening
    // asks for fresh command states.
    for (QMenu* menu : bar->findChildren<QMenu*>())
        connect(menu, &QMenu::aboutToShow, this, &CommandBars::statesNeeded);
}

QToolBar* CommandBars::makeToolBar(int id, const QString& name, const QList<int>& commands)
{
    auto* bar = new QToolBar(name, &m_window);
    // The object name, for example "ToolBar128", is what QMainWindow::saveState() and
    // restoreState() use to find the bar again.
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
    // setCustomizeIcon() finds the button by this name.
    more->setObjectName(QStringLiteral("CustomizeButton"));
    more->setIconSize(QSize(8, 24));
    more->setAutoRaise(true);
    more->setToolTip(QStringLiteral("Customize..."));
    more->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(more);
    auto* customize = menu->addAction(QStringLiteral("Customize..."));
    connect(customize, &QAction::triggered, this, [this] { run(api::cmd::Customize); });
    more->setMenu(menu);
    // Hides Qt's own menu arrow, so the only arrow shown is the icon from setCustomizeIcon().
    more->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
    bar->addWidget(more);
    m_toolBars.insert(id, bar);
    m_toolBarOrder.append(bar);
    return bar;
}

void CommandBars::createToolBars()
{
    using namespace api::cmd;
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
    // The Auto bar's first action is AutoRange, and since actions are shared, the icon text
    // applies wherever that action is shown with text.
    autoBar->actions().first()->setIconText(QStringLiteral("自动"));
    // The row reads from the left: 128, 435, 423, 412, 32856.
    for (QToolBar* bar : {standard, tracking, zoom, display, autoBar})
        m_window.addToolBar(Qt::TopToolBarArea, bar);
    // Hiding or showing this bar asks for fresh command states, so anything tied to its visibility
    // can follow.
    connect(display, &QToolBar::visibilityChanged, this, &CommandBars::statesNeeded);
}

QAction* CommandBars::action(int command) const
{
    return m_actions.value(command);
}

void CommandBars::run(int command)
{
    QAction* target = m_actions.value(command);
    // QAction::toggle() emits toggled but not triggered, so commandTriggered is emitted only once,
    // below. It is emitted even for a number with no action.
    if (target && target->isCheckable())
        target->toggle(); // as a click would; the command reads the new state from the window, not from it
    emit commandTriggered(command);
}

QToolBar* CommandBars::toolBar(int id) const
{
    return m_toolBars.value(id);
}

// The generator and the oscilloscope have menus of their own; the frame shows the items of the
// active document's kind.
void CommandBars::showMenusFor(const ShellDocument* activeDocument)
{
    // With no active document, or the launcher, both flags are false: the "示波器" menu is hidden and
    // all four pane toggles are shown.
    const bool scope = activeDocument && activeDocument->kind() == ShellDocument::Kind::Scope;
    const bool generator = activeDocument && activeDocument->kind() == ShellDocument::Kind::Generator;
    m_scopeMenu->menuAction()->setVisible(scope);
    m_actions.value(api::cmd::ScopeSettingsPane)->setVisible(!generator);
    m_actions.value(api::cmd::AnalysisTreePane)->setVisible(!generator);
    m_actions.value(api::cmd::MeasurePane)->setVisible(!generator);
    m_actions.value(api::cmd::GeneratorSettingsPane)->setVisible(!scope);
}

void CommandBars::checkLook(int look)
{
    // Checks by command number rather than by action, so a look number matching none of the four
    // clears the mark.
    for (QAction* item : m_lookGroup->actions())
        item->setChecked(item->data().toInt() == look);
}

void CommandBars::setCustomizeIcon(const QIcon& icon)
{
    // Does nothing before createToolBars(), since there are no bars yet.
    for (QToolBar* bar : std::as_const(m_toolBarOrder)) {
        if (auto* button = bar->findChild<QToolButton*>(QStringLiteral("CustomizeButton")))
            button->setIcon(icon);
    }
}

void CommandBars::updateRecentFiles()
{
    const QStringList files = m_settings.recentFiles();
    for (int i = 0; i < m_recentActions.size(); ++i) {
        QAction* item = m_recentActions[i];
        if (i < files.size()) {
            // The first file, "/data/a.wav", gives "&1 a.wav", with 1 as the mnemonic; the status
            // tip shows the full path with native separators.
            item->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(QFileInfo(files[i]).fileName()));
            item->setStatusTip(QDir::toNativeSeparators(files[i]));
            item->setData(files[i]);
            item->setVisible(true);
        } else {
            // Slots beyond the stored list are hidden, and files beyond the slot count are not
            // shown.
            item->setVisible(false);
        }
    }
}

void CommandBars::loadShortcuts()
{
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it) {
        const QVariant stored = m_settings.value(kShortcutKey.arg(it.key()));
        // Only stored keys override the catalogue's key. PortableText matches the format
        // applyShortcuts() writes.
        if (stored.isValid())
            it.value()->setShortcut(QKeySequence::fromString(stored.toString(), QKeySequence::PortableText));
    }
}

void CommandBars::applyShortcuts(const QHash<int, QKeySequence>& keys)
{
    for (auto it = keys.cbegin(); it != keys.cend(); ++it) {
        QAction* target = m_actions.value(it.key());
        // Numbers without an action are skipped and are not written to the settings.
        if (!target)
            continue;
        target->setShortcut(it.value());
        // Only changes from the standard keys are kept, so a later change of a standard key reaches users.
        const CommandInfo* info = CommandCatalog::find(it.key());
        const QKeySequence standard = info ? info->shortcut : QKeySequence();
        // A key equal to the catalogue's is removed from the settings rather than stored, so
        // loadShortcuts() falls back to the catalogue for it.
        if (it.value() == standard)
            m_settings.remove(kShortcutKey.arg(it.key()));
        else
            m_settings.setValue(kShortcutKey.arg(it.key()), it.value().toString(QKeySequence::PortableText));
    }
    // Written out once, after all changes.
    m_settings.sync();
}

void CommandBars::customize()
{
    QList<QAction*> commands;
    for (int id : std::as_const(m_commandOrder)) {
        // The four look commands are left out of the dialog's list and so get no shortcut there.
        if (!(id >= api::cmd::LookFirst && id <= api::cmd::LookLast))
            commands.append(m_actions.value(id));
    }
    CustomizeDialog dialog(m_toolBarOrder, commands, &m_window);
    // A cancelled dialog changes no shortcut.
    if (dialog.exec() != QDialog::Accepted)
        return;
    applyShortcuts(dialog.shortcuts());
}

} // namespace shell
