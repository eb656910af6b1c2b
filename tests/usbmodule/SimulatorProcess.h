#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

// The module simulator (tools/usbmodule-sim) on a pseudo-terminal, started by the test itself. The
// terminal's path is the simulator's first line of output; empty when it could not start, which
// the test must treat as a failure.
class SimulatorProcess
{
public:
    static QString program() { return QStringLiteral(KA1_BIN_DIR "/usbmodule-sim"); }

    explicit SimulatorProcess(const QStringList& arguments)
    {
        if (!QFileInfo::exists(program())) {
            m_error = QStringLiteral("no simulator at %1").arg(program());
            return;
        }
        m_process.setProgram(program());
        m_process.setArguments(arguments);
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start();
        if (!m_process.waitForStarted(5000)) {
            m_error = m_process.errorString();
            return;
        }
        QDeadlineTimer deadline(10000);
        while (!m_process.canReadLine() && !deadline.hasExpired() && m_process.state() == QProcess::Running)
            m_process.waitForReadyRead(100);
        m_path = QString::fromLocal8Bit(m_process.readLine()).trimmed();
        if (m_path.isEmpty())
            m_error = QStringLiteral("simulator printed no path: %1")
                          .arg(QString::fromLocal8Bit(m_process.readAllStandardError()));
    }
    ~SimulatorProcess() { stop(); }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    // Waits (processing events) until the simulator has ended by itself.
    bool waitForExit(int ms)
    {
        QDeadlineTimer deadline(ms);
        while (m_process.state() != QProcess::NotRunning && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            m_process.waitForFinished(20);
        }
        return m_process.state() == QProcess::NotRunning;
    }

    QString path() const { return m_path; }
    QString error() const { return m_error; }

private:
    QProcess m_process;
    QString m_path;
    QString m_error;
};
