// Several minutes of capture at 96 kHz, both channels, with a signal playing: no block may be lost
// (the blocks delivered keep pace with the clock) and memory must not grow. Label "soak", outside
// the default run: scripts/test -L soak. KA1_SOAK_SECONDS sets the length (default 240).
#include "AudioSignal.h"
#include "instrument/scope/CSbqView.h"
#include "tests/support/AudioServer.h"
#include "tests/support/AudioTestMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using scope::CChannelPipeline;
using scope::CSbqView;

namespace {

// Resident memory in kB.
long residentKb()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

} // namespace

class TestSoakScope : public QObject
{
    Q_OBJECT

private slots:
    void longCapture()
    {
        KA1_REQUIRE_AUDIO_SERVER();
        const int seconds = qEnvironmentVariableIsSet("KA1_SOAK_SECONDS")
                                ? qEnvironmentVariableIntValue("KA1_SOAK_SECONDS")
                                : 240;
        QTemporaryDir dir;
        audiotest::SignalPlayer::Signal signal;
        signal.seconds = 10;
        audiotest::SignalPlayer player(dir.path(), signal);
        QVERIFY(player.start(/*loop=*/true));

        const int rate = 96000;
        CSbqView view(nullptr);
        QStringList messages;
        view.setMessageSink([&](const QString& text) { messages << text; });
        view.resize(1000, 600);
        view.show();
        view.SetSampleRate(rate);
        QVERIFY(view.SwitchLeftOn());
        QVERIFY(view.SwitchRightOn());
        QTRY_VERIFY_WITH_TIMEOUT(view.blocksHandled() >= 3, 10000);

        // Count from here: the stream is running.
        const uint64_t firstBlock = view.blocksHandled();
        QElapsedTimer clock;
        clock.start();
        long memoryAfterWarmUp = 0;
        int signalBlocks = 0, checkedBlocks = 0;
        uint64_t lastSeen = firstBlock;
        while (clock.elapsed() < qint64(seconds) * 1000) {
            QTest::qWait(200);
            if (memoryAfterWarmUp == 0 && clock.elapsed() > 20000)
                memoryAfterWarmUp = residentKb();
            if (view.blocksHandled() != lastSeen) {
                lastSeen = view.blocksHandled();
                ++checkedBlocks;
                if (view.pipeline().readout(CChannelPipeline::Left).rms * 1000.0 / 32767 > 300)
                    ++signalBlocks;
            }
            QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('\n'))));
        }
        const double elapsed = clock.elapsed() / 1000.0;
        const double captured = double(view.blocksHandled() - firstBlock) * 8192.0 / rate;
        const long memoryAtEnd = residentKb();
        qInfo("%.1f s: %llu blocks (%.1f s of audio), memory %ld kB after warm-up, %ld kB at the end, "
              "signal in %d of %d sampled blocks",
              elapsed, (unsigned long long)(view.blocksHandled() - firstBlock), captured, memoryAfterWarmUp,
              memoryAtEnd, signalBlocks, checkedBlocks);
        // Every block of the stream arrived: the audio delivered keeps pace with the clock.
        QVERIFY2(captured > elapsed - 1.0,
                 qPrintable(QStringLiteral("%1 s of audio in %2 s").arg(captured).arg(elapsed)));
        if (memoryAfterWarmUp > 0)
            QVERIFY2(memoryAtEnd - memoryAfterWarmUp < 8 * 1024, "memory grows while capturing");
        QVERIFY(signalBlocks > checkedBlocks / 2);
        view.SwitchLeftOff();
        view.SwitchRightOff();
    }
};

KA1_AUDIO_TEST_MAIN(TestSoakScope)
#include "tst_soak_scope.moc"
