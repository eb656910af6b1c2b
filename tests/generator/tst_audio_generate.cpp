// `KA1 generate` end to end through the private audio server: what it plays into the null sink,
// read back from the sink's monitor, is the synthesizer's output (within the server's ±2 counts),
// and `KA1 measure` on the loopback input reads the generated sine. Needs the server that
// scripts/test starts (label "audio").
#include "instrument/generator/engine/CWaveSynthesizer.h"
#include "instrument/generator/engine/GeneratorSetup.h"
#include "tests/support/AudioTestMain.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <cstring>

using generator::CWaveSynthesizer;
using generator::GeneratorSetup;

class TestAudioGenerate : public QObject
{
    Q_OBJECT

    static QString ka1() { return QStringLiteral(KA1_BIN_DIR "/KA1"); }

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
        player.start(ka1(), QStringList{"generate", "--seconds", "2"} + options);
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

    void measureReadsTheGeneratedSine()
    {
        QProcess player;
        player.start(ka1(), {"generate", "--ka1", "sine,1000,500", "--seconds", "6"});
        QVERIFY(player.waitForStarted(5000));
        QTest::qWait(1000);
        QProcess measure;
        measure.start(ka1(), {"measure", "--channels", "KA1", "--blocks", "4", "--trigger", "rising"});
        QVERIFY(measure.waitForFinished(30000));
        QCOMPARE(measure.exitCode(), 0);
        const QStringList lines =
            QString::fromUtf8(measure.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY(!lines.isEmpty());
        const auto m =
            QRegularExpression(
                QStringLiteral("\"KA1\":\\{\"max_mV\":(-?\\d+),\"min_mV\":(-?\\d+),\"rms_mV\":([\\d.]+)"))
                .match(lines.last());
        QVERIFY2(m.hasMatch(), qPrintable(lines.last()));
        // 500 mV peak: 353.6 mV RMS.
        QVERIFY2(std::abs(m.captured(3).toDouble() - 353.6) < 8, qPrintable(lines.last()));
        QVERIFY2(std::abs(m.captured(1).toInt() - 500) <= 10, qPrintable(lines.last()));
        player.waitForFinished(15000);
        QCOMPARE(player.exitCode(), 0);
    }
};

KA1_AUDIO_TEST_GUILESS_MAIN(TestAudioGenerate)
#include "tst_audio_generate.moc"
