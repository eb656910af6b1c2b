// Both programs asked to end by SIGINT, SIGTERM or SIGHUP: real processes on the offscreen platform.
// A window program ends as closing its window does (status 0, the hand-over objects removed); a
// measurement ends early with its recording complete.

#include "platform/core/HandoverNames.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <unistd.h>

namespace {

// True once the process catches the signal (its handler is installed): /proc/PID/status lists the
// caught signals as a hexadecimal mask.
bool catches(qint64 pid, int signalNumber)
{
    // Returns false when the status file cannot be opened, as for a process that has already gone.
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:")) {
            bool ok = false;
            // mid(7) skips "SigCgt:". Bit n−1 stands for signal n, so SIGTERM (15) is bit 14, mask
            // value 0x4000.
            const qulonglong mask = line.mid(7).trimmed().toULongLong(&ok, 16);
            return ok && (mask >> (signalNumber - 1) & 1u) != 0;
        }
    }
    return false;
}

// Requires a name that starts with '/'. A POSIX shared memory object with that name appears under
// /dev/shm on Linux.
QString shmPath(const std::string& name)
{
    return QStringLiteral("/dev/shm") + QString::fromStdString(name);
}

QString semaphorePath(const std::string& name)
{
    // glibc keeps a named semaphore as "sem." plus the name without its leading '/'; for "/x" the
    // path is "/dev/shm/sem.x".
    return QStringLiteral("/dev/shm/sem.") + QString::fromStdString(name).mid(1);
}

quint32 le32(const QByteArray& bytes, int at)
{
    // Reads four little-endian bytes from at to at+3, highest first: bytes 0x10 0x00 0x00 0x00
    // give 16. It checks no bounds; the caller must.
    quint32 v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | quint8(bytes[at + i]);
    return v;
}

} // namespace

class TestTerminationSignals : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void windowProgramEndsAsItsWindowCloses_data();
    void windowProgramEndsAsItsWindowCloses();
    void measurementEndsWithItsRecordingComplete_data();
    void measurementEndsWithItsRecordingComplete();

private:
    void start(QProcess& process, const QString& program, const QStringList& args);

    // Made anew by init for every row. start uses it as HOME, config folder and working directory,
    // so the programs never read the user's own settings.
    std::unique_ptr<QTemporaryDir> m_home;
};

void TestTerminationSignals::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
}

// Offscreen lets the window programs run without a display. A failed waitForStarted returns only
// from this helper.
void TestTerminationSignals::start(QProcess& process, const QString& program, const QStringList& args)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), m_home->path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home->filePath(QStringLiteral("config")));
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(m_home->path());
    process.start(QStringLiteral(KA1_BIN_DIR "/") + program, args);
    QVERIFY(process.waitForStarted(30000));
}

void TestTerminationSignals::windowProgramEndsAsItsWindowCloses_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("KA1 SIGINT") << "KA1" << SIGINT;
    QTest::newRow("KA1 SIGTERM") << "KA1" << SIGTERM;
    QTest::newRow("KA1 SIGHUP") << "KA1" << SIGHUP;
    QTest::newRow("Sorvane SIGTERM") << "Sorvane" << SIGTERM;
    QTest::newRow("Sorvane SIGHUP") << "Sorvane" << SIGHUP;
}

void TestTerminationSignals::windowProgramEndsAsItsWindowCloses()
{
    QFETCH(QString, program);
    QFETCH(int, signalNumber);
    // The test's own pid in the suffix keeps the names apart from those of other runs of the test.
    const QString suffix = QStringLiteral("signal-test-%1").arg(QCoreApplication::applicationPid());
    const QString block = shmPath(platform::HandoverNames::blockName(suffix));
    const QString event = semaphorePath(platform::HandoverNames::eventName(suffix));

    QProcess process;
    start(process, program, {QStringLiteral("--ipc-suffix"), suffix});
    // Until the handler is installed the signal would take its default action and kill the
    // process, which QProcess reports as a crash rather than status 0.
    QTRY_VERIFY_WITH_TIMEOUT(catches(process.processId(), signalNumber), 30000);
    if (program == QStringLiteral("KA1")) {
        // The oscilloscope waits for filters under its own names.
        QVERIFY(QFile::exists(block));
        QVERIFY(QFile::exists(event));
    }

    ::kill(pid_t(process.processId()), signalNumber);
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    // Both the shared memory block and the semaphore file must be gone after the exit, not only
    // while closing.
    QVERIFY(!QFile::exists(block));
    QVERIFY(!QFile::exists(event));
}

void TestTerminationSignals::measurementEndsWithItsRecordingComplete_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGTERM") << SIGTERM;
}

void TestTerminationSignals::measurementEndsWithItsRecordingComplete()
{
    QFETCH(int, signalNumber);
    const QString wav = m_home->filePath(QStringLiteral("long.wav"));
    QProcess process;
    // 100000 blocks keep the measurement running long enough to be interrupted.
    start(process, QStringLiteral("KA1"),
          {QStringLiteral("measure"), QStringLiteral("--source"), QStringLiteral("demo"),
           QStringLiteral("--rate"), QStringLiteral("11025"), QStringLiteral("--blocks"),
           QStringLiteral("100000"), QStringLiteral("--record"), wav});
    QTRY_VERIFY_WITH_TIMEOUT(catches(process.processId(), signalNumber), 30000);
    // A few blocks measured and recorded, then asked to end.
    QByteArray output;
    // The += inside the condition keeps every byte read while waiting; the rest is added after the
    // exit.
    QTRY_VERIFY_WITH_TIMEOUT((output += process.readAllStandardOutput()).count('\n') >= 2, 30000);
    ::kill(pid_t(process.processId()), signalNumber);
    QVERIFY(process.waitForFinished(30000));
    output += process.readAllStandardOutput();
    const QString errors = QString::fromUtf8(process.readAllStandardError());
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 1);
    QVERIFY2(errors.contains(QStringLiteral("已中断")), qPrintable(errors));

    // The WAV file's header counts exactly the samples that follow it, and they are the blocks the
    // lines report, each as long as the one block of a measurement that ends by itself.
    const auto dataBytes = [](const QString& path) -> qint64 {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return -1;
        const QByteArray bytes = file.readAll();
        const int data = bytes.indexOf("data", 12);
        if (bytes.size() <= 44 || !bytes.startsWith("RIFF") || data < 0 ||
            qint64(le32(bytes, 4)) != qint64(bytes.size()) - 8 ||
            qint64(le32(bytes, data + 4)) != qint64(bytes.size()) - data - 8)
            return -1;
        return le32(bytes, data + 4);
    };
    const qint64 interrupted = dataBytes(wav);
    QVERIFY(interrupted > 0);

    // A one-block run recorded the same way gives the bytes of one block.
    const QString one = m_home->filePath(QStringLiteral("one.wav"));
    QProcess single;
    start(single, QStringLiteral("KA1"),
          {QStringLiteral("measure"), QStringLiteral("--source"), QStringLiteral("demo"),
           QStringLiteral("--rate"), QStringLiteral("11025"), QStringLiteral("--blocks"), QStringLiteral("1"),
           QStringLiteral("--record"), one});
    QVERIFY(single.waitForFinished(30000));
    QCOMPARE(single.exitCode(), 0);
    const qint64 block = dataBytes(one);
    QVERIFY(block > 0);
    const qint64 lines = output.count('\n');
    QVERIFY(lines >= 2);
    // Each output line stands for one recorded block: for example 3 lines at 2048 bytes a block
    // must give 6144.
    QCOMPARE(interrupted, lines * block);
}

// The test process itself needs no GUI; QTEST_GUILESS_MAIN gives it a QCoreApplication.
QTEST_GUILESS_MAIN(TestTerminationSignals)
#include "tst_termination_signals.moc"
