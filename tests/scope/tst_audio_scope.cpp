// End to end through the private audio server: a known two-channel signal (1 kHz, KA1 at 500 mV,
// CH2 at 250 mV shifted by 90°) is played into the null sink and the oscilloscope view captures
// the monitor at every sample rate. Needs the server that scripts/test starts (label "audio").
#include "AudioSignal.h"
#include "instrument/scope/CSbqView.h"
#include "plot/CPlot.h"
#include "tests/support/AudioServer.h"
#include "tests/support/AudioTestMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

using scope::CChannelPipeline;
using scope::CSbqView;

class TestAudioScope : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<audiotest::SignalPlayer> m_player;
    std::unique_ptr<CSbqView> m_view;
    QStringList m_messages;

    // Waits for `count` more blocks; false on time-out.
    bool waitBlocks(int count, int timeoutMs = 8000)
    {
        const uint64_t target = m_view->blocksHandled() + uint64_t(count);
        QElapsedTimer t;
        t.start();
        while (m_view->blocksHandled() < target && t.elapsed() < timeoutMs)
            QTest::qWait(10);
        return m_view->blocksHandled() >= target;
    }
    // Waits until KA1 carries the signal (the first blocks of a stream may be silent).
    bool waitSignal()
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 10000) {
            if (!waitBlocks(1))
                return false;
            const auto& r = m_view->pipeline().readout(CChannelPipeline::Left);
            if (r.valid && r.rms * 1000.0 / 32767 > 300)
                return waitBlocks(1);
        }
        return false;
    }
    void checkReadouts(int rate)
    {
        const auto& p = m_view->pipeline();
        const auto& ka1 = p.readout(CChannelPipeline::Left);
        const auto& ch2 = p.readout(CChannelPipeline::Right);
        const double s = 1000.0 / 32767;
        const double ka1Rms = ka1.rms * s, ch2Rms = ch2.rms * s;
        const auto mV = [](int32_t v) { return int(int64_t(v) * 1000 / 32767); };
        qInfo("rate %d: KA1 %d..%d mV rms %.2f, CH2 %d..%d mV rms %.2f, pf %.3f", rate,
              mV(ka1.extremes.minimum), mV(ka1.extremes.maximum), ka1Rms, mV(ch2.extremes.minimum),
              mV(ch2.extremes.maximum), ch2Rms, p.powerFactor().value_or(-9));
        QVERIFY2(std::abs(ka1Rms - 353.55) < 8, qPrintable(QString::number(ka1Rms)));
        QVERIFY2(std::abs(ch2Rms - 176.78) < 4, qPrintable(QString::number(ch2Rms)));
        // Peaks: at 11025 Hz a 1 kHz sine is sampled 11 times a period, so the top sample may
        // sit a few per cent below the crest.
        QVERIFY(mV(ka1.extremes.maximum) >= 470 && mV(ka1.extremes.maximum) <= 505);
        QVERIFY(mV(ka1.extremes.minimum) <= -470 && mV(ka1.extremes.minimum) >= -505);
        QVERIFY(mV(ch2.extremes.maximum) >= 235 && mV(ch2.extremes.maximum) <= 255);
        QVERIFY(p.powerFactor().has_value());
        QVERIFY2(std::abs(*p.powerFactor()) < 0.03, qPrintable(QString::number(*p.powerFactor())));
        // The trace is triggered on KA1's rising edge at level 0.
        const auto trace = m_view->screen()->seriesValues(QStringLiteral("KA1"));
        QCOMPARE(int(trace.size()), 8192);
        QVERIFY2(trace[0] < 0 && trace[1] >= 0,
                 qPrintable(QStringLiteral("%1 %2").arg(trace[0]).arg(trace[1])));
        QCOMPARE(m_view->screen()->totalTime(), int64_t(8192) * 1000000000LL / rate);
        QVERIFY(m_view->screen()->look().infoCenter.startsWith(QStringLiteral(" 功率系数 ")));
    }

private slots:
    void initTestCase()
    {
        KA1_REQUIRE_AUDIO_SERVER();
        QVERIFY(m_dir.isValid());
        m_player = std::make_unique<audiotest::SignalPlayer>(m_dir.path(), audiotest::SignalPlayer::Signal{});
        QVERIFY(m_player->start());
        m_view = std::make_unique<CSbqView>(nullptr);
        m_view->setMessageSink([this](const QString& text) { m_messages << text; });
        m_view->resize(1000, 600);
        m_view->show();
    }
    void cleanupTestCase()
    {
        m_view.reset();
        m_player.reset();
    }

    void everyRate_data()
    {
        QTest::addColumn<int>("rate");
        for (int rate : {48000, 11025, 22050, 44100, 96000})
            QTest::newRow(qPrintable(QString::number(rate))) << rate;
    }
    void everyRate()
    {
        QFETCH(int, rate);
        QVERIFY(!m_view->leftOn() && !m_view->rightOn());
        m_view->SetSampleRate(rate);
        QVERIFY(m_view->SwitchLeftOn());
        QVERIFY(m_view->SwitchRightOn());
        QVERIFY2(waitSignal(), "no signal came back from the audio server");
        checkReadouts(rate);
        if (rate == 48000) {
            const QString png = QStringLiteral(KA1_BIN_DIR "/../tests/scope-capture.png");
            QVERIFY(m_view->grab().save(png));
            qInfo("picture of the captured signal: %s", qPrintable(png));
            // Four steps in, 500 us per division: the triggered waveform itself.
            for (int i = 0; i < 4; ++i)
                m_view->screen()->ZoomTimeIn();
            QVERIFY(waitBlocks(1));
            const QString zoomed = QStringLiteral(KA1_BIN_DIR "/../tests/scope-capture-zoomed.png");
            QVERIFY(m_view->grab().save(zoomed));
            qInfo("zoomed in: %s", qPrintable(zoomed));
        }
        m_view->SwitchLeftOff();
        m_view->SwitchRightOff();
        QVERIFY(!m_view->capture().IsOpen());
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(QLatin1Char('\n'))));
    }

    // Channels switched on and off in quick succession while blocks are in flight: every stop
    // returns (no dead-lock with a capture thread waiting in the hand-off) and capture resumes.
    void rapidSwitching()
    {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < 25; ++i) {
            QVERIFY(m_view->SwitchLeftOn());
            QVERIFY(m_view->SwitchRightOn());
            QTest::qWait(i % 5 * 40);
            m_view->SwitchLeftOff();
            QTest::qWait(i % 3 * 30);
            m_view->SwitchRightOff();
        }
        QVERIFY(t.elapsed() < 60000);
        QVERIFY(m_view->SwitchLeftOn());
        QVERIFY(waitBlocks(3));
        m_view->SwitchLeftOff();
        QVERIFY(m_messages.isEmpty());
    }

    // A rate change while capturing restarts the capture with whole blocks.
    void rateChangeWhileCapturing()
    {
        m_view->SetSampleRate(48000);
        QVERIFY(m_view->SwitchLeftOn());
        QVERIFY(m_view->SwitchRightOn());
        QVERIFY(waitSignal());
        m_view->SetSampleRate(22050);
        QVERIFY(m_view->leftOn() && m_view->rightOn());
        QCOMPARE(m_view->capture().BufferBytes(), CSbqView::kCaptureBytes);
        QVERIFY(waitSignal());
        checkReadouts(22050);
        m_view->SwitchLeftOff();
        m_view->SwitchRightOff();
        QVERIFY(m_messages.isEmpty());
    }
};

KA1_AUDIO_TEST_MAIN(TestAudioScope)
#include "tst_audio_scope.moc"
