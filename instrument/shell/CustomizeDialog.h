#pragma once

#include <QDialog>
#include <QHash>
#include <QKeySequence>
#include <QList>

class QAction;
class QKeySequenceEdit;
class QLabel;
class QListWidget;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace shell {

// "&Customize...": shows and hides the tool bars (at once) and edits the commands' shortcuts (taken
// over when the dialog is accepted). Commands are the frame's actions, their number in QAction::data().
class CustomizeDialog : public QDialog
{
    Q_OBJECT
public:
    CustomizeDialog(const QList<QToolBar*>& toolBars, const QList<QAction*>& commands,
                    QWidget* parent = nullptr);

    // The shortcut of every command as edited, by command number.
    QHash<int, QKeySequence> shortcuts() const { return m_shortcuts; }

    // Which command already uses `key`, other than `exceptCommand`; 0 when none.
    int commandUsing(const QKeySequence& key, int exceptCommand) const;

private:
    QWidget* makeToolBarPage(const QList<QToolBar*>& toolBars);
    QWidget* makeKeyboardPage();
    void showSelected();
    void assign();
    void removeShortcut();
    void resetAll();
    void refreshItem(QTreeWidgetItem* item);
    int selectedCommand() const;

    QList<QAction*> m_commands;
    QHash<int, QKeySequence> m_shortcuts;
    QTreeWidget* m_commandTree = nullptr;
    QKeySequenceEdit* m_keyEdit = nullptr;
    QLabel* m_note = nullptr;
};

} // namespace shell
