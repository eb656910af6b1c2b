// `KA1 measure` on the sound card reads the automatic measurements of known signals that
// `KA1 generate` plays into the private audio server's null sink (its monitor is the input): a sine
// of 997 Hz and ±500 mV on KA1 and a square of 1250 Hz, ±400 mV and 30 % duty on CH2. At 48000 Hz
// the server passes the samples unchanged; at 44100 Hz it resamples to its sink's rate and back,
// which rings on the square's edges, so there only the sine is checked. Tolerances: levels 2 %
// (the server's resampling), mean 2 mV (5 mV for the square, whose span is not a whole number of
// periods), period 0.05 %, duty 0.5 points, the sine's 10-90 % time 1 % of 2·asin(0.8) ÷ 2πf, the
// square's edges under two samples, the sine's THD below 0.05 % and its SINAD above 60 dB (the
// resampling at 44100 Hz leaves about 68 dB; 48000 Hz gives about 90).
#include "tests/support/AudioServer.h"
#include "tests/support/AudioTestMain.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

#include <cmath>

class TstAudioMeasures : public QObject
{
    Q_OBJECT

    static QString ka1() { return QStringLiteral(KA1_BIN_DIR "/KA1"); }

    static bool near(const QJsonObject& o, const char* key, double want, double tolerance, QString* why)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isDouble() && std::abs(v.toDouble() - want) <= tolerance)
            return true;
        *why = QStringLiteral("%1 should be %2 ± %3").arg(QLatin1String(key)).arg(want).arg(tolerance);
        return false;
    }

private slots:
    void initTestCase() { KA1_REQUIRE_AUDIO_SERVER(); }

    void measuresThePlayedSignals_data()
    {
        QTest::addColumn<int>("rate");
        QTest::newRow("48000") << 48000;
        QTest::newRow("44100") << 44100;
    }
    void measuresThePlayedSignals()
    {
        QFETCH(int, rate);
        const QString hz = QString::number(rate);
        QProcess player;
        player.start(ka1(), {"generate", "--rate", hz, "--ka1", "sine,997,500", "--ch2",
                             "square,1250,400,duty=30", "--seconds", "6"});
        QVERIFY(player.waitForStarted(5000));
        QTest::qWait(1500);
        QProcess measure;
        measure.start(ka1(), {"measure", "--rate", hz, "--blocks", "3", "--timeout", "10"});
        QVERIFY(measure.waitForFinished(30000));
        QVERIFY2(measure.exitCode() == 0, measure.readAllStandardError().constData());
        const QList<QByteArray> lines = measure.readAllStandardOutput().trimmed().split('\n');
        QCOMPARE(lines.size(), 3);
        player.waitForFinished(15000);
        QCOMPARE(player.exitCode(), 0);

        // The last block: the first may start before the generator's sound reached the input.
        const QJsonObject line = QJsonDocument::fromJson(lines.last()).object();
        const QString text = QString::fromUtf8(lines.last());
        QString why;
        const QJsonObject sine = line.value("KA1").toObject();
        const double pi = 4 * std::atan(1.0);
        const double rise = 1e6 * 2 * std::asin(0.8) / (2 * pi * 997);
        QVERIFY2(near(sine, "vpp_mV", 1000, 20, &why) && near(sine, "mean_mV", 0, 2, &why) &&
                     near(sine, "ac_rms_mV", 500 / std::sqrt(2.0), 7, &why) &&
                     near(sine, "period_us", 1e6 / 997, 0.0005 * 1e6 / 997, &why) &&
                     near(sine, "duty_pct", 50, 0.5, &why) &&
                     near(sine, "rise_us", rise, 0.01 * rise, &why) &&
                     near(sine, "fall_us", rise, 0.01 * rise, &why) && near(sine, "thd_pct", 0, 0.05, &why),
                 qPrintable(why + QStringLiteral(": ") + text));
        QVERIFY2(sine.value("sinad_dB").toDouble() > 60 && sine.value("enob_bits").toDouble() > 9.6,
                 qPrintable(text));
        if (rate != 48000)
            return;
        const QJsonObject square = line.value("CH2").toObject();
        const double sample = 1e6 / rate;
        QVERIFY2(near(square, "vpp_mV", 800, 16, &why) && near(square, "mean_mV", -160, 5, &why) &&
                     near(square, "period_us", 800, 0.4, &why) && near(square, "duty_pct", 30, 0.5, &why) &&
                     near(square, "rise_us", sample, sample, &why) &&
                     near(square, "fall_us", sample, sample, &why),
                 qPrintable(why + QStringLiteral(": ") + text));
    }
};

KA1_AUDIO_TEST_GUILESS_MAIN(TstAudioMeasures)
#include "tst_audio_measures.moc"
