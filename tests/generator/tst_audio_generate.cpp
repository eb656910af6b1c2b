// `KA1 generate` end to end through the private audio server: what it plays into the null sink,
// read back from the sink's monitor, is the synthesizer's output (within the server's ±2 counts)
// and has the set frequency at every rate, and `KA1 measure` on the loopback input reads the
// generated sine. Needs the server that
// scripts/test starts (label "audio").
#include "instrument/generator/engine/CWaveSynthesizer.h"
#include "instrument/generator/engine/GeneratorSetup.h"
#include "tests/support/AudioTestMain.h"
#include "tests/support/SineFit.h"

#include <QAudioDevice>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMediaDevices>
#include <QProcess>
#include <QTest>

#include <cstring>

using generator::CWaveSynthesizer;
using generator::GeneratorSetup;

class TestAudioGenerate : public QObject
{
    Q_OBJECT

    static QString ka1Program() { return QStringLiteral(KA1_BIN_DIR "/KA1"); }

private slots:
    void initTestCase()
    {
        if (QMediaDevices::audioOutputs().isEmpty())
            QFAIL("no audio output: these tests need the private audio server (scripts/audio-server start)");
    }

    void playedSamplesMatchTheSynthesizer()
    {
        const QStringList options{"--ka1", "sine,1000,305", "--ch2",  "triangle,750,200", "--phase",
                                  "90",    "--out-ch2",     "KA1-CH2"};
        QProcess recorder;
        recorder.start(QStringLiteral("parec"), {"-d", "nullsink.monitor", "--raw", "--format=s16le",
                                                 "--rate=48000", "--channels=2", "--latency-msec=20"});
        QVERIFY2(recorder.waitForStarted(5000), "parec did not start");
        QTest::qWait(300);
        QProcess player;
        player.start(ka1Program(), QStringList{"generate", "--seconds", "2"} + options);
        QVERIFY(player.waitForFinished(30000));
        QCOMPARE(player.exitCode(), 0);
        QTest::qWait(300);
        recorder.terminate();
        QVERIFY(recorder.waitForFinished(5000));
        const QByteArray raw = recorder.readAllStandardOutput();
        const int64_t frames = raw.size() / 4;
        std::vector<int16_t> got(static_cast<size_t>(frames * 2));
        std::memcpy(got.data(), raw.constData(), got.size() * 2);

        // The reference: the same options through the synthesizer, from its first frame.
        GeneratorSetup setup;
        bool known = false;
        std::string error;
        for (int i = 0; i + 1 < options.size(); i += 2)
            QVERIFY(setup.take(options[i].toStdString(), options[i + 1].toStdString(), &known, &error));
        CWaveSynthesizer synth;
        setup.apply(synth);
        constexpr int kCompare = 48000;
        std::vector<char> bytes(kCompare * 4 + 4 * 2000);
        synth.fill(bytes.data(), int64_t(bytes.size()));
        std::vector<int16_t> want(bytes.size() / 2);
        std::memcpy(want.data(), bytes.data(), want.size() * 2);

        // Align on the first 2000 frames, then compare a second within ±2 counts.
        auto matches = [&](int64_t offset, int64_t count) {
            for (int64_t k = 0; k < count * 2; ++k) {
                if (std::abs(int(got[size_t(offset * 2 + k)]) - int(want[size_t(k)])) > 2)
                    return false;
            }
            return true;
        };
        int64_t offset = -1;
        for (int64_t o = 0; o + kCompare < frames; ++o) {
            if (matches(o, 2000)) {
                offset = o;
                break;
            }
        }
        QVERIFY2(offset >= 0,
                 qPrintable(QStringLiteral("the generated signal was not found in %1 frames").arg(frames)));
        QVERIFY(matches(offset, kCompare));
    }

    // What `KA1 generate` plays, captured from the sink at the generator's rate, has the set
    // frequency within 0.01 % (a sine fit over a second of it) and no DC (below 1 mV).
    void tonesAtTheSetFrequency_data()
    {
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("ka1");
        QTest::addColumn<int>("ch2");
        QTest::newRow("48000: 5000 and 7000") << 48000 << 5000 << 7000;
        QTest::newRow("48000: 10000 and 12345") << 48000 << 10000 << 12345;
        QTest::newRow("48000: 15000 and 441") << 48000 << 15000 << 441;
        // The server resamples to its sink's 48000 Hz and back: the spread stays below 0.4 of the
        // lower of the two rates, where its filters pass a tone (somewhat weakened near the top).
        QTest::newRow("11025: 3001 and 4400") << 11025 << 3001 << 4400;
        QTest::newRow("22050: 997 and 8800") << 22050 << 997 << 8800;
        QTest::newRow("44100: 12345 and 17600") << 44100 << 12345 << 17600;
        QTest::newRow("96000: 7001 and 19000") << 96000 << 7001 << 19000;
    }
    void tonesAtTheSetFrequency()
    {
        QFETCH(int, rate);
        QFETCH(int, ka1);
        QFETCH(int, ch2);
        QProcess recorder;
        recorder.start(QStringLiteral("parec"),
                       {"-d", "nullsink.monitor", "--raw", "--format=s16le",
                        QStringLiteral("--rate=%1").arg(rate), "--channels=2", "--latency-msec=20"});
        QVERIFY2(recorder.waitForStarted(5000), "parec did not start");
        QTest::qWait(300);
        QProcess player;
        player.start(ka1Program(), {"generate", "--rate", QString::number(rate), "--ka1",
                                    QStringLiteral("sine,%1,305").arg(ka1), "--ch2",
                                    QStringLiteral("sine,%1,305").arg(ch2), "--seconds", "2"});
        QVERIFY(player.waitForFinished(30000));
        QCOMPARE(player.exitCode(), 0);
        QTest::qWait(300);
        recorder.terminate();
        QVERIFY(recorder.waitForFinished(5000));
        const QByteArray raw = recorder.readAllStandardOutput();
        const auto* frames = reinterpret_cast<const int16_t*>(raw.constData());
        const int64_t count = raw.size() / 4;
        // The played stretch: from the first loud sample on, a second that leaves a tenth of a
        // second at each end.
        int64_t first = 0;
        while (first < count && std::abs(frames[2 * first]) < 3000)
            ++first;
        QVERIFY2(first + int64_t(rate) * 12 / 10 < count,
                 qPrintable(QStringLiteral("%1 frames captured").arg(count)));
        for (int channel = 0; channel < 2; ++channel) {
            std::vector<double> x(static_cast<size_t>(rate));
            for (size_t i = 0; i < x.size(); ++i)
                x[i] = frames[2 * (first + rate / 10 + int64_t(i)) + channel];
            const int hz = channel == 0 ? ka1 : ch2;
            const auto fit = testsupport::FitSine(x);
            QVERIFY(fit.ok);
            const double measured = fit.cyclesPerSample * rate;
            QVERIFY2(std::abs(measured - hz) <= 1e-4 * hz,
                     qPrintable(QStringLiteral("channel %1: %2 Hz for %3 Hz")
                                    .arg(channel)
                                    .arg(measured, 0, 'f', 4)
                                    .arg(hz)));
            // The tone itself (305 mV peak is 9994 counts, less what the server's resampling takes
            // near the top), not a neighbour found by chance.
            QVERIFY2(fit.amplitude > 0.25 * 9994, qPrintable(QString::number(fit.amplitude)));
            double mean = 0;
            for (double v : x)
                mean += v;
            mean = mean / double(x.size()) * 1000.0 / 32767.0;
            QVERIFY2(std::abs(mean) < 1.0, qPrintable(QStringLiteral("DC %1 mV").arg(mean)));
        }
    }

    void measureReadsTheGeneratedSine()
    {
        QProcess player;
        player.start(ka1Program(), {"generate", "--ka1", "sine,1000,500", "--seconds", "6"});
        QVERIFY(player.waitForStarted(5000));
        QTest::qWait(1000);
        QProcess measure;
        measure.start(ka1Program(), {"measure", "--channels", "KA1", "--blocks", "4", "--trigger", "rising"});
        QVERIFY(measure.waitForFinished(30000));
        QCOMPARE(measure.exitCode(), 0);
        const QStringList lines =
            QString::fromUtf8(measure.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY(!lines.isEmpty());
        const QJsonObject ka1 =
            QJsonDocument::fromJson(lines.last().toUtf8()).object().value("KA1").toObject();
        QVERIFY2(ka1.value("max_mV").isDouble() && ka1.value("rms_mV").isDouble(), qPrintable(lines.last()));
        // 500 mV peak: 353.6 mV RMS.
        QVERIFY2(std::abs(ka1.value("rms_mV").toDouble() - 353.6) < 8, qPrintable(lines.last()));
        QVERIFY2(std::abs(ka1.value("max_mV").toInt() - 500) <= 10, qPrintable(lines.last()));
        player.waitForFinished(15000);
        QCOMPARE(player.exitCode(), 0);
    }
};

KA1_AUDIO_TEST_GUILESS_MAIN(TestAudioGenerate)
#include "tst_audio_generate.moc"
