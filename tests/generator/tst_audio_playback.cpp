// The sound server's playback back end through the private audio server: a ramp is played into the
// null sink and read back from its monitor. Every buffer must continue the ramp exactly where the
// last one ended, also when a buffer's length is not a whole number of frames. Needs the server
// that scripts/test starts (label "audio").
#include "platform/audio/CPulsePlaybackBackend.h"
#include "platform/audio/CWaveError.h"
#include "tests/support/AudioTestMain.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QProcess>
#include <QTest>

#include <atomic>
#include <cstring>

using platform::CPulsePlaybackBackend;
using platform::CWaveDevice;
using platform::CWaveError;
using platform::CWaveFormat;

namespace {

constexpr int kStep = 7;
constexpr int kSpan = 28000;

int16_t rampValue(int64_t frame)
{
    return int16_t((frame * kStep) % kSpan - kSpan / 2);
}

} // namespace

class TestAudioPlayback : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QMediaDevices::audioOutputs().isEmpty())
            QFAIL("no audio output: these tests need the private audio server (scripts/audio-server start)");
    }

    void rampArrivesUnbroken_data()
    {
        QTest::addColumn<int>("bufferBytes");
        QTest::newRow("whole frames") << 48000;
        QTest::newRow("part of a frame left over") << 11025;
    }
    void rampArrivesUnbroken()
    {
        QFETCH(int, bufferBytes);
        QProcess recorder;
        recorder.start(QStringLiteral("parec"),
                       {QStringLiteral("-d"), QStringLiteral("nullsink.monitor"), QStringLiteral("--raw"),
                        QStringLiteral("--format=s16le"), QStringLiteral("--rate=48000"),
                        QStringLiteral("--channels=2"), QStringLiteral("--latency-msec=20")});
        QVERIFY2(recorder.waitForStarted(5000), "parec did not start");
        QTest::qWait(300);

        std::atomic<int64_t> nextFrame{0};
        std::atomic<int> fills{0};
        CPulsePlaybackBackend backend;
        QCOMPARE(backend.open(CWaveFormat::pcm16(48000), CWaveDevice()), int(CWaveError::NoError));
        const int started = backend.start(
            bufferBytes,
            [&](char* data, int64_t bytes) {
                const int64_t frames = bytes / 4;
                int64_t frame = nextFrame.load();
                for (int64_t i = 0; i < frames; ++i, ++frame) {
                    const int16_t l = rampValue(frame), r = int16_t(-l);
                    std::memcpy(data + 4 * i, &l, 2);
                    std::memcpy(data + 4 * i + 2, &r, 2);
                }
                // A stray byte after the last frame must never reach the device.
                std::memset(data + frames * 4, 0x7F, size_t(bytes - frames * 4));
                nextFrame = frame;
                ++fills;
            },
            [](int) {});
        QCOMPARE(started, int(CWaveError::NoError));
        QTest::qWait(1500);
        backend.stop();
        backend.close();
        QTest::qWait(300);
        recorder.terminate();
        QVERIFY(recorder.waitForFinished(5000));
        QVERIFY(fills.load() >= 3);

        const QByteArray raw = recorder.readAllStandardOutput();
        const int64_t count = raw.size() / 4;
        std::vector<int16_t> left(static_cast<size_t>(count)), right(static_cast<size_t>(count));
        for (int64_t i = 0; i < count; ++i) {
            std::memcpy(&left[size_t(i)], raw.constData() + 4 * i, 2);
            std::memcpy(&right[size_t(i)], raw.constData() + 4 * i + 2, 2);
        }
        // The ramp starts at −14000; skip the silence before it.
        int64_t start = 0;
        while (start < count && left[size_t(start)] > -13000)
            ++start;
        QVERIFY2(start < count, "the ramp never arrived");
        // Compare one second of it, far from the stop: each frame is the last one plus the step
        // (within the server's ±2 counts), and CH2 mirrors KA1.
        const int64_t end = start + 48000;
        QVERIFY2(end < count, qPrintable(QStringLiteral("only %1 frames captured").arg(count - start)));
        int bad = 0;
        for (int64_t i = start + 1; i < end; ++i) {
            int step = left[size_t(i)] - left[size_t(i - 1)];
            if (step < -kSpan / 2)
                step += kSpan;
            if (std::abs(step - kStep) > 4 || std::abs(left[size_t(i)] + right[size_t(i)]) > 4)
                ++bad;
        }
        QVERIFY2(bad == 0, qPrintable(QStringLiteral("%1 frames broke the ramp").arg(bad)));
    }

    void noDeviceIsRefused()
    {
        CPulsePlaybackBackend backend;
        CWaveDevice missing;
        missing.id = "no-such-output";
        QCOMPARE(backend.open(CWaveFormat::pcm16(48000), missing), int(CWaveError::NoDevice));
        QVERIFY(!backend.isOpen());
        QCOMPARE(backend.start(
                     4800, [](char*, int64_t) {}, [](int) {}),
                 int(CWaveError::NotOpen));
    }
};

KA1_AUDIO_TEST_GUILESS_MAIN(TestAudioPlayback)
#include "tst_audio_playback.moc"
