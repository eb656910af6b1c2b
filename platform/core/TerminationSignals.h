#pragma once

#include <QObject>

#include <array>
#include <csignal>
#include <memory>

class QSocketNotifier;
class QWidget;

namespace platform {

// Turns SIGINT, SIGTERM and SIGHUP into a Qt signal on the thread that made the object, so that a
// program asked to end from a terminal, by the session or by `kill` ends as closing its window
// does: recordings are finished and hand-over objects removed by the usual destructors.
//
// The handler only writes the signal's number into a pipe that the event loop reads; everything else
// happens in received(). A second termination signal before rearm() ends the process at once with
// the signal's default action, so a program whose orderly end hangs can still be stopped with a
// second Ctrl+C.
//
// A process holds at most one of these at a time (a signal handler has no object to reach, so the
// pipe it writes to is process-wide); a second one reports isActive() false and receives nothing.
// The destructor puts the previous handlers back.
class TerminationSignals : public QObject
{
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    bool isActive() const { return m_active; }

    // After an end that did not happen (the user kept the window open), the next signal is handled
    // again instead of ending the process at once.
    void rearm();

    // What a window program does with a signal: every window is closed as the user would close it
    // (each may ask about unsaved work and stay open; then the next signal is handled again), and
    // once the main window is gone the application leaves its event loops with status 0.
    void closeWindowsOnSignal(QWidget* mainWindow);

    // "SIGINT", "SIGTERM", "SIGHUP" or the number.
    static QString name(int signalNumber);

signals:
    void received(int signalNumber);

private:
    void readPipe();

    static constexpr std::array<int, 3> kSignals = {SIGINT, SIGTERM, SIGHUP};
    bool m_active = false;
    std::array<int, 2> m_pipe = {-1, -1};
    std::array<struct sigaction, 3> m_previous{};
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace platform
