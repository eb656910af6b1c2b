// The analyses through `KA1 measure` on real audio: signals played into the private audio server's
// null sink come back on its input "loopin". Frequency at every rate, tones between bins down to
// −70 dB of full scale and near both ends of the band, silence, a quarter-duty square, phase
// difference of two channels across the band, and a lowpass designed by `Sorvane design` removing
// a 15 kHz tone.
#include "tests/support/AudioServer.h"
#include "tests/support/AudioTestMain.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <functional>

namespace {

// Plays 30 s of a two-channel signal at 48000 samples per second; stops when destroyed.
class Player
{
public:
    // Renders 30 s into interleaved signed 16-bit frames, KA1 first and CH2 second, and writes
    // them to signal.raw in folder for pacat to play. signal gets the time in seconds and returns
    // sample values where 32767 is full scale.
    Player(const QString& folder, const std::function<std::pair<double, double>(double t)>& signal)
    {
        const int rate = 48000;
        const int frames = rate * 30;
        // Four bytes per frame, two channels of two bytes each: 1 440 000 frames give 5 760 000
        // bytes.
        QByteArray bytes(qsizetype(frames) * 4, Qt::Uninitialized);
        auto* out = reinterpret_cast<int16_t*>(bytes.data());
        for (int i = 0; i < frames; ++i) {
            const auto [ka1, ch2] = signal(double(i) / rate);
            out[2 * i] = int16_t(std::lround(ka1));
            out[2 * i + 1] = int16_t(std::lround(ch2));
        }
        const QString path = QDir(folder).filePath(QStringLiteral("signal.raw"));
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
        f.close();
        // The format, rate and channel arguments must match the bytes written above. Every test
        // overwrites the same signal.raw.
        m_process.start(QStringLiteral("pacat"),
                        {QStringLiteral("--playback"), QStringLiteral("--raw"),
                         QStringLiteral("--format=s16le"), QStringLiteral("--rate=48000"),
                         QStringLiteral("--channels=2"), QStringLiteral("--latency-msec=50"), path});
        // Records whether pacat came up within 5 s; each test checks started() before it measures.
        m_started = m_process.waitForStarted(5000);
        QTest::qWait(400); // the stream reaches the input
    }
    ~Player()
    {
        // Killing pacat when the Player leaves scope ends playback before the next test plays its
        // own signal.
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    bool started() const { return m_started; }

private:
    QProcess m_process;
    bool m_started = false;
};

// Runs `KA1 measure` and returns the last JSON line; fails the test on an error.
QJsonObject measure(const QStringList& args)
{
    // A timeout after 60 s, a crash or a nonzero exit each return an empty object, so the caller's
    // checks on keys fail. stderr is logged for the last two.
    QProcess p;
    p.start(QStringLiteral(KA1_BIN_DIR "/KA1"), QStringList{QStringLiteral("measure")} + args);
    if (!p.waitForFinished(60000)) {
        p.kill();
        return {};
    }
    const QByteArray err = p.readAllStandardError();
    if (p.exitStatus() == QProcess::CrashExit) {
        qWarning("KA1 measure crashed: %s", err.constData());
        return {};
    }
    if (p.exitCode() != 0) {
        qWarning("KA1 measure failed: %s", err.constData());
        return {};
    }
    // Only the last output line is parsed; text that is not a JSON object also yields an empty
    // object.
    const QList<QByteArray> lines = p.readAllStandardOutput().trimmed().split('\n');
    return QJsonDocument::fromJson(lines.last()).object();
}

double tone(double amplitude, double hz, double t, double phaseDegrees = 0.0)
{
    // Degrees become radians before adding: 60 adds π/3.
    return amplitude * std::sin(2 * M_PI * hz * t + phaseDegrees * M_PI / 180.0);
}

} // namespace

// m_dir lasts for the whole run, so every Player and the designed filter write into one temporary
// folder.
class TstAudioAnalysis : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        KA1_REQUIRE_AUDIO_SERVER();
        QVERIFY(m_dir.isValid());
    }

    void frequencyAtEveryRate()
    {
        Player player(m_dir.path(), [](double t) {
            return std::pair{tone(12000, 1000, t), tone(6000, 1000, t)};
        });
        QVERIFY(player.started());
        // The player always plays at 48000; each pass asks measure for another capture rate.
        for (int rate : {11025, 22050, 44100, 48000, 96000}) {
            const QJsonObject line = measure({"--rate", QString::number(rate), "--analysis", "spectrum",
                                              "--window", "hann", "--blocks", "3"});
            QVERIFY2(line.contains("KA1"), qPrintable(QString::number(rate)));
            // Half a bin of an 8192-point transform: 11025 / 8192 / 2 ≈ 0.67 Hz, and 96000 / 8192
            // / 2 ≈ 5.86 Hz.
            const double halfBin = rate / 8192.0 / 2.0;
            for (const char* channel : {"KA1", "CH2"}) {
                const double hz = line.value(channel).toObject().value("freq_Hz").toDouble(-1);
                QVERIFY2(std::abs(hz - 1000.0) <= halfBin,
                         qPrintable(QStringLiteral("%1 at %2: %3 Hz").arg(channel).arg(rate).arg(hz)));
            }
        }
    }

    void phaseDifference_data()
    {
        QTest::addColumn<double>("degrees");
        QTest::newRow("in phase") << 0.0;
        QTest::newRow("90 degrees") << 90.0;
        QTest::newRow("-45 degrees") << -45.0;
    }

    void phaseDifference()
    {
        QFETCH(double, degrees);
        Player player(m_dir.path(), [degrees](double t) {
            return std::pair{tone(12000, 1000, t), tone(9000, 1000, t, degrees)};
        });
        QVERIFY(player.started());
        // With no window and with Hann alike, the phase must hold within 1 degree. phase_rad must
        // be phase_deg in radians to within 5e-4.
        for (const char* window : {"none", "hann"}) {
            const QJsonObject line = measure({"--analysis", "spectrum", "--window", window, "--blocks", "3"});
            QVERIFY(line.contains("phase_deg"));
            const double measured = line.value("phase_deg").toDouble();
            QVERIFY2(
                std::abs(measured - degrees) <= 1.0,
                qPrintable(
                    QStringLiteral("%1 window: %2 degrees for %3").arg(window).arg(measured).arg(degrees)));
            QVERIFY(std::abs(line.value("phase_rad").toDouble() - measured * M_PI / 180.0) < 5e-4);
        }
    }

    // Tones between bins at low levels, near DC and near half the rate: the frequency within
    // 0.05 bin (of 8192 at 48000 Hz) and the fitted sine's amplitude.
    void tonesBetweenBins_data()
    {
        QTest::addColumn<double>("hz");
        QTest::addColumn<double>("level"); // dB of full scale
        // One bin is 48000 / 8192 = 5.859375 Hz, so 3.4 bins is about 19.92 Hz and the last row is
        // about 23980.08 Hz.
        const double bin = 48000.0 / 8192;
        QTest::newRow("-50 dB between bins") << 1234.56 << -50.0;
        QTest::newRow("-70 dB between bins") << 3456.78 << -70.0;
        QTest::newRow("3.4 bins above DC") << 3.4 * bin << -20.0;
        QTest::newRow("3.4 bins below half the rate") << 24000 - 3.4 * bin << -20.0;
    }
    void tonesBetweenBins()
    {
        QFETCH(double, hz);
        QFETCH(double, level);
        // Full scale 32767 is 1000 mV. −50 dB gives about 103.6 units or 3.16 mV, and −70 dB about
        // 10.4 units or 0.32 mV.
        const double amplitude = 32767 * std::pow(10.0, level / 20);
        Player player(m_dir.path(), [=](double t) {
            return std::pair{tone(amplitude, hz, t), tone(amplitude, hz, t, 30)};
        });
        QVERIFY(player.started());
        const QJsonObject line = measure({"--analysis", "spectrum", "--blocks", "3"});
        const double bin = 48000.0 / 8192;
        for (const char* channel : {"KA1", "CH2"}) {
            const QJsonObject readout = line.value(channel).toObject();
            QVERIFY2(readout.value("freq_Hz").isDouble(), channel);
            const double measured = readout.value("freq_Hz").toDouble();
            // 0.05 bin is about 0.29 Hz.
            QVERIFY2(std::abs(measured - hz) <= 0.05 * bin,
                     qPrintable(QStringLiteral("%1: %2 Hz for %3 Hz").arg(channel).arg(measured).arg(hz)));
            const double mv = amplitude * 1000 / 32767;
            // The tolerance is 3 % of the amplitude plus 0.05 mV; the fixed part dominates at −70
            // dB: 0.0095 + 0.05 ≈ 0.06 mV.
            QVERIFY2(std::abs(readout.value("amp_mV").toDouble() - mv) <= 0.03 * mv + 0.05,
                     qPrintable(QStringLiteral("%1: %2 mV for %3 mV")
                                    .arg(channel)
                                    .arg(readout.value("amp_mV").toDouble())
                                    .arg(mv)));
        }
        // CH2 carries +30 degrees of phase against KA1, and the readout must match within half a
        // degree.
        QVERIFY2(std::abs(line.value("phase_deg").toDouble() - 30) <= 0.5,
                 qPrintable(QString::number(line.value("phase_deg").toDouble())));
    }

    // Silence has no frequency and no phase difference: null, never a made-up value.
    void silenceHasNoFrequency()
    {
        // No Player runs here, since each earlier one was killed on leaving its test.
        const QJsonObject line = measure({"--analysis", "spectrum", "--blocks", "2"});
        QVERIFY(line.contains("KA1"));
        for (const char* channel : {"KA1", "CH2"}) {
            // isNull needs the key present with a JSON null; a missing key reads as undefined and
            // fails.
            QVERIFY2(line.value(channel).toObject().value("freq_Hz").isNull(), channel);
            QVERIFY2(line.value(channel).toObject().value("amp_mV").isNull(), channel);
        }
        QVERIFY(line.value("phase_deg").isNull());
    }

    // A square high a quarter of each period reads its 1000 Hz, not the 0 Hz of its mean.
    void quarterDutySquare()
    {
        Player player(m_dir.path(), [](double t) {
            // The signal is +12000 for the first quarter of each 1 ms period and −12000 otherwise.
            // Its mean is −6000, while its fundamental stays at 1000 Hz.
            const double v = std::fmod(t * 1000, 1.0) < 0.25 ? 12000 : -12000;
            return std::pair{v, v};
        });
        QVERIFY(player.started());
        // Only KA1 is measured; the tolerance is 0.05 bin, about 0.29 Hz.
        const QJsonObject line = measure({"--analysis", "spectrum", "--channels", "KA1", "--blocks", "3"});
        const double measured = line.value("KA1").toObject().value("freq_Hz").toDouble(-1);
        QVERIFY2(std::abs(measured - 1000) <= 0.05 * 48000 / 8192, qPrintable(QString::number(measured)));
    }

    // A pair 60 degrees apart at 100 Hz and at 20 kHz.
    void phaseDifferenceAcrossTheBand_data()
    {
        QTest::addColumn<double>("hz");
        QTest::newRow("100 Hz") << 100.0;
        QTest::newRow("20 kHz") << 20000.0;
    }
    void phaseDifferenceAcrossTheBand()
    {
        QFETCH(double, hz);
        Player player(m_dir.path(), [hz](double t) {
            return std::pair{tone(12000, hz, t), tone(9000, hz, t, 60)};
        });
        QVERIFY(player.started());
        const QJsonObject line = measure({"--analysis", "spectrum", "--blocks", "3"});
        // isDouble fails on a null phase, so a missing readout is reported before the value check.
        QVERIFY2(line.value("phase_deg").isDouble(), "no phase difference");
        const double measured = line.value("phase_deg").toDouble();
        QVERIFY2(std::abs(measured - 60) <= 0.5, qPrintable(QStringLiteral("%1 degrees").arg(measured)));
    }

    void designedLowpassRemovesAHighTone()
    {
        const QString filter = m_dir.filePath(QStringLiteral("lowpass.fdd"));
        QProcess designer;
        // The 1 kHz test tone lies below --f1 and the 15 kHz one above --f3.
        designer.start(QStringLiteral(KA1_BIN_DIR "/Sorvane"),
                       {"design", "fir", "--band", "lowpass", "--fs", "48000", "--f1", "4000", "--f3", "7000",
                        "--as", "60", "-o", filter});
        QVERIFY(designer.waitForFinished(60000));
        // A nonzero exit means no filter file, so the test stops here.
        QCOMPARE(designer.exitCode(), 0);

        Player player(m_dir.path(), [](double t) {
            // KA1 carries both tones and CH2 only the 1 kHz one; only KA1 is measured.
            return std::pair{tone(8000, 1000, t) + tone(8000, 15000, t), tone(8000, 1000, t)};
        });
        QVERIFY(player.started());
        const QJsonObject raw = measure({"--channels", "KA1", "--blocks", "3"});
        const QJsonObject filtered = measure({"--channels", "KA1", "--blocks", "3", "--filter-ka1", filter});
        const double before = raw.value("KA1").toObject().value("rms_mV").toDouble();
        const double after = filtered.value("KA1").toObject().value("rms_mV").toDouble();
        // Two equal tones at different frequencies add in power. RMS is √2 × 172.6 ≈ 244.1 mV
        // before filtering, and only the 1 kHz tone's 172.6 mV remains after.
        const double toneAlone = 8000 / std::sqrt(2.0) * 1000.0 / 32767.0; // 172.6 mV
        QVERIFY2(std::abs(before - std::sqrt(2.0) * toneAlone) < 0.05 * before,
                 qPrintable(QString::number(before)));
        QVERIFY2(std::abs(after - toneAlone) < 0.05 * toneAlone, qPrintable(QString::number(after)));
    }

    void unreadableFilterEndsTheCommand()
    {
        QProcess p;
        // No Player is needed: the missing file must end measure with exit code 1 and name the
        // file on stderr.
        p.start(QStringLiteral(KA1_BIN_DIR "/KA1"),
                {"measure", "--filter-ch2", m_dir.filePath(QStringLiteral("missing.fdd")), "--blocks", "1"});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 1);
        QVERIFY(QString::fromUtf8(p.readAllStandardError()).contains(QStringLiteral("missing.fdd")));
    }
};

KA1_AUDIO_TEST_MAIN(TstAudioAnalysis)
#include "tst_audio_analysis.moc"
