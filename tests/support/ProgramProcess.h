#pragma once

// Runs one of the built programs as a user starts it, for the tests of whole processes.
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace testsupport {

// Where the program may open its window: on the offscreen platform, or nowhere (no QT_QPA_PLATFORM,
// no DISPLAY, no WAYLAND_DISPLAY: as on a machine without any display).
enum class Display { Offscreen, None };

// Starts KA1_BIN_DIR/program with args on the offscreen platform (or without any display), HOME and
// XDG_CONFIG_HOME inside home (the settings go to a folder of the test, never the user's), and waits
// up to a minute. Returns the exit code; -1 when the program did not end (it is killed), -2 when it
// crashed (an abort included). errors and output, when given, receive what it wrote to standard
// error and output.
inline int runProgram(const QString& program, const QTemporaryDir& home, const QStringList& args,
                      QString* errors = nullptr, QString* output = nullptr,
                      Display display = Display::Offscreen)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (display == Display::Offscreen) {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    } else {
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            env.remove(QString::fromLatin1(name));
    }
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(KA1_BIN_DIR "/") + program, args);
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    if (errors)
        *errors = QString::fromUtf8(process.readAllStandardError());
    if (output)
        *output = QString::fromUtf8(process.readAllStandardOutput());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
}

} // namespace testsupport
