/*
 * Tests the customize dialog on its own, built from hand-made actions and a toolbar. Giving a key
 * to one command takes it from whichever command had it, and "reset all" brings back the actions'
 * own keys, while the actions themselves stay unchanged. Unchecking or checking a toolbar in the
 * dialog's list hides or shows the bar straight away.
 */
#include "instrument/shell/CustomizeDialog.h"

#include <QAction>
#include <QKeySequenceEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolBar>
#include <QTreeWidget>
#include <QtTest>

using shell::CustomizeDialog;

class TestCustomizeDialog : public QObject
{
    Q_OBJECT
private slots:
    void keyMovesToTheCommandItIsGivenTo();
    void toolBarsShowAndHideAtOnce();
};

namespace {

// The id goes into the action's data; the dialog's shortcuts() map is read back by that same id.
QAction* command(QObject* parent, int id, const QString& text, const QKeySequence& key)
{
    auto* action = new QAction(text, parent);
    action->setData(id);
    action->setShortcut(key);
    return action;
}

// Compares the full button text, & mnemonic included; returns nullptr when no button has that
// text.
QPushButton* button(QWidget* dialog, const QString& text)
{
    for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
        if (b->text() == text)
            return b;
    }
    return nullptr;
}

} // namespace

void TestCustomizeDialog::keyMovesToTheCommandItIsGivenTo()
{
    QObject owner;
    const QKeySequence ctrlP(Qt::CTRL | Qt::Key_P);
    QList<QAction*> commands{command(&owner, 57607, QStringLiteral("打印(&P)..."), ctrlP),
                             command(&owner, 32858, QStringLiteral("区域放大"), QKeySequence())};
    CustomizeDialog dialog({}, commands);
    auto* tree = dialog.findChild<QTreeWidget*>(QStringLiteral("CommandTree"));
    auto* edit = dialog.findChild<QKeySequenceEdit*>(QStringLiteral("KeyEdit"));
    QVERIFY(tree && edit);
    // Selects the second command, the one made with an empty key, so the assignment takes Ctrl+P
    // away from the first.
    tree->setCurrentItem(tree->topLevelItem(1));
    edit->setKeySequence(ctrlP);
    button(&dialog, QStringLiteral("分配(&A)"))->click();
    // One key, one command: the print command lost it.
    QCOMPARE(dialog.shortcuts().value(32858), ctrlP);
    QVERIFY(dialog.shortcuts().value(57607).isEmpty());
    QCOMPARE(dialog.commandUsing(ctrlP, 0), 32858);
    // The actions themselves change only when the frame takes the result.
    QCOMPARE(commands[0]->shortcut(), ctrlP);

    button(&dialog, QStringLiteral("全部重置(&E)"))->click();
    QCOMPARE(dialog.shortcuts().value(57607), ctrlP);
    QVERIFY(dialog.shortcuts().value(32858).isEmpty());
}

void TestCustomizeDialog::toolBarsShowAndHideAtOnce()
{
    QWidget window;
    auto* bar = new QToolBar(QStringLiteral("缩放的工具"), &window);
    window.show();
    QVERIFY(bar->isVisible());
    CustomizeDialog dialog({bar}, {});
    auto* list = dialog.findChild<QListWidget*>(QStringLiteral("ToolBarList"));
    QVERIFY(list);
    QCOMPARE(list->item(0)->text(), QStringLiteral("缩放的工具"));
    // Changing the check state is enough; the dialog hides the bar with no OK click.
    list->item(0)->setCheckState(Qt::Unchecked);
    QVERIFY(bar->isHidden());
    list->item(0)->setCheckState(Qt::Checked);
    QVERIFY(!bar->isHidden());
}

QTEST_MAIN(TestCustomizeDialog)
#include "tst_customize_dialog.moc"
