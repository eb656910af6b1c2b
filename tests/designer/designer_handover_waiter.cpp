// Stands in for the instrument's filter pane in the designer's hand-over test: owns the hand-over
// objects, and for each announced path loads the filter file and prints it.
// Usage: designer_handover_waiter --ipc-suffix TEXT [--listen-after MS]  (MS < 0: wait for "listen")
// Output: "READY <open|busy|failed>", then per path "LOADED <kind> <path>" followed by one line
// with the coefficients (%.17g, FIR: h; IIR: b then a) or "REFUSED <message> <path>".
// A line "listen" on standard input starts the waiting thread now, a line "quit" ends it.
#include "dsp/filters/CBasicFilter.h"
#include "dsp/filters/CFirFilter.h"
#include "dsp/filters/CIirFilter.h"
#include "platform/core/HandoverNames.h"
#include "platform/core/HandoverReceiver.h"

#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

namespace {

void printValues(const std::vector<double>& values)
{
    for (double v : values)
        std::printf("%.17g ", v);
}

void load(const QString& path)
{
    std::string error;
    const std::unique_ptr<dsp::CBasicFilter> filter =
        dsp::CBasicFilter::LoadFile(QFile::encodeName(path).toStdString(), error);
    if (!filter) {
        std::printf("REFUSED %s %s\n", error.c_str(), path.toUtf8().constData());
    } else if (auto* fir = dynamic_cast<const dsp::CFirFilter*>(filter.get())) {
        std::printf("LOADED FIR %s\n", path.toUtf8().constData());
        printValues(fir->coefficients());
        std::printf("\n");
    } else if (auto* iir = dynamic_cast<const dsp::CIirFilter*>(filter.get())) {
        std::printf("LOADED IIR %s\n", path.toUtf8().constData());
        printValues(iir->numerators());
        printValues(iir->denominators());
        std::printf("\n");
    }
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int at = args.indexOf(QStringLiteral("--listen-after"));
    const int listenAfterMs = at >= 0 && at + 1 < args.size() ? args[at + 1].toInt() : 0;

    platform::HandoverReceiver receiver(platform::HandoverNames::suffixFromArguments(args));
    QObject::connect(&receiver, &platform::HandoverReceiver::pathReceived, &load);
    const bool owned = receiver.open();
    std::printf("READY %s\n", owned ? "open"
                              : receiver.state() == platform::HandoverReceiver::State::OwnedElsewhere
                                  ? "busy"
                                  : "failed");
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
                app.quit();
                return;
            }
        }
    });
    return app.exec();
}
