// The generator's playback device over the fake audio service: what is played and what is handed
// to the owner, the opening and closing of the device as channels start and stop, and stops that
// race with fills on the service's own thread.
#include "FakePlaybackBackend.h"
#include "instrument/generator/CCreatWave.h"

#include <QTest>

using fake::FakePlaybackBackend;
using fake::PlaybackLog;
using generator::CCreatWave;
using generator::CWaveSynthesizer;
using platform::CWaveError;
using platform::CWaveFormat;

class TestCreatWave : public QObject
{
    Q_OBJECT

    std::shared_ptr<PlaybackLog> m_log;
    FakePlaybackBackend* m_fake = nullptr; // owned by m_wave
    std::unique_ptr<CCreatWave> m_wave;
    std::vector<std::vector<int32_t>> m_left, m_right;
    std::vector<int> m_lost;

    void make(int rate = 48000)
    {
        m_wave.reset();
        m_left.clear();
        m_right.clear();
        m_lost.clear();
        m_log = std::make_shared<PlaybackLog>();
        auto backend = std::make_unique<FakePlaybackBackend>(m_log);
        m_fake = backend.get();
        CCreatWave::Handlers h;
        h.left = [this](const std::vector<int32_t>& b) { m_left.push_back(b); };
        h.right = [this](const std::vector<int32_t>& b) { m_right.push_back(b); };
        h.lost = [this](int code) { m_lost.push_back(code); };
        m_wave = std::make_unique<CCreatWave>(this, h, std::move(backend));
        m_wave->SetFormat(CWaveFormat::pcm16(uint32_t(rate)));
    }
    void sine(CWaveSynthesizer::Channel which, int amplitude)
    {
        m_wave->Update([&](CWaveSynthesizer& s) {
            s.channel[which].waveform = generator::kSine;
            s.channel[which].amplitude = amplitude;
            s.channel[which].phase = 0;
        });
    }

private slots:
    void init() { make(); }
    void cleanup() { m_wave.reset(); }

    void playsAndHandsOverWhatItPlays()
    {
        sine(CWaveSynthesizer::KA1, 10000);
        QVERIFY(m_wave->StartChannel(CWaveSynthesizer::KA1, 1000, 48000));
        QCOMPARE(m_log->opens.load(), 1);
        QCOMPARE(m_log->bufferBytes, int64_t(48000));
        QVERIFY(m_fake->pull(3));
        QCoreApplication::processEvents();
        // One block for the send-once flag, as many frames as the buffer, equal to what played.
        QCOMPARE(int(m_left.size()), 1);
        QVERIFY(m_right.empty());
        QCOMPARE(int(m_left[0].size()), 12000);
        const auto played = FakePlaybackBackend::samples(*m_log);
        QCOMPARE(int(played.size()), 3 * 24000);
        for (int i = 0; i < 12000; ++i)
            QCOMPARE(m_left[0][size_t(i)], int32_t(played[size_t(2 * i)]));
        QCOMPARE(played[2], int16_t(1305));
        // The signal runs on across buffers: every 48 frames the same.
        for (size_t i = 48; i < played.size() / 2; ++i)
            QCOMPARE(played[2 * i], played[2 * (i - 48)]);

        m_wave->SetContinuousFeed(true);
        QVERIFY(m_fake->pull(2));
        QCoreApplication::processEvents();
        QCOMPARE(int(m_left.size()), 3);
    }

    void secondChannelJoinsTheOpenDevice()
    {
        sine(CWaveSynthesizer::KA1, 10000);
        sine(CWaveSynthesizer::CH2, 5000);
        QVERIFY(m_wave->StartChannel(CWaveSynthesizer::KA1, 1000, 48000));
        QVERIFY(m_wave->StartChannel(CWaveSynthesizer::CH2, 500, 1000));
        QCOMPARE(m_log->opens.load(), 1);
        QCOMPARE(m_wave->BufferBytes(), 48000);
        QVERIFY(m_fake->pull(1));
        QCoreApplication::processEvents();
        QCOMPARE(int(m_right.size()), 1);
        QCOMPARE(m_right[0][48], 0); // 500 Hz: half a period in
        QCOMPARE(m_right[0][24], 5000);

        // Stopping one keeps the device; its samples become silence.
        QVERIFY(m_wave->StopChannel(CWaveSynthesizer::CH2));
        QVERIFY(m_wave->IsOpen());
        QVERIFY(m_fake->pull(1));
        const auto played = FakePlaybackBackend::samples(*m_log);
        for (size_t i = 24000; i < played.size(); i += 2)
            QCOMPARE(played[i + 1], int16_t(0));
        QVERIFY(m_wave->StopChannel(CWaveSynthesizer::KA1));
        QVERIFY(!m_wave->IsOpen());
        QCOMPARE(m_log->closes.load(), 1);
        QVERIFY2(!m_fake->pull(1), "a fill after the last stop");
        // Stopping again changes nothing.
        QVERIFY(m_wave->StopChannel(CWaveSynthesizer::KA1));
    }

    void refusedDeviceMarksNothingPlaying_data()
    {
        QTest::addColumn<bool>("failOpen");
        QTest::addColumn<int>("code");
        QTest::newRow("no device") << true << int(CWaveError::NoDevice);
        QTest::newRow("format refused") << true << int(CWaveError::FormatRefused);
        QTest::newRow("start fails") << false << int(CWaveError::OpenError);
    }
    void refusedDeviceMarksNothingPlaying()
    {
        QFETCH(bool, failOpen);
        QFETCH(int, code);
        (failOpen ? m_log->openResult : m_log->startResult) = code;
        QVERIFY(!m_wave->StartChannel(CWaveSynthesizer::KA1, 1000, 48000));
        QCOMPARE(m_wave->LastResult(), code);
        QCOMPARE(m_wave->GetErrorText(), platform::CWaveError::Text(code));
        QVERIFY(!m_wave->IsPlaying(CWaveSynthesizer::KA1));
        QVERIFY(!m_wave->IsOpen());
        // The next start tries again.
        m_log->openResult = m_log->startResult = CWaveError::NoError;
        QVERIFY(m_wave->StartChannel(CWaveSynthesizer::KA1, 1000, 48000));
        QVERIFY(m_wave->IsPlaying(CWaveSynthesizer::KA1));
    }

    void stopsWhileTheServiceFillsOnItsThread()
    {
        // Fills run on the service's thread while this thread changes settings and stops: no
        // deadlock, no fill after the stop, and blocks posted before the stop arrive harmlessly.
        sine(CWaveSynthesizer::KA1, 10000);
        QVERIFY(m_wave->StartChannel(CWaveSynthesizer::KA1, 1000, 4800));
        m_wave->SetContinuousFeed(true);
        for (int round = 0; round < 20; ++round) {
            m_fake->pullOnThread(50);
            for (int i = 0; i < 50; ++i)
                m_wave->Update([i](CWaveSynthesizer& s) { s.channel[0].frequency = 1000 + i; });
            if (round % 2)
                m_fake->waitPulls();
            QVERIFY(m_wave->StopChannel(CWaveSynthesizer::KA1));
            const int pulled = m_log->buffersPulled.load();
            QVERIFY(!m_fake->pull(1));
            QCOMPARE(m_log->buffersPulled.load(), pulled);
            QCoreApplication::processEvents();
            QVERIFY(m_wave->StartChannel(CWaveSynthesizer::KA1, 1000, 4800));
        }
        QVERIFY(!m_left.empty());
    }

    void lostServiceIsReported()
    {
        QVERIFY(m_wave->StartChannel(CWaveSynthesizer::CH2, 1000, 48000));
        m_fake->fail(CWaveError::FatalError);
        QVERIFY(m_lost.empty()); // reported on the owner's thread, later
        QCoreApplication::processEvents();
        QCOMPARE(m_lost, std::vector<int>{int(CWaveError::FatalError)});
    }

    void destroyedWithBlocksInFlight()
    {
        sine(CWaveSynthesizer::KA1, 10000);
        QVERIFY(m_wave->StartChannel(CWaveSynthesizer::KA1, 1000, 4800));
        m_wave->SetContinuousFeed(true);
        QVERIFY(m_fake->pull(3));
        m_wave.reset(); // posted blocks of a destroyed device are dropped
        QCoreApplication::processEvents();
        QVERIFY(m_left.empty());
    }
};

QTEST_GUILESS_MAIN(TestCreatWave)
#include "tst_creatwave.moc"
