/*
 * Provides a two-tab dialog. The tool-bar tab shows and hides tool bars at the moment each box is
 * ticked. The keyboard tab edits a private copy of the shortcuts, m_shortcuts, keyed by the number
 * each action carries in data(), and never touches the actions themselves. Each row of the command
 * tree stores that number in Qt::UserRole, and refreshItem redraws the row's shortcut column from
 * m_shortcuts. Every edit goes through selectedCommand, changes m_shortcuts and then refreshes the
 * rows. The caller reads shortcuts() once the dialog closes.
 */
#include "instrument/shell/CustomizeDialog.h"

#include "instrument/shell/CommandCatalog.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace shell {

namespace {

// Drops every '&', so the mnemonic marker is removed from text such as "保存(&S)", which shows as
// "保存(S)". A doubled "&&", which stands for a literal ampersand, is dropped as well.
QString plainText(const QAction* action)
{
    QString text = action->text();
    text.remove(QLatin1Char('&'));
    return text;
}

} // namespace

CustomizeDialog::CustomizeDialog(const QList<QToolBar*>& toolBars, const QList<QAction*>& commands,
                                 QWidget* parent)
    : QDialog(parent), m_commands(commands)
{
    setWindowTitle(QStringLiteral("自定义"));
    // An action whose data() holds no number gets key 0. Key 0 is also selectedCommand's "nothing
    // selected" value, so assign and removeShortcut ignore that row. Two actions with the same
    // number share one entry, and the later action's shortcut wins.
    for (const QAction* action : commands)
        m_shortcuts.insert(action->data().toInt(), action->shortcut());

    // The pages are built after m_shortcuts is filled, because makeKeyboardPage calls refreshItem,
    // and refreshItem reads that hash.
    auto* tabs = new QTabWidget(this);
    tabs->addTab(makeToolBarPage(toolBars), QStringLiteral("工具栏"));
    tabs->addTab(makeKeyboardPage(), QStringLiteral("键盘"));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addWidget(buttons);
    resize(520, 440);
}

QWidget* CustomizeDialog::makeToolBarPage(const QList<QToolBar*>& toolBars)
{
    auto* page = new QWidget;
    auto* list = new QListWidget(page);
    list->setObjectName(QStringLiteral("ToolBarList"));
    for (QToolBar* bar : toolBars) {
        auto* item = new QListWidgetItem(bar->windowTitle(), list);
        // The rows are enabled and checkable but not selectable, so clicking a row only toggles
        // its box.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(bar->isVisible() ? Qt::Checked : Qt::Unchecked);
        // Stores the tool bar as a QObject* inside the QVariant. The handler below casts it back
        // with qobject_cast, so anything that is not a tool bar yields null and is skipped.
        item->setData(Qt::UserRole, QVariant::fromValue(static_cast<QObject*>(bar)));
    }
    // Takes effect at once. Neither Cancel nor reject() restores a tool bar's earlier visibility.
    connect(list, &QListWidget::itemChanged, this, [](QListWidgetItem* item) {
        if (auto* bar = qobject_cast<QToolBar*>(item->data(Qt::UserRole).value<QObject*>()))
            bar->setVisible(item->checkState() == Qt::Checked);
    });
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("勾选要显示的工具栏："), page));
    layout->addWidget(list);
    return page;
}

QWidget* CustomizeDialog::makeKeyboardPage()
{
    auto* page = new QWidget;
    m_commandTree = new QTreeWidget(page);
    m_commandTree->setObjectName(QStringLiteral("CommandTree"));
    m_commandTree->setHeaderLabels({QStringLiteral("命令"), QStringLiteral("快捷键")});
    m_commandTree->setRootIsDecorated(false);
    m_commandTree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (const QAction* action : m_commands) {
        auto* item = new QTreeWidgetItem(m_commandTree);
        item->setText(0, plainText(action));
        item->setIcon(0, action->icon());
        item->setToolTip(0, action->statusTip());
        // Stores the command number in the row. selectedCommand and refreshItem read it back from
        // there.
        item->setData(0, Qt::UserRole, action->data());
        refreshItem(item);
    }

    m_keyEdit = new QKeySequenceEdit(page);
    m_keyEdit->setObjectName(QStringLiteral("KeyEdit"));
    auto* assignButton = new QPushButton(QStringLiteral("分配(&A)"), page);
    auto* removeButton = new QPushButton(QStringLiteral("删除(&R)"), page);
    auto* resetButton = new QPushButton(QStringLiteral("全部重置(&E)"), page);
    m_note = new QLabel(page);
    m_note->setWordWrap(true);
    // Moving to another row loads that command's edited shortcut into the key editor and clears
    // any earlier note.
    connect(m_commandTree, &QTreeWidget::currentItemChanged, this, &CustomizeDialog::showSelected);
    connect(assignButton, &QPushButton::clicked, this, &CustomizeDialog::assign);
    connect(removeButton, &QPushButton::clicked, this, &CustomizeDialog::removeShortcut);
    connect(resetButton, &QPushButton::clicked, this, &CustomizeDialog::resetAll);

    auto* keyRow = new QHBoxLayout;
    keyRow->addWidget(new QLabel(QStringLiteral("新快捷键："), page));
    keyRow->addWidget(m_keyEdit, 1);
    keyRow->addWidget(assignButton);
    keyRow->addWidget(removeButton);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(m_commandTree, 1);
    layout->addLayout(keyRow);
    layout->addWidget(m_note);
    layout->addWidget(resetButton, 0, Qt::AlignRight);
    return page;
}

int CustomizeDialog::selectedCommand() const
{
    const QTreeWidgetItem* item = m_commandTree->currentItem();
    // Returns 0 when no row is current. Every editing slot treats 0 as "do nothing".
    return item ? item->data(0, Qt::UserRole).toInt() : 0;
}

void CustomizeDialog::refreshItem(QTreeWidgetItem* item)
{
    const int id = item->data(0, Qt::UserRole).toInt();
    // A number missing from the hash gives an empty QKeySequence, and so a blank shortcut column.
    item->setText(1, m_shortcuts.value(id).toString(QKeySequence::NativeText));
}

void CustomizeDialog::showSelected()
{
    m_keyEdit->setKeySequence(m_shortcuts.value(selectedCommand()));
    m_note->clear();
}

int CustomizeDialog::commandUsing(const QKeySequence& key, int exceptCommand) const
{
    // An empty key never counts as a clash. Without this check, clearing one command's key would
    // appear to take the empty key from every other command.
    if (key.isEmpty())
        return 0;
    // Scans the whole hash. For example, if Save holds Ctrl+S and Ctrl+S is now given to Print,
    // this returns Save's number.
    for (auto it = m_shortcuts.cbegin(); it != m_shortcuts.cend(); ++it) {
        if (it.key() != exceptCommand && it.value() == key)
            return it.key();
    }
    return 0;
}

void CustomizeDialog::assign()
{
    const int id = selectedCommand();
    if (id == 0)
        return;
    const QKeySequence key = m_keyEdit->keySequence();
    if (const int other = commandUsing(key, id)) {
        // One key, one command: the key moves over from the command that had it.
        m_shortcuts.insert(other, QKeySequence());
        for (const QAction* action : m_commands) {
            if (action->data().toInt() == other)
                m_note->setText(QStringLiteral("“%1”原来的快捷键已删除。").arg(plainText(action)));
        }
    } else {
        m_note->clear();
    }
    // An empty editor takes the no-clash branch above and simply clears this command's key.
    m_shortcuts.insert(id, key);
    // Refreshes every row, because assigning can also have changed the row of the command that
    // lost the key.
    for (int i = 0; i < m_commandTree->topLevelItemCount(); ++i)
        refreshItem(m_commandTree->topLevelItem(i));
}

void CustomizeDialog::removeShortcut()
{
    const int id = selectedCommand();
    if (id == 0)
        return;
    // Only this command's entry changes, so refreshing the current row is enough.
    m_shortcuts.insert(id, QKeySequence());
    m_keyEdit->clear();
    refreshItem(m_commandTree->currentItem());
}

void CustomizeDialog::resetAll()
{
    // Resets only the numbers already in the hash. A number the catalog does not know gets an
    // empty shortcut.
    for (auto it = m_shortcuts.begin(); it != m_shortcuts.end(); ++it) {
        const CommandInfo* info = CommandCatalog::find(it.key());
        it.value() = info ? info->shortcut : QKeySequence();
    }
    for (int i = 0; i < m_commandTree->topLevelItemCount(); ++i)
        refreshItem(m_commandTree->topLevelItem(i));
    // Reloads the editor with the selected command's default shortcut and clears the note.
    showSelected();
}

} // namespace shell
