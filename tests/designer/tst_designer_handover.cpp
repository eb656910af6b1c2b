// The hand-over end to end with two real processes: a waiter on the instrument's side of the
// hand-over objects runs, the designer saves twice through its save command, and the waiter
// reads the later path once and loads a filter equal to the one saved.
#include "DesignerTestSupport.h"

#include "designer/app/CFileSaveDlg.h"
#include "designer/app/CFirDesignDlg.h"
#include "designer/app/CMainFrame.h"
#include "dsp/filters/CFirFilter.h"
#include "platform/core/HandoverNames.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <QUuid>

using namespace designer_test;

namespace {

// Returns one trimmed line of the waiter's output, or an empty string once the deadline passes.
// The last check uses that empty string to show no further line came. The max with 1 keeps each
// wait at least 1 ms as the remaining time runs down.
QString nextLine(QProcess& process, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!process.canReadLine()) {
        if (deadline.hasExpired())
            return {};
        process.waitForReadyRead(int(std::max<qint64>(deadline.remainingTime(), 1)));
    }
    return QString::fromUtf8(process.readLine()).trimmed();
}

// The handler is registered before the save command is triggered, so it is in place when the save
// dialog comes up.
void saveThroughDialog(designer::CMainFrame& frame, const QString& path)
{
    whenModal<designer::CFileSaveDlg>(
        [path](designer::CFileSaveDlg* dlg) { QVERIFY(acceptFileDialog(dlg, path)); });
    frame.action(32786)->trigger();
}

} // namespace

class DesignerHandoverTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { useTemporarySettings(); }
    void twoSavesReachTheWaiterOnce();
};

void DesignerHandoverTest::twoSavesReachTheWaiterOnce()
{
    const QString suffix = QStringLiteral("designer-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());

    QProcess waiter;
    // The waiter gets the same suffix the frame is built with. The test waits for its "READY open"
    // line before creating the frame.
    waiter.start(
        QStringLiteral(KA1_BIN_DIR "/../tests/designer_handover_waiter"),
        {QStringLiteral("--ipc-suffix"), suffix, QStringLiteral("--listen-after"), QStringLiteral("-1")});
    QVERIFY(waiter.waitForStarted(5000));
    QCOMPARE(nextLine(waiter, 10000), QStringLiteral("READY open"));

    designer::CMainFrame frame(suffix);
    frame.setConfirmDiscard(false);
    frame.show();
    // Sets control 1089 to "50" and emits textEdited and editingFinished as a user's typing would.
    // It then clicks ctl1 to accept the dialog.
    whenModal<designer::CFirDesignDlg>([](designer::CFirDesignDlg* dlg) {
        auto* attenuation = dlg->findChild<QLineEdit*>(QStringLiteral("ctl1089"));
        attenuation->setText(QStringLiteral("50"));
        emit attenuation->textEdited(attenuation->text());
        emit attenuation->editingFinished();
        dlg->findChild<QPushButton*>(QStringLiteral("ctl1"))->click();
    });
    frame.action(32774)->trigger();
    QCOMPARE(frame.current(), designer::CMainFrame::Current::Fir);

    const QString first = dir.filePath(QStringLiteral("first.fdd"));
    const QString later = dir.filePath(QStringLiteral("later.fdd"));
    saveThroughDialog(frame, first);
    saveThroughDialog(frame, later);
    QVERIFY(QFileInfo::exists(first));
    QVERIFY(QFileInfo::exists(later));
    // Both files are written before the waiter is told to listen, so the two saves must reach it
    // as a single notice naming the later path.
    waiter.write("listen\n"); // both saves were made before the waiter looks

    QCOMPARE(nextLine(waiter, 15000), QStringLiteral("LOADED FIR ") + QFileInfo(later).absoluteFilePath());
    const QStringList loaded = nextLine(waiter, 5000).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const std::vector<double>& saved = frame.firFilter().coefficients();
    QCOMPARE(loaded.size(), int(saved.size()));
    for (int i = 0; i < loaded.size(); ++i)
        QCOMPARE(loaded[i].toDouble(), saved[static_cast<std::size_t>(i)]);
    // 800 ms without another line shows the waiter was woken only once.
    QCOMPARE(nextLine(waiter, 800), QString()); // woken once for the two saves

    waiter.write("quit\n");
    QVERIFY(waiter.waitForFinished(5000));
    QCOMPARE(waiter.exitCode(), 0);
    // After the waiter quits, no shared-memory block named for this suffix may remain under
    // /dev/shm.
    QVERIFY(!QFileInfo::exists(QStringLiteral("/dev/shm") +
                               QString::fromStdString(platform::HandoverNames::blockName(suffix))));
    // Lets the frame's background work finish before the frame and the temporary folder are
    // destroyed.
    frame.waitForBackgroundWork(20000);
}

QTEST_MAIN(DesignerHandoverTest)
#include "tst_designer_handover.moc"
