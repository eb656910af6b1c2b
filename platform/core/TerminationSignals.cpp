/*
 * Carries SIGINT, SIGTERM and SIGHUP from an async handler into the event loop through a pipe. The
 * handler writes the signal's number as one byte to the write end, published in the process-wide
 * s_writeEnd; a QSocketNotifier on the read end calls readPipe(), which emits received() on the
 * object's thread. Only the object that claims s_writeEnd installs handlers, and its destructor
 * restores them. s_pending stays set from the first signal until rearm(), so a second signal in
 * between takes the default action.
 */
#include "platform/core/TerminationSignals.h"

#include <QApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QWidget>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

// What the handler may touch: lock-free atomics only. -1 while no object is active.
std::atomic<int> s_writeEnd{-1};
std::atomic<bool> s_pending{false};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

extern "C" void onTerminationSignal(int signalNumber)
{
    // The write below may change errno under whatever code the signal interrupted, so it is put
    // back before returning.
    const int savedErrno = errno;
    // exchange sets the flag and returns its earlier value, so only the first signal since rearm()
    // reaches the pipe.
    if (s_pending.exchange(true)) {
        // Asked again while the first request is still being handled: end now, as the default would.
        ::signal(signalNumber, SIG_DFL);
        ::raise(signalNumber);
    } else {
        // readPipe() emits this byte back as the signal number.
        const unsigned char byte = static_cast<unsigned char>(signalNumber);
        const int fd = s_writeEnd.load();
        if (fd >= 0) [[maybe_unused]]
            const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = savedErrno;
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent)
{
    // Non-blocking so that the handler's write never stalls on a full pipe and readPipe()'s loop
    // ends once the pipe is empty.
    if (::pipe2(m_pipe.data(), O_CLOEXEC | O_NONBLOCK) != 0) {
        m_pipe = {-1, -1};
        return;
    }
    int expected = -1;
    // Claims the process-wide slot only while it still holds -1, so two objects never both install
    // handlers.
    if (!s_writeEnd.compare_exchange_strong(expected, m_pipe[1])) {
        // Another object already handles the signals.
        ::close(m_pipe[0]);
        ::close(m_pipe[1]);
        m_pipe = {-1, -1};
        return;
    }
    // Clears a flag that an earlier object may have left set.
    s_pending = false;
    m_notifier = std::make_unique<QSocketNotifier>(m_pipe[0], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &TerminationSignals::readPipe);

    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    // Lets system calls interrupted by the signal resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kSignals.size(); ++i)
        ::sigaction(kSignals[i], &action, &m_previous[i]);
    m_active = true;
}

TerminationSignals::~TerminationSignals()
{
    if (m_active) {
        for (std::size_t i = 0; i < kSignals.size(); ++i)
            ::sigaction(kSignals[i], &m_previous[i], nullptr);
        // Frees the slot so that a later object can claim it.
        s_writeEnd = -1;
    }
    // The notifier goes before the descriptor it watches is closed.
    m_notifier.reset();
    for (int fd : m_pipe) {
        if (fd >= 0)
            ::close(fd);
    }
}

void TerminationSignals::rearm()
{
    if (m_active)
        s_pending = false;
}

void TerminationSignals::closeWindowsOnSignal(QWidget* mainWindow)
{
    connect(this, &TerminationSignals::received, this, [this, window = QPointer<QWidget>(mainWindow)] {
        QApplication::closeAllWindows();
        if (window && window->isVisible())
            rearm(); // the user kept it open
        else
            QCoreApplication::quit();
    });
}

QString TerminationSignals::name(int signalNumber)
{
    switch (signalNumber) {
    case SIGINT:
        return QStringLiteral("SIGINT");
    case SIGTERM:
        return QStringLiteral("SIGTERM");
    case SIGHUP:
        return QStringLiteral("SIGHUP");
    default:
        return QString::number(signalNumber);
    }
}

void TerminationSignals::readPipe()
{
    unsigned char byte = 0;
    // Several signals may arrive before the loop reads, so every waiting byte is drained.
    while (::read(m_pipe[0], &byte, 1) == 1)
        emit received(byte);
}

} // namespace platform
