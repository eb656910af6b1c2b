// `KA1 measure --source usb`: its arguments, and whole runs of the program against the module
// simulator on a pseudo-terminal.

#include "SimulatorProcess.h"

#include "instrument/scope/MeasureCommandLine.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

using scope::MeasureCommandLine;

// Parses measure arguments directly, and runs the KA1 binary from KA1_BIN_DIR as a child process,
// reading one JSON object per output line.
class TestUsbMeasure : public QObject
{
    Q_OBJECT

    static QStringList args(const QString& line)
    {
        // Builds argv as the program receives it, "KA1 measure" and then the line split on single
        // spaces, so a test line must not hold doubled spaces or quoted arguments.
        return QStringList{QStringLiteral("KA1"), QStringLiteral("measure")} + line.split(QLatin1Char(' '));
    }

    // Result of one run: exitCode stays -1 and lines stays empty when the process did not start or
    // end in time, and error then holds the test's own text instead of standard error.
    struct Run {
        int exitCode = -1;
        QList<QJsonObject> lines;
        QString error;
        // Wall time from start to exit in milliseconds, used to check that failures end quickly.
        qint64 ms = 0;
    };

    static Run runKa1(const QStringList& arguments, int waitMs = 60000)
    {
        Run run;
        QProcess p;
        QElapsedTimer clock;
        clock.start();
        // Only "measure" is put before the caller's arguments here, while args() also adds the
        // program name because parse expects it.
        p.start(QStringLiteral(KA1_BIN_DIR "/KA1"), QStringList{QStringLiteral("measure")} + arguments);
        // Ten seconds to start and waitMs (60 s by default) to finish; after either timeout the
        // process is killed and waited for, so no child is left running.
        if (!p.waitForStarted(10000) || !p.waitForFinished(waitMs)) {
            p.kill();
            p.waitForFinished(5000);
            run.error = QStringLiteral("KA1 did not run or did not end");
            return run;
        }
        run.ms = clock.elapsed();
        run.exitCode = p.exitCode();
        run.error = QString::fromUtf8(p.readAllStandardError());
        // Each non-blank line is parsed on its own; a line that is not a JSON object yields an
        // empty object instead of stopping the run.
        const auto out = p.readAllStandardOutput().split('\n');
        for (const QByteArray& line : out) {
            if (!line.trimmed().isEmpty())
                run.lines.append(QJsonDocument::fromJson(line).object());
        }
        return run;
    }

private slots:
    void arguments()
    {
        QString error;
        const auto o = MeasureCommandLine::parse(
            args(QStringLiteral(
                "--source usb --usb-port /tmp/tty --blocks 3 --watchdog-ms 40 --trigger none")),
            &error);
        QVERIFY2(o.has_value(), qPrintable(error));
        // parse maps --source usb to 1.
        QCOMPARE(o->source, 1);
        QCOMPARE(o->usbPort, QStringLiteral("/tmp/tty"));
        QCOMPARE(o->watchdogMs, 40);
        // Left is set and right is not for this usb line.
        QVERIFY(o->left && !o->right);
        const auto defaults = MeasureCommandLine::parse(args(QStringLiteral("--source usb")), &error);
        QVERIFY(defaults.has_value());
        // Without --watchdog-ms the watchdog defaults to 1500 ms.
        QCOMPARE(defaults->watchdogMs, 1500);

        // Each line must be rejected with a non-empty error: a second channel, an operation, a
        // rate, source serial, a usb port without the usb source, and a zero watchdog.
        const char* bad[] = {
            "--source usb --channels KA1,CH2",
            "--source usb --op sum",
            "--source usb --rate 48000",
            "--source serial",
            "--usb-port /tmp/tty",
            "--source usb --watchdog-ms 0",
        };
        for (const char* line : bad) {
            // Cleared before each parse, so a message left by the previous line cannot satisfy the
            // check.
            error.clear();
            QVERIFY2(!MeasureCommandLine::parse(args(QString::fromLatin1(line)), &error), line);
            QVERIFY2(!error.isEmpty(), line);
        }
    }

    // The 100 kHz sine settles at 2.5 MHz and the range of factor 2 (1500 reads 750 there).
    void measuresThroughTheModule()
    {
        SimulatorProcess sim({"--freq", "100000", "--amplitude", "1500"});
        QVERIFY2(!sim.path().isEmpty(), qPrintable(sim.error()));
        // One JSON line is expected for each of the 30 blocks.
        const Run run = runKa1({"--source", "usb", "--usb-port", sim.path(), "--blocks", "30"});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.lines.size(), 30);
        const QJsonObject last = run.lines.last();
        QCOMPARE(last.value("block").toInt(), 30);
        const QJsonObject usb = last.value("usb").toObject();
        QCOMPARE(usb.value("rate_Hz").toInt(), 2500000);
        QCOMPARE(last.value("rate").toInt(), 2500000);
        // Range index 5 is factor 2 in the kFactor table of the next test.
        QCOMPARE(usb.value("range").toInt(), 5);
        // One spectrum bin at 2.5 MHz with 4096 points is about 610 Hz.
        QVERIFY2(std::abs(usb.value("freq_Hz").toDouble() - 100000.0) <= 2500000.0 / 4096,
                 qPrintable(QString::number(usb.value("freq_Hz").toDouble())));
        const QJsonObject ka1 = last.value("KA1").toObject();
        // Extremes within 20 mV of ±1500, and rms within 20 mV of 1500 / √2 ≈ 1060.7.
        QVERIFY(std::abs(ka1.value("max_mV").toInt() - 1500) <= 20);
        QVERIFY(std::abs(ka1.value("min_mV").toInt() + 1500) <= 20);
        QVERIFY(std::abs(ka1.value("rms_mV").toDouble() - 1500 / std::sqrt(2.0)) <= 20);
        QVERIFY(!last.contains("CH2"));
        // The first block was taken at the start: fastest rate, widest range.
        QCOMPARE(run.lines.first().value("usb").toObject().value("rate_Hz").toInt(), 50000000);
        QCOMPARE(run.lines.first().value("usb").toObject().value("range").toInt(), 0);
    }

    // Small and large signals alike reach a range that shows them, filling a quarter of its 2000
    // readings at least (or the most sensitive range, factor 0.2), and read their frequency; a
    // flat line reads as flat, with no frequency.
    void everySignalFindsItsRange_data()
    {
        QTest::addColumn<double>("amplitude");
        QTest::newRow("20") << 20.0;
        QTest::newRow("50") << 50.0;
        QTest::newRow("400") << 400.0;
        QTest::newRow("30000") << 30000.0;
        QTest::newRow("flat") << 0.0;
    }
    void everySignalFindsItsRange()
    {
        QFETCH(double, amplitude);
        // Factors by range index as reported in the output, from 100 at index 0 down to 0.2 at
        // index 8, the most sensitive.
        static const double kFactor[] = {100, 50, 20, 10, 5, 2, 1, 0.5, 0.2};
        SimulatorProcess sim({"--freq", "100000", "--amplitude", QString::number(amplitude)});
        QVERIFY2(!sim.path().isEmpty(), qPrintable(sim.error()));
        const Run run = runKa1({"--source", "usb", "--usb-port", sim.path(), "--blocks", "40"});
        QCOMPARE(run.exitCode, 0);
        const QJsonObject last = run.lines.last();
        const QJsonObject usb = last.value("usb").toObject();
        const int range = usb.value("range").toInt();
        QVERIFY(range >= 0 && range <= 8);
        const QJsonObject ka1 = last.value("KA1").toObject();
        // A flat line must end on index 8 with zero extremes and a null frequency.
        if (amplitude == 0.0) {
            QCOMPARE(range, 8);
            QCOMPARE(ka1.value("max_mV").toInt(), 0);
            QCOMPARE(ka1.value("min_mV").toInt(), 0);
            QVERIFY(usb.value("freq_Hz").isNull());
            return;
        }
        // Peak-to-peak, 2·amplitude, over the factor must reach 500; 400 mV at factor 1 gives 800,
        // while 20 mV at factor 0.2 gives only 200 and passes only because range 8 is the last.
        QVERIFY2(2 * amplitude / kFactor[range] >= 500 || range == 8, qPrintable(QString::number(range)));
        // At factor 1 one byte is about 7.8 mV, at factor 0.2 about 1.6 mV; the maximum may miss
        // the amplitude by 5 % plus one such step.
        const double step = 1000.0 / 128 * kFactor[range]; // one reading byte
        QVERIFY2(std::abs(ka1.value("max_mV").toInt() - amplitude) <= 0.05 * amplitude + step,
                 qPrintable(QString::number(ka1.value("max_mV").toInt())));
        // Within 10 Hz, far tighter than the single bin allowed in measuresThroughTheModule.
        QVERIFY2(std::abs(usb.value("freq_Hz").toDouble() - 100000.0) <= 10.0,
                 qPrintable(QString::number(usb.value("freq_Hz").toDouble())));
    }

    void failures_data()
    {
        QTest::addColumn<QStringList>("simulator"); // empty: no simulator, the port does not exist
        QTest::addColumn<QString>("message");
        QTest::newRow("silent module")
            << QStringList{"--behaviour", "silent"} << QStringLiteral("和USB模块的通信中断！请重新启动！");
        QTest::newRow("unplugged") << QStringList{"--close-after", "4"}
                                   << QStringLiteral("和USB模块的通信中断！请重新启动！");
        QTest::newRow("no port") << QStringList{} << QStringLiteral("com /nonexistent/ttyKA1 串口不存在！");
    }

    void failures()
    {
        QFETCH(QStringList, simulator);
        QFETCH(QString, message);
        // Stays the missing path when the row has no simulator.
        QString port = QStringLiteral("/nonexistent/ttyKA1");
        std::unique_ptr<SimulatorProcess> sim;
        if (!simulator.isEmpty()) {
            // The unique_ptr keeps the simulator running until runKa1 has returned.
            sim = std::make_unique<SimulatorProcess>(simulator);
            QVERIFY2(!sim->path().isEmpty(), qPrintable(sim->error()));
            port = sim->path();
        }
        const Run run =
            runKa1({"--source", "usb", "--usb-port", port, "--blocks", "1000", "--watchdog-ms", "40"});
        // Failure exits with 1, and standard error must hold the row's message.
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.error.contains(message), qPrintable(run.error));
        // The failure has to come within 20 s.
        QVERIFY2(run.ms < 20000, qPrintable(QString::number(run.ms)));
    }
};

QTEST_GUILESS_MAIN(TestUsbMeasure)
#include "tst_usb_measure.moc"
