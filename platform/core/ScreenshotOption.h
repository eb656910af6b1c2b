#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QTimer;
class QWidget;

namespace platform {

class CommandLine;

// The screenshot options both programs take:
//   --screenshot FILE        start as usual, write a PNG of the main window, exit 0 (1 if it cannot be
//   written)
//   --screenshot-delay MS    wait this long after start-up before taking the picture (default 0)
//
// Use in main(): declare() the options on the program's command line, take() their values once it
// is parsed (before the window is made), then after creating and showing the window call
// start(window). The picture is taken from the event loop once start-up is over and the
// delay has passed; modal boxes and pop-up menus that are open at that moment are closed first, so a
// screenshot run never waits on the user. Works with QT_QPA_PLATFORM=offscreen.
class ScreenshotOption : public QObject
{
    Q_OBJECT
public:
    explicit ScreenshotOption(QObject* parent = nullptr);
    ~ScreenshotOption() override;

    // Declares --screenshot and --screenshot-delay on a program's command line.
    static void declare(CommandLine& line);
    // Takes their values from the parsed command line; false on an empty file name or a delay out of
    // range (line.error() says why).
    bool take(CommandLine& line);

    bool isRequested() const { return !m_file.isEmpty(); }
    QString file() const { return m_file; }
    int delayMs() const { return m_delayMs; }

    // Whether the program exits once the picture is done (default); tests turn it off.
    void setExitWhenDone(bool exit) { m_exitWhenDone = exit; }

    // Called just before the picture is taken (for example to choose a tab).
    void setBeforeGrab(std::function<void()> hook) { m_beforeGrab = std::move(hook); }

    // Schedules the picture of `window` when a screenshot was asked for; does nothing otherwise.
    // The program then exits from its event loop with status 0, or 1 after a message on stderr.
    // `window` may be null and given later with setWindow(): starting before the window is built
    // also covers a modal box that start-up itself opens. Without a window the first visible
    // top-level window is taken.
    void start(QWidget* window);
    void setWindow(QWidget* window);

    // Writes a PNG of `widget` to `file`; false with a message in `error` when it cannot be written.
    static bool grabToFile(QWidget* widget, const QString& file, QString* error = nullptr);
    // Closes every modal dialog and pop-up that is open; returns how many it closed.
    static int closeModalWindows();

signals:
    // Emitted with the exit status once the picture has been written or has failed.
    void finished(int status);

private:
    void takeShot();
    void finish(int status);

    QString m_file;
    int m_delayMs = 0;
    std::function<void()> m_beforeGrab;
    QPointer<QWidget> m_window;
    int m_attempts = 0;
    int m_exitStatus = 0;
    bool m_exitWhenDone = true;
    QTimer* m_exitTimer = nullptr;
};

} // namespace platform
