// `Sorvane design … -o FILE` hands the saved file to a running instrument, as the save command
// does: an instrument-side receiver with its own names gets the file's absolute path.
#include "platform/core/HandoverReceiver.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Runs the built program as a child process twice, once with a receiver in this process listening
// under the given suffix and once under a suffix nobody listens on.
class DesignCliHandover : public QObject
{
    Q_OBJECT

private slots:
    void savedFilterIsHandedOver()
    {
        // The suffix carries this process's id, so that test runs going on at the same time do not
        // share a receiver name.
        const QString suffix = QStringLiteral("design-cli-%1").arg(QCoreApplication::applicationPid());
        platform::HandoverReceiver receiver(suffix);
        // The receiver is started before the child runs, so that it is already there when the
        // child saves and hands over.
        QVERIFY(receiver.start());
        // The spy is attached before the child starts, so that a path delivered while the test
        // waits for the child is still recorded.
        QSignalSpy spy(&receiver, &platform::HandoverReceiver::pathReceived);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("hp.fdd"));
        QProcess sorvane;
        sorvane.start(QStringLiteral(KA1_BIN_DIR "/Sorvane"),
                      {QStringLiteral("design"),       QStringLiteral("iir"),
                       QStringLiteral("--band"),       QStringLiteral("highpass"),
                       QStringLiteral("--fs"),         QStringLiteral("48000"),
                       QStringLiteral("--f1"),         QStringLiteral("6000"),
                       QStringLiteral("--f3"),         QStringLiteral("9000"),
                       QStringLiteral("--rp"),         QStringLiteral("1"),
                       QStringLiteral("--as"),         QStringLiteral("50"),
                       QStringLiteral("--prototype"),  QStringLiteral("chebyshev2"),
                       QStringLiteral("--method"),     QStringLiteral("bilinear"),
                       QStringLiteral("-o"),           file,
                       QStringLiteral("--ipc-suffix"), suffix});
        // The child gets up to 30 s to finish before the test fails.
        QVERIFY(sorvane.waitForFinished(30000));
        QCOMPARE(sorvane.exitStatus(), QProcess::NormalExit);
        QCOMPARE(sorvane.exitCode(), 0);
        QVERIFY(QFileInfo::exists(file));
        // The signal may already have arrived while waiting for the child; only if not does the
        // test wait up to 5 s more.
        QVERIFY(spy.count() > 0 || spy.wait(5000));
        QCOMPARE(spy.first().first().toString(), QFileInfo(file).absoluteFilePath());

        // Without a receiver under that name the save still succeeds, silently.
        QProcess alone;
        // Same kind of save, but the suffix gains "-nobody", which no receiver uses.
        alone.start(QStringLiteral(KA1_BIN_DIR "/Sorvane"),
                    {QStringLiteral("design"), QStringLiteral("fir"), QStringLiteral("--band"),
                     QStringLiteral("lowpass"), QStringLiteral("--fs"), QStringLiteral("48000"),
                     QStringLiteral("--f1"), QStringLiteral("6000"), QStringLiteral("--f3"),
                     QStringLiteral("18000"), QStringLiteral("--as"), QStringLiteral("40"),
                     QStringLiteral("-o"), dir.filePath(QStringLiteral("lp.fdd")),
                     QStringLiteral("--ipc-suffix"), suffix + QStringLiteral("-nobody")});
        QVERIFY(alone.waitForFinished(30000));
        QCOMPARE(alone.exitCode(), 0);
        // An empty stderr shows that the missing receiver is passed over without any warning.
        QVERIFY(alone.readAllStandardError().isEmpty());
        QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("lp.fdd"))));
    }
};

QTEST_GUILESS_MAIN(DesignCliHandover)
#include "tst_design_cli_handover.moc"
