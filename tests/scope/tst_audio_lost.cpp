// Audio lost while capturing: this test starts its own private audio server (a fresh runtime
// folder, never the shared one), captures from it with the oscilloscope view and with `KA1 measure`,
// then stops the server. The view must tell the user and switch its channels off; the measurement
// must end with status 1. Afterwards, with no server at all, `KA1 measure` must fail at once.
#include "instrument/scope/CSbqView.h"
#include "platform/audio/AudioProcessExit.h"
#include "tests/support/AudioServer.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

#include <cstdio>
#include <cstdlib>

using scope::CSbqView;

namespace {

const char* const kScript = KA1_SOURCE_DIR "/scripts/audio-server";

// The server this test owns: started before Qt connects to any audio service.
struct PrivateServer {
    QByteArray runtimeDir;
    bool started = false;

    void start()
    {
        std::FILE* out = ::popen((std::string("bash ") + kScript + " start 2>/dev/null").c_str(), "r");
        if (!out)
            return;
        char line[1024] = {};
        QByteArray text;
        while (std::fgets(line, sizeof line, out))
            text += line;
        ::pclose(out);
        // "export XDG_RUNTIME_DIR=DIR; export KA1_AUDIO_KEEPER=PID"
        for (const QByteArray& part : text.trimmed().split(';')) {
            const QByteArray assignment = part.trimmed().mid(7); // after "export "
            const qsizetype eq = assignment.indexOf('=');
            if (eq < 0)
                continue;
            const QByteArray key = assignment.left(eq), value = assignment.mid(eq + 1);
            if (key == "XDG_RUNTIME_DIR")
                runtimeDir = value;
        }
        started = !runtimeDir.isEmpty();
        if (started) {
            ::setenv("XDG_RUNTIME_DIR", runtimeDir.constData(), 1);
            ::unsetenv("PULSE_SERVER");
        }
    }
    void stop()
    {
        if (!started)
            return;
        // Names its own folder: the test command's server (in the inherited environment) stays.
        const std::string command =
            std::string("bash ") + kScript + " stop " + runtimeDir.toStdString() + " >/dev/null 2>&1";
        (void)std::system(command.c_str());
        started = false;
    }
    ~PrivateServer()
    {
        stop();
        if (!runtimeDir.isEmpty() && runtimeDir.startsWith("/tmp/"))
            QDir(QString::fromLocal8Bit(runtimeDir)).removeRecursively();
    }
};

PrivateServer* g_server = nullptr;

} // namespace

class TestAudioLost : public QObject
{
    Q_OBJECT

private slots:
    void lossSwitchesChannelsOffAndEndsMeasurement()
    {
        // The test starts its server itself, so a server that does not start is always a failure.
        QVERIFY2(g_server->started,
                 "the private audio server could not be started (is pulseaudio installed?)");
        KA1_REQUIRE_AUDIO_SERVER();
        const QString ka1 = QStringLiteral(KA1_BIN_DIR "/KA1");
        QVERIFY(QFileInfo::exists(ka1));

        CSbqView view(nullptr);
        QStringList messages;
        view.setMessageSink([&](const QString& text) { messages << text; });
        view.resize(600, 400);
        view.show();
        QVERIFY(view.SwitchLeftOn());
        QVERIFY(view.SwitchRightOn());
        QTRY_VERIFY_WITH_TIMEOUT(view.blocksHandled() >= 2, 10000);

        QProcess measure;
        measure.start(ka1, {QStringLiteral("measure"), QStringLiteral("--blocks"), QStringLiteral("100000"),
                            QStringLiteral("--timeout"), QStringLiteral("30")});
        QVERIFY(measure.waitForStarted(5000));
        QTRY_VERIFY_WITH_TIMEOUT(measure.canReadLine(), 10000);
        QCOMPARE(QJsonDocument::fromJson(measure.readLine()).object().value("block").toInt(), 1);

        g_server->stop();

        QTRY_VERIFY_WITH_TIMEOUT(!view.leftOn() && !view.rightOn(), 15000);
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.front().startsWith(QStringLiteral("声卡采集中断")), qPrintable(messages.front()));
        QVERIFY(!view.capture().IsOpen());

        QTRY_COMPARE_WITH_TIMEOUT(measure.state(), QProcess::NotRunning, 15000);
        QCOMPARE(measure.exitStatus(), QProcess::NormalExit);
        QCOMPARE(measure.exitCode(), 1);
        QVERIFY(!measure.readAllStandardError().isEmpty());

        // The server is gone: switching on fails with a message and leaves the channel off.
        messages.clear();
        QVERIFY(!view.SwitchLeftOn());
        QVERIFY(!view.leftOn());
        QCOMPARE(messages.size(), 1);
    }

    void measureWithoutServerFailsAtOnce()
    {
        QProcess measure;
        QElapsedTimer t;
        t.start();
        measure.start(QStringLiteral(KA1_BIN_DIR "/KA1"),
                      {QStringLiteral("measure"), QStringLiteral("--timeout"), QStringLiteral("5")});
        QVERIFY(measure.waitForFinished(20000));
        QCOMPARE(measure.exitCode(), 1);
        QVERIFY(t.elapsed() < 8000);
        QVERIFY(!measure.readAllStandardError().isEmpty());
    }
};

int main(int argc, char* argv[])
{
    const int result = [&] {
        PrivateServer server;
        server.start();
        g_server = &server;
        QApplication app(argc, argv);
        TestAudioLost test;
        const int status = QTest::qExec(&test, argc, argv);
        g_server = nullptr;
        return status;
    }();
    // Qt Multimedia's exit handlers crash now and then (see AudioProcessExit).
    platform::AudioProcessExit::end(result);
}

#include "tst_audio_lost.moc"
