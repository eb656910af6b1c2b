// A stand-in for the instrument's side of the hand-over, used by the two-process tests.
// Usage: handover_waiter --ipc-suffix TEXT [--listen-after MS]   (MS < 0: wait for "listen")
// Prints "READY <state>" once the objects exist (state: open, busy, failed), then one line
// "PATH <path>" per announced path. A line "listen" on standard input starts the waiting thread
// now, a line "quit" stops it;
// the program then prints "STOPPED" and exits, removing the objects.
#include "platform/core/HandoverNames.h"
#include "platform/core/HandoverReceiver.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    int listenAfterMs = 0;
    const int at = args.indexOf(QStringLiteral("--listen-after"));
    if (at >= 0 && at + 1 < args.size())
        listenAfterMs = args[at + 1].toInt();

    platform::HandoverReceiver receiver(platform::HandoverNames::suffixFromArguments(args));
    QObject::connect(&receiver, &platform::HandoverReceiver::pathReceived, [](const QString& path) {
        std::printf("PATH %s\n", path.toUtf8().constData());
        std::fflush(stdout);
    });
    const bool owned = receiver.open();
    const char* state = owned                                                                   ? "open"
                        : receiver.state() == platform::HandoverReceiver::State::OwnedElsewhere ? "busy"
                                                                                                : "failed";
    std::printf("READY %s\n", state);
    std::fflush(stdout);
    if (owned && listenAfterMs >= 0)
        QTimer::singleShot(listenAfterMs, &receiver, [&receiver] { receiver.startListening(); });

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[256] = {};
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer - 1);
        const QList<QByteArray> lines = n > 0 ? QByteArray(buffer, n).split('\n') : QList<QByteArray>{"quit"};
        for (const QByteArray& line : lines) {
            if (line.startsWith("listen"))
                receiver.startListening();
            if (line.startsWith("quit")) {
                receiver.stop();
                std::printf("STOPPED\n");
                std::fflush(stdout);
                app.quit();
                return;
            }
        }
    });
    return app.exec();
}
