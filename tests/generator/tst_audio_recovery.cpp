// The sound server lost and back, in one process: the generator view plays and the oscilloscope
// view captures through a private server that this test starts, kills, stops and starts again in a
// runtime folder of its own (the oscilloscope's input is the null sink's monitor, so it captures
// what the generator plays). Qt's device lists are kept open as the main window's settings panes
// keep them. Every loss and every stall must be told in both views, with their
// channels and lamps off; while the server is gone a start must fail at once with a message; and
// once the server is back the next start must play and capture the generator's real signal. The
// process must never abort or hang: every wait here is bounded. `KA1 generate` must end with
// status 1 and a message when its playback stalls or the server hangs before it starts.
#include "instrument/api/ShellFrame.h"
#include "instrument/generator/CHsfPropertyCtrl.h"
#include "instrument/generator/CHsfsqView.h"
#include "instrument/scope/CSbqView.h"
#include "instrument/scope/engine/CRecorderSink.h"
#include "platform/audio/CWaveError.h"
#include "tests/support/AudioTestMain.h"
#include "tests/support/PrivateAudioServer.h"

#include <QAudioDevice>
#include <QElapsedTimer>
#include <QIcon>
#include <QImage>
#include <QMediaDevices>
#include <QProcess>
#include <QTest>

#include <algorithm>
#include <cstdlib>

using generator::CHsfsqView;
using generator::CWaveSynthesizer;
using platform::CWaveError;
using scope::CSbqView;

namespace {

constexpr int kSine = 1;
// What the generator plays: KA1 a 1000 Hz sine of peak 10000, CH2 a 750 Hz sine of peak 5000. At
// 48000 Hz both reach their peak exactly (sample 12 of 48, sample 16 of 64); the server passes the
// samples within ±2 counts.
constexpr int kPeak[2] = {10000, 5000};
constexpr int kFrequency[2] = {1000, 750};
constexpr int kPeakTolerance = 20;

// The frame as far as the views use it: the lamps of status panes 1 (KA1) and 3 (CH2).
class LampFrame : public api::ShellFrame
{
public:
    void ShowGeneratorPanes() override {}
    void ShowScopePanes() override {}
    bool isFullScreenMode() const override { return false; }
    void setPaneContents(Pane, QWidget*) override {}
    QWidget* paneContents(Pane) const override { return nullptr; }
    void setStatusPaneText(int pane, const QString& text) override { m_texts[pane] = text; }
    QString statusPaneText(int pane) const override { return m_texts[pane]; }
    void setStatusPaneWidth(int, int) override {}
    void setStatusPaneIcon(int pane, const QIcon& icon) override
    {
        m_icons[pane] = icon.isNull() ? QImage() : icon.pixmap(16, 16).toImage();
    }
    QAction* commandAction(int) const override { return nullptr; }
    void updateCommandStates() override {}
    QWidget* frameWindow() override { return &m_window; }

    QImage lamp(int channel) const { return m_icons[channel == 0 ? 1 : 3]; }

private:
    QWidget m_window;
    QString m_texts[kStatusPaneCount];
    QImage m_icons[kStatusPaneCount];
};

// The oscilloscope's samples as they arrived: the peak of the last block of each channel.
class PeakRecorder : public scope::CRecorderSink
{
public:
    void recordBlock(int channel, const int32_t* samples, int count) override
    {
        int peak = 0;
        for (int i = 0; i < count; ++i)
            peak = std::max(peak, std::abs(samples[i]));
        m_peak[channel] = peak;
    }
    void clear() { m_peak[0] = m_peak[1] = -1; }
    bool showsTheGenerator() const
    {
        for (int c = 0; c < 2; ++c) {
            if (std::abs(m_peak[c] - kPeak[c]) > kPeakTolerance)
                return false;
        }
        return true;
    }
    QString describe() const
    {
        return QStringLiteral("last peaks KA1 %1, CH2 %2").arg(m_peak[0]).arg(m_peak[1]);
    }

private:
    int m_peak[2] = {-1, -1};
};

testsupport::PrivateAudioServer* g_server = nullptr;

} // namespace

class TestAudioRecovery : public QObject
{
    Q_OBJECT

    LampFrame m_scopeFrame, m_generatorFrame;
    // As the settings panes of the main window: Qt's list of devices, read again when it changes.
    std::unique_ptr<QMediaDevices> m_deviceLists;
    std::unique_ptr<CSbqView> m_scope;
    std::unique_ptr<CHsfsqView> m_generator;
    PeakRecorder m_recorder;
    QStringList m_scopeMessages, m_generatorMessages;
    QImage m_lampOff[2];

    bool anythingOn() const
    {
        return m_scope->leftOn() || m_scope->rightOn() || m_generator->isPlaying(CWaveSynthesizer::KA1) ||
               m_generator->isPlaying(CWaveSynthesizer::CH2);
    }

    // Starts both generator channels and both oscilloscope channels and waits until the
    // oscilloscope captures what the generator plays.
    void startAll(const char* when)
    {
        m_recorder.clear();
        for (int c = 0; c < 2; ++c)
            QVERIFY2(
                m_generator->Start(CWaveSynthesizer::Channel(c), kSine, kPeak[c], kFrequency[c]),
                qPrintable(QStringLiteral("%1: generator: %2").arg(when, m_generatorMessages.join('|'))));
        QVERIFY2(m_scope->SwitchLeftOn() && m_scope->SwitchRightOn(),
                 qPrintable(QStringLiteral("%1: oscilloscope: %2").arg(when, m_scopeMessages.join('|'))));
        QTRY_VERIFY2_WITH_TIMEOUT(m_recorder.showsTheGenerator(),
                                  qPrintable(QStringLiteral("%1: %2").arg(when, m_recorder.describe())),
                                  15000);
        for (int c = 0; c < 2; ++c) {
            QVERIFY(m_scopeFrame.lamp(c) != m_lampOff[c]);
            QVERIFY(m_generatorFrame.lamp(c) != m_lampOff[c]);
        }
        QVERIFY(m_scopeMessages.isEmpty());
        QVERIFY(m_generatorMessages.isEmpty());
    }

    // Waits until both views have switched everything off by themselves and told the user once
    // each; the oscilloscope's message names the cause given.
    void expectLossTold(const QString& cause, const char* when)
    {
        QTRY_VERIFY2_WITH_TIMEOUT(
            !anythingOn() && m_scopeMessages.size() == 1 && m_generatorMessages.size() == 1,
            qPrintable(QStringLiteral("%1: %2 | %3")
                           .arg(when, m_scopeMessages.join('|'), m_generatorMessages.join('|'))),
            10000);
        QCOMPARE(m_scopeMessages.front(), QStringLiteral("声卡采集中断，通道已关闭：") + cause);
        QCOMPARE(m_generatorMessages.front(), cause);
        for (int c = 0; c < 2; ++c) {
            QCOMPARE(m_scopeFrame.lamp(c), m_lampOff[c]);
            QCOMPARE(m_generatorFrame.lamp(c), m_lampOff[c]);
        }
        m_scopeMessages.clear();
        m_generatorMessages.clear();
    }

private slots:
    void initTestCase()
    {
        // The test starts its server itself: one that does not start is always a failure.
        QString error;
        QVERIFY2(g_server->start(&error), qPrintable(error));
    }

    void init()
    {
        if (!g_server->isRunning()) {
            QString error;
            QVERIFY2(g_server->start(&error), qPrintable(error));
        }
        m_deviceLists = std::make_unique<QMediaDevices>();
        connect(m_deviceLists.get(), &QMediaDevices::audioInputsChanged, this,
                [] { QMediaDevices::audioInputs(); });
        connect(m_deviceLists.get(), &QMediaDevices::audioOutputsChanged, this,
                [] { QMediaDevices::audioOutputs(); });
        QMediaDevices::audioInputs();
        m_scope = std::make_unique<CSbqView>(&m_scopeFrame);
        m_generator = std::make_unique<CHsfsqView>(&m_generatorFrame);
        m_scope->setMessageSink([this](const QString& text) { m_scopeMessages << text; });
        m_generator->setMessageSink([this](const QString& text) { m_generatorMessages << text; });
        m_scope->pipeline().setRecorder(&m_recorder);
        m_scope->resize(600, 400);
        m_scope->show();
        // Nothing runs yet: these are the lamps of a channel that is off.
        m_scope->UpdateStatusBar();
        m_lampOff[0] = m_scopeFrame.lamp(0);
        m_lampOff[1] = m_scopeFrame.lamp(1);
        m_generator->UpdateStatusBar();
        QVERIFY(!m_lampOff[0].isNull() && !m_lampOff[1].isNull());
        QCOMPARE(m_generatorFrame.lamp(0), m_lampOff[0]);
        m_scopeMessages.clear();
        m_generatorMessages.clear();
    }

    void cleanup()
    {
        g_server->resume();
        if (m_scope)
            m_scope->pipeline().setRecorder(nullptr);
        m_scope.reset();
        m_generator.reset();
        m_deviceLists.reset();
    }

    void serverKilledAndStartedAgainTwentyTimes()
    {
        startAll("first start");
        for (int round = 1; round <= 20; ++round) {
            const QByteArray when = QByteArray("round ") + QByteArray::number(round);
            g_server->kill();
            expectLossTold(CWaveError::Text(CWaveError::FatalError), when.constData());

            // No server: a start fails at once, says why and leaves everything off.
            QElapsedTimer refused;
            refused.start();
            QVERIFY(!m_scope->SwitchLeftOn());
            QVERIFY(!m_generator->Start(CWaveSynthesizer::KA1, kSine, kPeak[0], kFrequency[0]));
            QVERIFY(refused.elapsed() < 2000);
            QVERIFY(!anythingOn());
            QCOMPARE(m_scopeMessages, QStringList{CWaveError::Text(CWaveError::NoService)});
            QCOMPARE(m_generatorMessages, QStringList{CWaveError::Text(CWaveError::NoService)});
            m_scopeMessages.clear();
            m_generatorMessages.clear();

            QString error;
            QVERIFY2(g_server->start(&error), qPrintable(error));
            startAll(when.constData());
        }
    }

    void hungServerIsToldWithinSecondsAndStartsAgain()
    {
        startAll("first start");
        QElapsedTimer told;
        told.start();
        g_server->pause();
        expectLossTold(CWaveError::Text(CWaveError::Stalled), "server stopped");
        QVERIFY2(told.elapsed() < 8000, qPrintable(QString::number(told.elapsed())));
        g_server->resume();
        startAll("server continued");
    }

    void startWhileTheServerHangsFailsWithinSeconds()
    {
        // Fresh views: the generator has not checked its format yet, so it asks the server first.
        g_server->pause();
        QElapsedTimer refused;
        refused.start();
        const bool scopeOn = m_scope->SwitchLeftOn();
        const bool generatorOn = m_generator->Start(CWaveSynthesizer::KA1, kSine, kPeak[0], kFrequency[0]);
        const qint64 took = refused.elapsed();
        g_server->resume();
        QVERIFY(!scopeOn);
        QVERIFY(!generatorOn);
        QVERIFY2(took < 12000, qPrintable(QString::number(took)));
        QVERIFY(!anythingOn());
        QCOMPARE(m_scopeMessages, QStringList{CWaveError::Text(CWaveError::NoResponse)});
        QCOMPARE(m_generatorMessages, QStringList{CWaveError::Text(CWaveError::NoResponse)});
        for (int c = 0; c < 2; ++c) {
            QCOMPARE(m_scopeFrame.lamp(c), m_lampOff[c]);
            QCOMPARE(m_generatorFrame.lamp(c), m_lampOff[c]);
        }
        m_scopeMessages.clear();
        m_generatorMessages.clear();
        startAll("server continued");
    }

    void generateEndsWithStatusOneWhenPlaybackStalls()
    {
        QProcess generate;
        generate.start(QStringLiteral(KA1_BIN_DIR "/KA1"),
                       {QStringLiteral("generate"), QStringLiteral("--ka1"), QStringLiteral("sine,1000,300"),
                        QStringLiteral("--seconds"), QStringLiteral("60")});
        QVERIFY(generate.waitForStarted(10000));
        // It plays once its stream is on the server's sink.
        QTRY_VERIFY_WITH_TIMEOUT(sinkHasAStream(), 15000);
        QElapsedTimer told;
        told.start();
        g_server->pause();
        QVERIFY(generate.waitForFinished(15000));
        g_server->resume();
        QVERIFY2(told.elapsed() < 8000, qPrintable(QString::number(told.elapsed())));
        QCOMPARE(generate.exitStatus(), QProcess::NormalExit);
        QCOMPARE(generate.exitCode(), 1);
        const QString err = QString::fromUtf8(generate.readAllStandardError());
        QVERIFY2(err.contains(CWaveError::Text(CWaveError::Stalled)), qPrintable(err));
    }

    void generateEndsWithStatusOneWhenTheServerHangsBeforeIt()
    {
        g_server->pause();
        QProcess generate;
        QElapsedTimer told;
        told.start();
        generate.start(QStringLiteral(KA1_BIN_DIR "/KA1"),
                       {QStringLiteral("generate"), QStringLiteral("--ka1"), QStringLiteral("sine,1000,300"),
                        QStringLiteral("--seconds"), QStringLiteral("60")});
        QVERIFY(generate.waitForStarted(10000));
        const bool ended = generate.waitForFinished(20000);
        g_server->resume();
        QVERIFY(ended);
        QVERIFY2(told.elapsed() < 15000, qPrintable(QString::number(told.elapsed())));
        QCOMPARE(generate.exitStatus(), QProcess::NormalExit);
        QCOMPARE(generate.exitCode(), 1);
        const QString err = QString::fromUtf8(generate.readAllStandardError());
        QVERIFY2(err.contains(CWaveError::Text(CWaveError::NoResponse)), qPrintable(err));
    }

private:
    static bool sinkHasAStream()
    {
        QProcess pactl;
        pactl.start(QStringLiteral("pactl"),
                    {QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sink-inputs")});
        if (!pactl.waitForFinished(5000))
            return false;
        return !pactl.readAllStandardOutput().trimmed().isEmpty();
    }
};

int main(int argc, char* argv[])
{
    const int status = [&] {
        // Before anything connects to a sound server: the environment points at this one.
        testsupport::PrivateAudioServer server;
        g_server = &server;
        QApplication app(argc, argv);
        QCoreApplication::setAttribute(Qt::AA_Use96Dpi, true);
        TestAudioRecovery test;
        const int result = QTest::qExec(&test, argc, argv);
        g_server = nullptr;
        return result;
    }();
    // Ends as KA1 does, without the libraries' exit handlers (see AudioProcessExit).
    platform::AudioProcessExit::end(status);
}

#include "tst_audio_recovery.moc"
