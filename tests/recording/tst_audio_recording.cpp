// Recordings of real audio from the private audio server's loopback: the real `KA1 measure
// --record` killed with SIGKILL in the middle of a recording leaves a file that reads back up to
// its last batch, in every format; and a two-channel WAV recorded from the loopback loads into the
// oscilloscope's record view, where scrolling fetches new windows.
#include "AudioSignal.h"
#include "tests/support/AudioTestMain.h"

#include "instrument/recording/engine/CWaveFile.h"
#include "instrument/recording/engine/RecordKind.h"
#include "instrument/scope/CSbqRecording.h"
#include "instrument/scope/CSbqView.h"
#include "plot/CPlot.h"

#include <QAudioDevice>
#include <QDir>
#include <QFile>
#include <QMediaDevices>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <algorithm>
#include <memory>

using recording::RecordKind;

// Runs the real KA1 binary against a loopback signal that plays for the whole test run, keeping
// every recording in one temporary folder that is removed with the object.
class TestAudioRecording : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Created and started in initTestCase and reset in cleanupTestCase, so the signal keeps
    // playing across every test function.
    std::unique_ptr<audiotest::SignalPlayer> m_player;

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // Builds the arguments for KA1 measure: a block count, a 20-second timeout and the record
    // target. 1000000 blocks keeps the process running until it is killed; 24 lets it end on its
    // own.
    static QStringList measureArgs(const QString& record, int blocks)
    {
        return {QStringLiteral("measure"),
                QStringLiteral("--blocks"),
                QString::number(blocks),
                QStringLiteral("--timeout"),
                QStringLiteral("20"),
                QStringLiteral("--record"),
                record};
    }

    // Samples per channel a fresh reader finds in the recording now (0 while it cannot be opened).
    static uint64_t samplesOnDisk(RecordKind::Kind kind, const QString& readPath)
    {
        // A new reader on each call, so it sees what is on disk at that moment.
        auto reader = RecordKind::make(kind);
        return reader->open(readPath.toStdString()) ? reader->totalSamples(0) : 0;
    }

private slots:
    void initTestCase()
    {
        // Fails instead of skipping, so a run without the audio server is not reported as passing.
        if (QMediaDevices::audioInputs().isEmpty())
            QFAIL(
                "no audio server: run through scripts/test, or eval \"$(scripts/audio-server start)\" first");
        QVERIFY(m_dir.isValid());
        m_player = std::make_unique<audiotest::SignalPlayer>(m_dir.path(), audiotest::SignalPlayer::Signal{});
        QVERIFY(m_player->start(true));
    }
    void cleanupTestCase() { m_player.reset(); }

    // Each row gives the name passed to --record and the file a reader opens. WAV reads the same
    // file; text and hex read the KA1 file inside the folder named after the recording.
    void killedRecordingReadsBackToItsLastBatch_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("readPath");
        QTest::newRow("wav") << "wave.wav"
                             << "wave.wav";
        QTest::newRow("txt") << "text.txt"
                             << "text/textKA1.txt";
        QTest::newRow("hex") << "hex.hex"
                             << "hex/hexKA1.hex";
    }
    void killedRecordingReadsBackToItsLastBatch()
    {
        QFETCH(QString, name);
        QFETCH(QString, readPath);
        // The kind is taken from the record name's extension.
        const RecordKind::Kind kind = RecordKind::fromPath(name.toStdString());
        QProcess measure;
        measure.start(QStringLiteral(KA1_BIN_DIR "/KA1"), measureArgs(path(name), 1000000));
        QVERIFY(measure.waitForStarted(5000));
        // Still running after one second is required; an early exit fails the test and shows its
        // stderr.
        QVERIFY2(!measure.waitForFinished(1000), measure.readAllStandardError().constData());
        // Several batches on disk, then the process dies without any chance to finish the file.
        QTRY_VERIFY_WITH_TIMEOUT(samplesOnDisk(kind, path(readPath)) >= 60000, 20000);
        // Lets the recording run a little longer before the kill; the checks below rely only on
        // the 60000 samples already seen.
        QTest::qWait(150);
        // QProcess::kill sends SIGKILL on Unix, so the program gets no chance to close its file.
        measure.kill();
        QVERIFY(measure.waitForFinished(5000));
        // CrashExit confirms that the process died by the signal rather than finishing.
        QCOMPARE(measure.exitStatus(), QProcess::CrashExit);

        auto reader = RecordKind::make(kind);
        QVERIFY2(reader->open(path(readPath).toStdString()), reader->error().c_str());
        QCOMPARE(int(reader->format().channels), 2);
        QCOMPARE(int(reader->format().samplesPerSec), 48000);
        const uint64_t total = reader->totalSamples(0);
        QVERIFY(total >= 60000);
        // The reader is asked for 10 samples more than totalSamples reports, e.g. 60010 for 60000,
        // and must stop at exactly the total.
        std::vector<int32_t> l(total + 10), r(total + 10);
        QCOMPARE(uint64_t(reader->readBoth16(l.data(), r.data(), int(total + 10))), total);
        QVERIFY2(reader->error().empty(), reader->error().c_str());
        // The loopback's sine: KA1 peaks near 16384, CH2 near 8192.
        const auto [lmin, lmax] = std::minmax_element(l.begin(), l.begin() + int(total));
        const auto rmax = std::max_element(r.begin(), r.begin() + int(total));
        QVERIFY2(*lmax > 15500 && *lmax < 17000 && *lmin < -15500, qPrintable(QString::number(*lmax)));
        QVERIFY2(*rmax > 7500 && *rmax < 9000, qPrintable(QString::number(*rmax)));
        // The WAV header must already match the data on disk: at offset 40 the data size is total
        // × 4 (two 16-bit channels), and at offset 4 the RIFF size is 36 more. For 60000 samples
        // these are 240000 and 240036.
        if (kind == RecordKind::Wave) {
            QFile file(path(readPath));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray header = file.read(44);
            const auto u32 = [&](int at) { return qFromLittleEndian<quint32>(header.constData() + at); };
            QCOMPARE(u32(40), quint32(total * 4));
            QCOMPARE(u32(4), quint32(36 + total * 4));
        }
    }

    void loopbackRecordingInTheRecordView()
    {
        const QString file = path(QStringLiteral("loop.wav"));
        QProcess measure;
        // 24 blocks at the default rate end on their own within the 30-second wait, with exit code
        // 0.
        measure.start(QStringLiteral(KA1_BIN_DIR "/KA1"), measureArgs(file, 24));
        QVERIFY(measure.waitForFinished(30000));
        QVERIFY2(measure.exitCode() == 0, measure.readAllStandardError().constData());

        // A separate folder for the view's store files, so it can be checked for leftovers after
        // unloading.
        QTemporaryDir temp;
        scope::CSbqView view(nullptr);
        QStringList messages;
        view.setMessageSink([&](const QString& text) { messages << text; });
        scope::CSbqRecording* rec = view.recording();
        // Returns the loopback file for any kind of path asked for, so no file dialog is shown.
        rec->setPathChooser([&](scope::CSbqRecording::PathKind) { return file; });
        rec->setTempFolder(temp.path());
        view.resize(1000, 600);
        view.show();
        // The load finishes in the background, so isLoaded is polled rather than checked once.
        rec->LoadRecording();
        QTRY_VERIFY_WITH_TIMEOUT(rec->isLoaded(), 20000);
        plot::CPlot* screen = view.screen();
        QCOMPARE(screen->GetSeriesColor(QStringLiteral("KA1")), plot::Colour(0xFF00FF));
        QCOMPARE(screen->GetSeriesColor(QStringLiteral("CH2")), plot::Colour(0x0000FF));
        // Total time in nanoseconds: 24 × 8192 = 196608 frames at 48000 Hz is 4.096 s, or
        // 4096000000 ns.
        QCOMPARE(screen->totalTime(), int64_t(24) * 8192 * 1000000000LL / 48000);
        // 1 kHz at 1 ms per division: ten periods across the screen.
        while (screen->timeIndex() > 18)
            screen->ZoomTimeIn();
        // A single pan to the right must trigger exactly one new window fetch.
        const uint64_t fetched = rec->windowsFetched();
        screen->PanTimeRight(300);
        QCOMPARE(rec->windowsFetched(), fetched + 1);
        const auto ka1 = screen->seriesValues(QStringLiteral("KA1"));
        // The series holds the fixed number of window points, and its peak shows that the fetched
        // window carries the signal.
        QCOMPARE(int(ka1.size()), scope::CSbqRecording::kWindowPoints);
        QVERIFY(*std::max_element(ka1.begin(), ka1.end()) > 15500);
        const QString picture = QStringLiteral(KA1_BIN_DIR "/../tests/recording-loopback.png");
        QVERIFY(view.grab().save(picture));
        qInfo("picture of a loopback recording: %s", qPrintable(picture));
        // Unloading must delete the store files from the temporary folder and, over the whole
        // test, raise no message.
        rec->UnloadRecording();
        QVERIFY(QDir(temp.path()).entryList(QDir::Files).isEmpty());
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('\n'))));
    }
};

KA1_AUDIO_TEST_MAIN(TestAudioRecording)
#include "tst_audio_recording.moc"
