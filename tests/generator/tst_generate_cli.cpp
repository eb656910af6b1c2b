// `KA1 generate` and `KA1 measure --source demo` as processes: refused arguments end with one line
// and exit 2, a missing output with a message and exit 1 (never a hang), and the demonstration
// source measures the generator's own signal without any device.
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Result {
    int code = -1;
    QString out, err;
};

// Runs the KA1 binary from the build's bin directory with the given arguments and environment,
// waiting up to 30 seconds. A run that does not finish in time is killed and returns the default
// code of -1, so a hang fails the caller's exit-code check instead of blocking the suite. A crash
// gives -2. Otherwise the exit code comes back with both streams decoded as UTF-8.
Result runKa1(const QStringList& args,
              const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(KA1_BIN_DIR "/KA1"), args);
    Result r;
    // The kill is followed by a second wait so the process is reaped before the QProcess is
    // destroyed.
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    // A crash has no meaningful exit code, so it is kept apart from every real code as -2.
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

} // namespace

class TestGenerateCli : public QObject
{
    Q_OBJECT

private slots:
    // Each row pairs refused `generate` arguments with a fragment expected in the error text.
    // Frequency checks are relative to the rate: 6000 Hz at --rate 11025 is refused because half
    // the rate is 5512.5 Hz.
    void badArgumentsExitTwo_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("nothing to play") << QStringList{} << QStringLiteral("nothing to play");
        QTest::newRow("unknown waveform")
            << QStringList{"--ka1", "saw,100,100"} << QStringLiteral("unknown waveform");
        QTest::newRow("frequency too high")
            << QStringList{"--ka1", "sine,20001,100"} << QStringLiteral("bad frequency");
        QTest::newRow("bad duty") << QStringList{"--ch2", "square,100,100,duty=101"}
                                  << QStringLiteral("bad duty");
        // A 600 mV peak cannot be produced when full scale is calibrated to 500 mV.
        QTest::newRow("peak above calibration")
            << QStringList{"--ka1", "sine,100,600", "--calibration", "500"}
            << QStringLiteral("above the calibration");
        QTest::newRow("calibration below 1") << QStringList{"--ka1", "sine,100,0", "--calibration", "0"}
                                             << QStringLiteral("bad --calibration");
        QTest::newRow("bad mode") << QStringList{"--ka1", "sine,100,10", "--out-ch2", "KA1"}
                                  << QStringLiteral("bad --out-ch2");
        QTest::newRow("bad rate") << QStringList{"--ka1", "sine,100,10", "--rate", "8000"}
                                  << QStringLiteral("bad --rate");
        QTest::newRow("above half the rate")
            << QStringList{"--ch2", "sine,6000,10", "--rate", "11025"}
            << QStringLiteral("--ch2 frequency 6000 Hz is above half the rate");
        QTest::newRow("missing value") << QStringList{"--ka1"} << QStringLiteral("--ka1 needs a value");
        QTest::newRow("unknown option")
            << QStringList{"--ka1", "sine,1,1", "--volume", "3"} << QStringLiteral("unknown option");
    }
    void badArgumentsExitTwo()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        const Result r = runKa1(QStringList{QStringLiteral("generate")} + args);
        // Refused arguments must exit with 2, and stderr must hold exactly one newline, meaning
        // one line of error.
        QCOMPARE(r.code, 2);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QCOMPARE(r.err.count(QLatin1Char('\n')), 1);
    }

    void helpExitsZero()
    {
        const Result r = runKa1({QStringLiteral("generate"), QStringLiteral("--help")});
        QCOMPARE(r.code, 0);
        // Help goes to stdout and exits 0, unlike the refusals, which go to stderr.
        QVERIFY(r.out.startsWith(QStringLiteral("usage: KA1 generate")));
    }

    void noAudioServerExitsOne()
    {
        // An audio server that is not there: said as such.
        QTemporaryDir empty;
        // Points both the runtime directory and the server socket into a fresh empty directory, so
        // no audio server can be reached whatever the host runs.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), empty.path());
        env.insert(QStringLiteral("PULSE_SERVER"),
                   QStringLiteral("unix:") + empty.path() + QStringLiteral("/none"));
        const Result r =
            runKa1({QStringLiteral("generate"), QStringLiteral("--ka1"), QStringLiteral("sine,1000,300"),
                    QStringLiteral("--seconds"), QStringLiteral("1")},
                   env);
        // A failed connection exits with 1 and the connection-failure message rather than hanging
        // or exiting 2.
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QStringLiteral("无法连接音频服务")), qPrintable(r.err));
    }

    // The expected RMS values follow from each waveform. The sine of amplitude 10000 has a 305 mV
    // peak at the default 1000 mV full scale, and 305.18 / √2 gives 215.8. A 50 % square of 400 mV
    // has RMS equal to its peak. A 100 mV triangle gives 100 / √3 = 57.7, whatever the 200 mV
    // calibration and 96000 Hz rate.
    void demoSourceMeasuresTheGeneratedSine_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("channel");
        QTest::addColumn<double>("rms");
        QTest::addColumn<int>("max");
        // The oscilloscope's demonstration signal: 1000 Hz, amplitude 10000 (305 mV peak).
        QTest::newRow("default KA1") << QStringList{"--channels", "KA1"} << "KA1" << 215.8 << 305;
        QTest::newRow("given CH2") << QStringList{"--channels", "CH2", "--ch2", "square,500,400,duty=50"}
                                   << "CH2" << 400.0 << 400;
        QTest::newRow("calibrated") << QStringList{"--channels",    "KA1", "--ka1",  "triangle,250,100",
                                                   "--calibration", "200", "--rate", "96000"}
                                    << "KA1" << 57.7 << 100;
    }
    void demoSourceMeasuresTheGeneratedSine()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, channel);
        QFETCH(double, rms);
        QFETCH(int, max);
        // The same unreachable server as above shows that the demo source needs no audio device.
        QTemporaryDir empty; // no audio server needed
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), empty.path());
        env.insert(QStringLiteral("PULSE_SERVER"),
                   QStringLiteral("unix:") + empty.path() + QStringLiteral("/none"));
        const Result r =
            runKa1(QStringList{QStringLiteral("measure"), QStringLiteral("--source"), QStringLiteral("demo"),
                               QStringLiteral("--blocks"), QStringLiteral("3")} +
                       args,
                   env);
        // --blocks 3 is expected to print one stdout line per block, and only the last is parsed.
        // It is a JSON object keyed by channel name, each holding max_mV and rms_mV.
        QCOMPARE(r.code, 0);
        const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        const QString last = lines.last();
        const QJsonObject readouts =
            QJsonDocument::fromJson(last.toUtf8()).object().value(channel).toObject();
        QVERIFY2(readouts.value("max_mV").isDouble() && readouts.value("rms_mV").isDouble(),
                 qPrintable(last));
        // RMS may differ by up to 0.6 mV and the maximum by 1 mV, which allows for rounding to
        // whole millivolts.
        QVERIFY2(std::abs(readouts.value("rms_mV").toDouble() - rms) < 0.6, qPrintable(last));
        QVERIFY2(std::abs(readouts.value("max_mV").toInt() - max) <= 1, qPrintable(last));
    }
};

// Runs without a GUI, since these tests only start processes.
QTEST_GUILESS_MAIN(TestGenerateCli)
#include "tst_generate_cli.moc"
