#pragma once

// A sound server of a test's own: the server scripts/audio-server starts (a null sink whose monitor
// comes back as the default input "loopin"), in a runtime folder this object makes and removes.
// Unlike the script's, it can be killed, stopped and continued, and started again in the same
// folder, so a program's next connection reaches the new server on the same socket.
//
// From construction on, the test process's environment points at it (XDG_RUNTIME_DIR,
// PULSE_CLIENTCONFIG; PULSE_SERVER unset): no client ever starts a server of its own (autospawn =
// no), and audio data goes over the socket (enable-shm = no). Everything it starts is its own child
// process; the destructor kills them and removes the folder, nothing else.
#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QThread>

#include <csignal>
#include <cstdlib>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

class PrivateAudioServer
{
public:
    PrivateAudioServer()
    {
        const QByteArray base =
            qEnvironmentVariableIsEmpty("TMPDIR") ? QByteArray("/tmp") : qgetenv("TMPDIR");
        QByteArray pattern = base + "/ka1-audio-test.XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr)
            return;
        m_dir = pattern;
        ::chmod(m_dir.constData(), 0700);
        const QByteArray config = m_dir + "/client.conf";
        if (std::FILE* f = std::fopen(config.constData(), "w")) {
            // Audio goes over the socket, not through shared memory: PulseAudio 16.1 aborts now and
            // then (an assertion in memblock_replace_import) when a client that played through
            // shared memory leaves just after the server was stopped and continued.
            std::fputs("autospawn = no\nenable-shm = no\n", f);
            std::fclose(f);
        }
        ::setenv("XDG_RUNTIME_DIR", m_dir.constData(), 1);
        ::setenv("PULSE_CLIENTCONFIG", config.constData(), 1);
        ::unsetenv("PULSE_SERVER");
    }

    ~PrivateAudioServer()
    {
        kill();
        if (!m_dir.isEmpty())
            QDir(QString::fromLocal8Bit(m_dir)).removeRecursively();
    }

    PrivateAudioServer(const PrivateAudioServer&) = delete;
    PrivateAudioServer& operator=(const PrivateAudioServer&) = delete;

    const QByteArray& runtimeDir() const { return m_dir; }

    // Starts the server in the folder and waits (at most startSeconds) until it answers with its
    // sink and input as the defaults; then starts the low-latency reader that keeps the null sink
    // running (without it the first stream on the idle sink can stall). False with the reason.
    bool start(QString* error, int startSeconds = 30)
    {
        auto fail = [&](const QString& why) {
            if (error)
                *error = why;
            kill();
            return false;
        };
        if (m_dir.isEmpty())
            return fail(QStringLiteral("no runtime folder could be made"));
        kill();
        const QString dir = QString::fromLocal8Bit(m_dir);
        m_server = std::make_unique<QProcess>();
        m_server->setStandardOutputFile(dir + QStringLiteral("/server.out"));
        m_server->setStandardErrorFile(dir + QStringLiteral("/server.out"), QIODevice::Append);
        m_server->start(
            QStringLiteral("pulseaudio"),
            {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
             QStringLiteral("--log-target=file:") + dir + QStringLiteral("/pa.log"), QStringLiteral("-L"),
             QStringLiteral("module-native-protocol-unix auth-anonymous=1"), QStringLiteral("-L"),
             QStringLiteral("module-null-sink sink_name=nullsink rate=48000 channels=2 "
                            "sink_properties=device.description=NullSink"),
             QStringLiteral("-L"),
             QStringLiteral("module-remap-source master=nullsink.monitor source_name=loopin "
                            "source_properties=device.description=LoopIn")});
        if (!m_server->waitForStarted(10000))
            return fail(
                QStringLiteral("the server program \"pulseaudio\" did not start (is pulseaudio installed?)"));
        QElapsedTimer waited;
        waited.start();
        while (!pactl({QStringLiteral("info")})) {
            if (m_server->state() != QProcess::Running)
                return fail(QStringLiteral("the server exited while starting"));
            if (waited.elapsed() > startSeconds * 1000)
                return fail(QStringLiteral("the server did not answer within %1 s").arg(startSeconds));
            QThread::msleep(50);
        }
        if (!pactl({QStringLiteral("set-default-sink"), QStringLiteral("nullsink")}) ||
            !pactl({QStringLiteral("set-default-source"), QStringLiteral("loopin")}))
            return fail(QStringLiteral("the server runs without its sink \"nullsink\" or input \"loopin\""));
        m_keeper = std::make_unique<QProcess>();
        m_keeper->setStandardOutputFile(QProcess::nullDevice());
        m_keeper->setStandardErrorFile(QProcess::nullDevice());
        m_keeper->start(QStringLiteral("parec"),
                        {QStringLiteral("-d"), QStringLiteral("nullsink.monitor"),
                         QStringLiteral("--latency-msec=20"), QStringLiteral("--raw")});
        if (!m_keeper->waitForStarted(10000))
            return fail(QStringLiteral("the reader of the null sink's monitor (parec) did not start"));
        return true;
    }

    // The server dies at once (SIGKILL), as a crashed one; the keeper goes with it.
    void kill()
    {
        for (std::unique_ptr<QProcess>* p : {&m_server, &m_keeper}) {
            if (!*p)
                continue;
            if ((*p)->state() != QProcess::NotRunning) {
                (*p)->kill();
                (*p)->waitForFinished(10000);
            }
            p->reset();
        }
    }

    // The server hangs (SIGSTOP): its socket stays, nothing answers. resume() continues it.
    void pause() { signalServer(SIGSTOP); }
    void resume() { signalServer(SIGCONT); }

    bool isRunning() const { return m_server && m_server->state() == QProcess::Running; }

    // Runs pactl against this server; true when it succeeds within five seconds.
    static bool pactl(const QStringList& args)
    {
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        p.setStandardErrorFile(QProcess::nullDevice());
        p.start(QStringLiteral("pactl"), args);
        if (!p.waitForStarted(5000))
            return false;
        if (!p.waitForFinished(5000)) {
            p.kill();
            p.waitForFinished(5000);
            return false;
        }
        return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

private:
    void signalServer(int sig)
    {
        if (isRunning())
            ::kill(pid_t(m_server->processId()), sig);
    }

    QByteArray m_dir;
    std::unique_ptr<QProcess> m_server;
    std::unique_ptr<QProcess> m_keeper;
};

} // namespace testsupport
