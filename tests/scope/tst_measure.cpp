// `KA1 measure`: its arguments, its JSON lines (also of readouts beyond range), a run without any
// audio server, which must end with status 1 and a message well within its time-out, and filter
// files on the generator's blocks.
#include "instrument/scope/MeasureCommandLine.h"
#include "instrument/scope/MeasureLine.h"
#include "instrument/scope/MeasureSession.h"
#include "instrument/scope/engine/CChannelPipeline.h"
#include "tests/scope/FilterFiles.h"
#include "tests/support/CsvTable.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>

using scope::MeasureCommandLine;

class TestMeasure : public QObject
{
    Q_OBJECT

    static QJsonObject object(const QByteArray& line)
    {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(line, &error);
        if (error.error != QJsonParseError::NoError)
            qWarning("not JSON: %s", line.constData());
        return document.object();
    }

    static QStringList args(const QString& line)
    {
        QStringList a{QStringLiteral("KA1"), QStringLiteral("measure")};
        if (!line.isEmpty())
            a << line.split(QLatin1Char(' '));
        return a;
    }

private slots:
    void defaults()
    {
        QString error;
        const auto o = MeasureCommandLine::parse(args(QString()), &error);
        QVERIFY(o.has_value());
        QCOMPARE(o->rate, 48000);
        QVERIFY(o->left && o->right);
        QCOMPARE(o->trigger, 0);
        QCOMPARE(o->level, 0);
        QCOMPARE(o->op, 0);
        QCOMPARE(o->blocks, 5LL);
        QCOMPARE(o->timeoutSeconds, 10.0);
        QVERIFY(o->input.isEmpty());
    }

    void goodArguments()
    {
        QString error;
        const auto o = MeasureCommandLine::parse(
            args(QStringLiteral(
                "--input loopin --rate 96000 --channels KA1,CH2 --trigger falling --level -300 "
                "--op product --blocks 7 --timeout 2.5")),
            &error);
        QVERIFY2(o.has_value(), qPrintable(error));
        QCOMPARE(o->input, QStringLiteral("loopin"));
        QCOMPARE(o->rate, 96000);
        QCOMPARE(o->trigger, 1);
        QCOMPARE(o->level, -300);
        QCOMPARE(o->op, 4);
        QCOMPARE(o->blocks, 7LL);
        QCOMPARE(o->timeoutSeconds, 2.5);
        const auto ch2 =
            MeasureCommandLine::parse(args(QStringLiteral("--channels CH2 --trigger none")), &error);
        QVERIFY(ch2 && !ch2->left && ch2->right && ch2->trigger == 2);
        const auto record =
            MeasureCommandLine::parse(args(QStringLiteral("--record /tmp/A.B/REC.WAV")), &error);
        QVERIFY(record && record->record == QStringLiteral("/tmp/A.B/REC.WAV"));
    }

    // The channels' calibrations: nothing given reads as the source says at ×1.
    void calibrationArguments()
    {
        QString error;
        const auto plain = MeasureCommandLine::parse(args(QString()), &error);
        QVERIFY(plain && plain->calibration[0] == scope::CChannelCalibration{} &&
                plain->calibration[1] == scope::CChannelCalibration{});
        const auto o = MeasureCommandLine::parse(
            args(QStringLiteral("--full-scale-ka1 2000 --probe-ka1 10 --full-scale-ch2=1 --probe-ch2 100")),
            &error);
        QVERIFY2(o.has_value(), qPrintable(error));
        QCOMPARE(o->calibration[0].fullScaleMilliVolts, std::optional<int>(2000));
        QCOMPARE(o->calibration[0].probe, 10);
        QCOMPARE(o->calibration[1].fullScaleMilliVolts, std::optional<int>(1));
        QCOMPARE(o->calibration[1].probe, 100);
        const auto usb =
            MeasureCommandLine::parse(args(QStringLiteral("--source usb --probe-ka1 10")), &error);
        QVERIFY2(usb && usb->calibration[0].probe == 10 && !usb->calibration[0].fullScaleMilliVolts,
                 qPrintable(error));
    }

    void badArguments_data()
    {
        QTest::addColumn<QString>("line");
        QTest::newRow("rate") << "--rate 8000";
        QTest::newRow("rate text") << "--rate fast";
        QTest::newRow("channels") << "--channels KA1,CH3";
        QTest::newRow("trigger") << "--trigger up";
        QTest::newRow("level") << "--level 40000";
        QTest::newRow("op") << "--op ratio";
        QTest::newRow("op with one channel") << "--op sum --channels KA1";
        QTest::newRow("blocks") << "--blocks 0";
        QTest::newRow("timeout") << "--timeout -1";
        QTest::newRow("missing value") << "--rate";
        QTest::newRow("unknown") << "--colour red";
        QTest::newRow("record without a known extension") << "--record rec.dat";
        QTest::newRow("record without a path") << "--record";
        QTest::newRow("record from the USB module") << "--source usb --record rec.wav";
        QTest::newRow("full scale 0") << "--full-scale-ka1 0";
        QTest::newRow("full scale beyond 1000 V") << "--full-scale-ch2 1000001";
        QTest::newRow("full scale not a number") << "--full-scale-ka1 2V";
        QTest::newRow("full scale with decimals") << "--full-scale-ka1 1000.5";
        QTest::newRow("probe 5") << "--probe-ka1 5";
        QTest::newRow("probe x10") << "--probe-ch2 x10";
        QTest::newRow("probe without a value") << "--probe-ka1";
        QTest::newRow("full scale of the USB module") << "--source usb --full-scale-ka1 2000";
        QTest::newRow("CH2 of the USB module") << "--source usb --probe-ch2 10";
    }
    void badArguments()
    {
        QFETCH(QString, line);
        QString error;
        QVERIFY(!MeasureCommandLine::parse(args(line), &error).has_value());
        QVERIFY(!error.isEmpty());
    }

    // The lines as JSON objects: readouts of blocks whose values are known (a full-scale square reads
    // ±1000 mV and an RMS of √((32767² + 32768²) ÷ 2) × 1000 ÷ 32767 = 1000.0153 mV).
    void jsonLines()
    {
        scope::CChannelPipeline p;
        p.switchOn(scope::CChannelPipeline::Left, 4);
        p.switchOn(scope::CChannelPipeline::Right, 4);
        p.setTriggerMode(scope::CChannelPipeline::Left, 2);
        std::vector<int32_t> ka1{32767, -32768, 32767, -32768}, ch2{0, 0, 0, 0};
        p.processBlock(scope::CChannelPipeline::Left, ka1.data(), 4);
        p.processBlock(scope::CChannelPipeline::Right, ch2.data(), 4);
        MeasureCommandLine::Options o;
        const QJsonObject both = object(scope::MeasureSession::formatBlock(3, 48000, o, p));
        QCOMPARE(both.value("block").toInt(), 3);
        QCOMPARE(both.value("rate").toInt(), 48000);
        QCOMPARE(both.value("KA1").toObject(),
                 (QJsonObject{{"max_mV", 1000}, {"min_mV", -1000}, {"rms_mV", 1000.02}}));
        QCOMPARE(both.value("CH2").toObject(), (QJsonObject{{"max_mV", 0}, {"min_mV", 0}, {"rms_mV", 0}}));
        // A silent channel has no power factor: null, and the line says why.
        QVERIFY(both.value("pf").isNull());
        QVERIFY2(both.value("error").toString().startsWith(QStringLiteral("pf: ")),
                 qPrintable(both.value("error").toString()));
        o.right = false;
        QCOMPARE(
            object(scope::MeasureSession::formatBlock(1, 11025, o, p)),
            (QJsonObject{{"block", 1},
                         {"rate", 11025},
                         {"KA1", QJsonObject{{"max_mV", 1000}, {"min_mV", -1000}, {"rms_mV", 1000.02}}}}));

        scope::CChannelPipeline sum;
        sum.switchOn(scope::CChannelPipeline::Left, 4);
        sum.switchOn(scope::CChannelPipeline::Right, 4);
        sum.setTimeOp(1);
        std::vector<int32_t> a{16384, 0, 0, 0}, b{16384, -16384, 0, 0};
        sum.processBlock(scope::CChannelPipeline::Left, a.data(), 4);
        sum.processBlock(scope::CChannelPipeline::Right, b.data(), 4);
        MeasureCommandLine::Options op;
        op.op = 1;
        QCOMPARE(object(scope::MeasureSession::formatBlock(2, 48000, op, sum)),
                 (QJsonObject{{"block", 2},
                              {"rate", 48000},
                              {"combined", QJsonObject{{"op", "KA1+CH2"}, {"max", 1000}, {"min", -500}}}}));
    }

    // A readout that is missing or not a finite number is written as null, and "error" names it: the
    // line stays JSON, never "nan".
    void valuesThatAreNotFiniteAreNull()
    {
        scope::MeasureLine line;
        line.setInteger(QString(), QStringLiteral("block"), 7);
        line.setReadout(QStringLiteral("KA1"), QStringLiteral("rms_mV"),
                        std::numeric_limits<double>::quiet_NaN(), 2, QStringLiteral("unused"));
        line.setReadout(QStringLiteral("KA1"), QStringLiteral("freq_Hz"),
                        std::numeric_limits<double>::infinity(), 2, QStringLiteral("unused"));
        line.setReadout(QStringLiteral("KA1"), QStringLiteral("max_mV"), -0.001, 2, QStringLiteral("unused"));
        line.setReadout(QString(), QStringLiteral("pf"), std::nullopt, 3,
                        QStringLiteral("a channel is silent"));
        const QByteArray text = line.toJson();
        QVERIFY2(!text.contains("nan") && !text.contains("inf") && !text.contains("-0"), text.constData());
        const QJsonObject o = object(text);
        QCOMPARE(o.value("block").toInt(), 7);
        const QJsonObject ka1 = o.value("KA1").toObject();
        QVERIFY(ka1.value("rms_mV").isNull());
        QVERIFY(ka1.value("freq_Hz").isNull());
        QCOMPARE(ka1.value("max_mV").toDouble(), 0.0);
        QVERIFY(o.value("pf").isNull());
        QCOMPARE(o.value("error").toString(),
                 QStringLiteral("KA1.rms_mV: not a finite number; KA1.freq_Hz: not a finite number; "
                                "pf: a channel is silent"));
    }

    // A filter of enormous gain (a single tap of 1e13) drives the readouts beyond what they can
    // hold: each line must still be JSON, every readout a number or null, and a null named in "error".
    void aFilterBeyondRangeStillGivesJson()
    {
        const QString ka1 = QStringLiteral(KA1_BIN_DIR "/KA1");
        QTemporaryDir dir;
        const QString filter = dir.filePath(QStringLiteral("gain.fdd"));
        QVERIFY(filterfiles::writeFirDelay(filter.toStdString(), 0, 1e13));
        QProcess process;
        process.start(ka1, {QStringLiteral("measure"), QStringLiteral("--source"), QStringLiteral("demo"),
                            QStringLiteral("--filter-ka1"), filter, QStringLiteral("--filter-ch2"), filter,
                            QStringLiteral("--analysis"), QStringLiteral("spectrum"),
                            QStringLiteral("--blocks"), QStringLiteral("2")});
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), 0);
        const QList<QByteArray> lines = process.readAllStandardOutput().split('\n');
        QCOMPARE(lines.size(), 3); // two lines and the empty rest
        for (const QByteArray& text : lines.mid(0, 2)) {
            QJsonParseError error;
            const QJsonObject line = QJsonDocument::fromJson(text, &error).object();
            QVERIFY2(error.error == QJsonParseError::NoError, text.constData());
            QStringList nulls;
            for (const QString& channel : {QStringLiteral("KA1"), QStringLiteral("CH2")}) {
                const QJsonObject readouts = line.value(channel).toObject();
                for (const QString& key : {QStringLiteral("max_mV"), QStringLiteral("min_mV"),
                                           QStringLiteral("rms_mV"), QStringLiteral("freq_Hz")}) {
                    const QJsonValue v = readouts.value(key);
                    QVERIFY2(v.isDouble() || v.isNull(), text.constData());
                    if (v.isNull())
                        nulls << channel + QLatin1Char('.') + key;
                }
            }
            for (const QString& name : nulls)
                QVERIFY2(line.value("error").toString().contains(name + QStringLiteral(": ")),
                         text.constData());
        }
    }

    // The automatic measurements of the demonstration source's signals, whose values are known: a
    // square of 1250 Hz, ±500 mV and 30 % duty (38.4 samples a period at 48000 Hz: the duty can be
    // off by a fraction of a sample, and a span is not a whole number of periods, so its mean moves
    // by a few mV), a triangle of 250 Hz and ±800 mV (AC RMS 800 ÷ √3, 10-90 %
    // in 0.8 of half a period, odd harmonics of 1/k²: THD √(Σ 1/k⁴, k = 3, 5, 7, 9) = 12.047 %), a
    // sine of 1000 Hz and ±700 mV (10-90 % in 2·asin(0.8) ÷ 2π ms) and a flat line, whose timing
    // and distortion are null and named in "error".
    void automaticMeasurementsOfTheDemonstrationSource()
    {
        struct Expected {
            const char* key;
            double value;
            double tolerance;
        };
        struct Case {
            QStringList args;
            const char* channel;
            QList<Expected> values;
        };
        const double pi = 4 * std::atan(1.0);
        const QList<Case> cases = {
            {{"--ka1", "square,1250,500,duty=30", "--ch2", "triangle,250,800"},
             "KA1",
             {{"vpp_mV", 1000, 1},
              {"mean_mV", -200, 5},
              {"ac_rms_mV", 1000 * std::sqrt(0.3 * 0.7), 3},
              {"period_us", 800, 0.05},
              {"duty_pct", 30, 0.5},
              {"rise_us", 20.8, 20.8},
              {"fall_us", 20.8, 20.8}}},
            {{"--ka1", "square,1250,500,duty=30", "--ch2", "triangle,250,800"},
             "CH2",
             {{"vpp_mV", 1600, 1},
              {"mean_mV", 0, 1},
              {"ac_rms_mV", 800 / std::sqrt(3.0), 1},
              {"period_us", 4000, 0.1},
              {"duty_pct", 50, 0.1},
              {"rise_us", 1600, 2},
              {"fall_us", 1600, 2},
              {"thd_pct", 12.047, 0.05}}},
            {{"--ka1", "sine,1000,700", "--ch2", "sine,0,300"},
             "KA1",
             {{"vpp_mV", 1400, 1},
              {"mean_mV", 0, 0.5},
              {"ac_rms_mV", 700 / std::sqrt(2.0), 0.5},
              {"period_us", 1000, 0.01},
              {"duty_pct", 50, 0.1},
              {"rise_us", 2e3 * std::asin(0.8) / (2 * pi), 1.5},
              {"fall_us", 2e3 * std::asin(0.8) / (2 * pi), 1.5},
              {"thd_pct", 0, 0.01},
              // A 16-bit sine: a SINAD near the ideal 98 dB.
              {"sinad_dB", 95, 4},
              {"enob_bits", 15.5, 0.7}}},
        };
        for (const Case& c : cases) {
            QProcess process;
            process.start(QStringLiteral(KA1_BIN_DIR "/KA1"),
                          QStringList{"measure", "--source", "demo", "--blocks", "2"} + c.args);
            QVERIFY(process.waitForFinished(30000));
            QCOMPARE(process.exitCode(), 0);
            const QList<QByteArray> lines = process.readAllStandardOutput().split('\n');
            QCOMPARE(lines.size(), 3);
            const QJsonObject line = object(lines[1]);
            const QJsonObject readouts = line.value(c.channel).toObject();
            for (const Expected& e : c.values) {
                const QJsonValue v = readouts.value(e.key);
                QVERIFY2(v.isDouble() && std::abs(v.toDouble() - e.value) <= e.tolerance,
                         qPrintable(QStringLiteral("%1.%2 should be %3: %4")
                                        .arg(c.channel, e.key)
                                        .arg(e.value)
                                        .arg(QString::fromUtf8(lines[1]))));
            }
            if (c.args.contains(QStringLiteral("sine,0,300"))) {
                const QJsonObject flat = line.value("CH2").toObject();
                QCOMPARE(flat.value("vpp_mV").toDouble(), 0.0);
                QCOMPARE(flat.value("ac_rms_mV").toDouble(), 0.0);
                for (const char* key : {"period_us", "duty_pct", "rise_us", "fall_us", "thd_pct", "thdn_pct",
                                        "snr_dB", "sinad_dB", "enob_bits"}) {
                    QVERIFY2(flat.contains(key) && flat.value(key).isNull(), key);
                    QVERIFY2(line.value("error").toString().contains(QStringLiteral("CH2.%1: ").arg(key)),
                             key);
                }
            }
        }
    }

    // KA1 at 2000 mV behind a ×10 probe reads 20 times what it reads at 1000 mV ×1: the
    // demonstration's sine of amplitude 10000 has an RMS of 10000 ÷ √2 × 20000 ÷ 32767 mV and
    // extremes of ±10000 × 20000 ÷ 32767 (truncated); CH2 keeps its own calibration.
    void calibratedRunReadsTwentyTimes()
    {
        const auto run = [](const QStringList& extra) {
            QProcess process;
            process.start(QStringLiteral(KA1_BIN_DIR "/KA1"),
                          QStringList{"measure", "--source", "demo", "--blocks", "2"} + extra);
            process.waitForFinished(30000);
            const QList<QByteArray> lines = process.readAllStandardOutput().split('\n');
            return std::pair{process.exitCode(), lines.size() == 3 ? object(lines[1]) : QJsonObject()};
        };
        const auto [plainStatus, plain] = run({});
        const auto [status, calibrated] = run({QStringLiteral("--full-scale-ka1"), QStringLiteral("2000"),
                                               QStringLiteral("--probe-ka1"), QStringLiteral("10")});
        QCOMPARE(plainStatus, 0);
        QCOMPARE(status, 0);
        const QJsonObject ka1 = calibrated.value("KA1").toObject();
        const QJsonObject ka1Plain = plain.value("KA1").toObject();
        const double rms = 10000 / std::sqrt(2.0) * 20000 / 32767;
        QVERIFY2(std::abs(ka1.value("rms_mV").toDouble() - rms) < 2.0, qPrintable(QString::number(rms)));
        QVERIFY(std::abs(ka1.value("ac_rms_mV").toDouble() - rms) < 2.0);
        QCOMPARE(ka1.value("max_mV").toInt(), 10000 * 20000 / 32767);
        QCOMPARE(ka1.value("min_mV").toInt(), -10000 * 20000 / 32767);
        for (const char* key : {"rms_mV", "ac_rms_mV", "vpp_mV"}) {
            const double ratio = ka1.value(key).toDouble() / ka1Plain.value(key).toDouble();
            QVERIFY2(std::abs(ratio - 20.0) < 0.002, key);
        }
        // Times and ratios do not change with the scale.
        for (const char* key : {"period_us", "duty_pct", "thd_pct"})
            QCOMPARE(ka1.value(key).toDouble(), ka1Plain.value(key).toDouble());
        QCOMPARE(calibrated.value("CH2").toObject().value("rms_mV").toDouble(),
                 plain.value("CH2").toObject().value("rms_mV").toDouble());
    }

    // No audio server at all: a fresh runtime folder that no server ever used.
    void noAudioServerExitsWithAMessage()
    {
        const QString ka1 = QStringLiteral(KA1_BIN_DIR "/KA1");
        QVERIFY2(QFileInfo::exists(ka1), "KA1 is not built");
        QTemporaryDir runtime;
        QVERIFY(runtime.isValid());
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        env.remove(QStringLiteral("PULSE_SERVER"));
        process.setProcessEnvironment(env);
        QElapsedTimer t;
        t.start();
        process.start(ka1, {QStringLiteral("measure"), QStringLiteral("--timeout"), QStringLiteral("5")});
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 1);
        QVERIFY(t.elapsed() < 8000);
        const QString err = QString::fromUtf8(process.readAllStandardError());
        QVERIFY2(err.contains(QStringLiteral("KA1 measure: ")), qPrintable(err));
        QVERIFY(process.readAllStandardOutput().isEmpty());
    }

    void badArgumentExitsTwoWithOneLine()
    {
        const QString ka1 = QStringLiteral(KA1_BIN_DIR "/KA1");
        QVERIFY2(QFileInfo::exists(ka1), "KA1 is not built");
        QProcess process;
        process.start(ka1, {QStringLiteral("measure"), QStringLiteral("--rate"), QStringLiteral("1234")});
        QVERIFY(process.waitForFinished(30000));
        // A bad value is a wrong command line: exit status 2 and one line that names the option.
        QCOMPARE(process.exitCode(), 2);
        const QString err = QString::fromUtf8(process.readAllStandardError());
        QVERIFY2(err.contains(QStringLiteral("--rate")), qPrintable(err));
        QCOMPARE(err.count(QLatin1Char('\n')), 1);
    }

    // A filter designed for another rate than the blocks come at is refused before anything is
    // captured (no sound card is needed), naming both rates; the same file at its own rate runs.
    void filterOfAnotherRateRefused()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString filter = dir.filePath(QStringLiteral("lp.fdd"));
        QVERIFY(filterfiles::writeFirLowpass(filter.toStdString(), 48000, 3000, 5000));
        QProcess process;
        process.start(QStringLiteral(KA1_BIN_DIR "/KA1"),
                      {"measure", "--rate", "11025", "--blocks", "1", "--filter-ch2", filter});
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 1);
        QVERIFY(process.readAllStandardOutput().isEmpty());
        const QString err = QString::fromUtf8(process.readAllStandardError());
        QVERIFY2(err.contains(QStringLiteral("设计采样率为 48000 Hz，与采样率 11025 Hz 不符")),
                 qPrintable(err));

        process.start(QStringLiteral(KA1_BIN_DIR "/KA1"),
                      {"measure", "--source", "demo", "--blocks", "1", "--filter-ch2", filter});
        QVERIFY(process.waitForFinished(30000));
        QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());
    }

    // --curves is complete or absent: with the file size limited to 4 KiB (writes beyond it fail
    // as on a full disk; the shell ignores the limit's signal) the command fails, and neither a
    // truncated table nor a scratch file is left; an older table at the path stays as it was.
    void curvesCompleteOrAbsent()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString curves = dir.filePath(QStringLiteral("curves.csv"));
        const QString measure = QStringLiteral("trap '' XFSZ; ulimit -f 4; exec \"$0\" measure --source demo "
                                               "--blocks 1 --analysis spectrum --curves \"$1\"");
        auto run = [&] {
            QProcess process;
            process.start(QStringLiteral("/bin/bash"),
                          {"-c", measure, QStringLiteral(KA1_BIN_DIR "/KA1"), curves});
            if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
                return -1;
            return process.exitCode();
        };
        QCOMPARE(run(), 1);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());

        const QByteArray older("old table\n");
        {
            QFile file(curves);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(older), qint64(older.size()));
        }
        QCOMPARE(run(), 1);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"curves.csv"});
        QFile file(curves);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), older);
    }

    // --traces writes the last block of each channel: the demonstration source's sines (whole
    // cycles per block of 12000 frames at 48000 Hz, so every block starts at phase 0) read back
    // row by row against their analytic form, within two sample steps (the synthesizer rounds its
    // amplitude and phase to sample units).
    void tracesOfTheDemonstrationSource()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString traces = dir.filePath(QStringLiteral("traces.csv"));
        QProcess process;
        process.start(QStringLiteral(KA1_BIN_DIR "/KA1"),
                      {"measure", "--source", "demo", "--blocks", "2", "--ka1", "sine,1000,700", "--ch2",
                       "sine,500,300", "--traces", traces});
        QVERIFY(process.waitForFinished(30000));
        QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());
        QFile file(traces);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const testsupport::CsvTable csv = testsupport::CsvTable::parse(file.readAll().toStdString());
        QVERIFY(csv.ok);
        QCOMPARE(csv.header, (std::vector<std::string>{"t_s", "KA1_mV", "CH2_mV"}));
        QCOMPARE(csv.rows.size(), size_t(12000));
        const double pi = 4 * std::atan(1.0);
        const double step = 1000.0 / 32767; // mV of a sample unit
        for (size_t i = 0; i < csv.rows.size(); ++i) {
            const auto& row = csv.rows[i];
            QCOMPARE(row.size(), size_t(3));
            const double t = testsupport::CsvTable::number(row[0]).value_or(-1);
            QCOMPARE(std::llround(t * 48000), (long long)i);
            const double ka1 = testsupport::CsvTable::number(row[1]).value_or(1e9);
            const double ch2 = testsupport::CsvTable::number(row[2]).value_or(1e9);
            QVERIFY2(std::abs(ka1 - 700 * std::sin(2 * pi * 1000 * t)) <= 2 * step,
                     qPrintable(QString::number(i)));
            QVERIFY2(std::abs(ch2 - 300 * std::sin(2 * pi * 500 * t)) <= 2 * step,
                     qPrintable(QString::number(i)));
        }
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"traces.csv"});
    }

    // A --traces path that cannot be written (its folder is a file; a full disk, as a 4 KiB file
    // size limit) ends with exit 1 and a message naming it, and leaves no file behind.
    void tracesUnwritableFailCleanly()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile blocker(dir.filePath(QStringLiteral("plain")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QString underFile = dir.filePath(QStringLiteral("plain/traces.csv"));
        const QString limited = dir.filePath(QStringLiteral("traces.csv"));
        const QString measure = QStringLiteral(
            "trap '' XFSZ; ulimit -f $2; exec \"$0\" measure --source demo --blocks 1 --traces \"$1\"");
        for (const auto& [path, limit] :
             {std::pair{underFile, QStringLiteral("unlimited")}, std::pair{limited, QStringLiteral("4")}}) {
            QProcess process;
            process.start(QStringLiteral("/bin/bash"),
                          {"-c", measure, QStringLiteral(KA1_BIN_DIR "/KA1"), path, limit});
            QVERIFY(process.waitForFinished(30000));
            QCOMPARE(process.exitStatus(), QProcess::NormalExit);
            QCOMPARE(process.exitCode(), 1);
            QVERIFY2(
                QString::fromUtf8(process.readAllStandardError()).contains(QDir::toNativeSeparators(path)),
                qPrintable(path));
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"plain"});
        }
    }

    // A filter whose taps are near 1e13 (five of them: a file of 69 bytes) drives every filtered
    // sample to the end of the 16-bit range; the readouts stay numbers, at most full scale.
    void hugeTapsGiveFiniteReadouts()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString filter = dir.filePath(QStringLiteral("huge.fdd"));
        QVERIFY(filterfiles::writeFirTaps(filter.toStdString(), {1e13, 1e13, 1e13, 1e13, 1e13}));
        QCOMPARE(QFileInfo(filter).size(), qint64(69));
        QProcess process;
        process.start(QStringLiteral(KA1_BIN_DIR "/KA1"),
                      {"measure", "--source", "demo", "--blocks", "2", "--filter-ka1", filter, "--filter-ch2",
                       filter, "--analysis", "spectrum"});
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        const QString err = QString::fromUtf8(process.readAllStandardError());
        QVERIFY2(process.exitCode() == 0, qPrintable(err));
        const QList<QByteArray> lines = process.readAllStandardOutput().trimmed().split('\n');
        QCOMPARE(lines.size(), 2);
        for (const QByteArray& line : lines) {
            QJsonParseError error;
            const QJsonObject json = QJsonDocument::fromJson(line, &error).object();
            QVERIFY2(error.error == QJsonParseError::NoError, line.constData());
            for (const char* channel : {"KA1", "CH2"}) {
                const QJsonObject c = json.value(QLatin1String(channel)).toObject();
                QVERIFY2(c.value("rms_mV").isDouble(), line.constData());
                QVERIFY(c.value("rms_mV").toDouble() > 900.0 && c.value("rms_mV").toDouble() <= 1000.0);
                QCOMPARE(c.value("max_mV").toInt(), 1000);
                QCOMPARE(c.value("min_mV").toInt(), -1000);
            }
            QVERIFY2(json.value("pf").isDouble(), line.constData());
            QVERIFY(std::abs(json.value("pf").toDouble()) <= 1.0);
        }
    }
};

QTEST_GUILESS_MAIN(TestMeasure)
#include "tst_measure.moc"
