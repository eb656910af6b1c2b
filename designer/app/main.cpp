// Sorvane, the filter designer.
//   Sorvane [FILE.fdd] [--ipc-suffix TEXT] [--screenshot FILE [--screenshot-delay MS]]
//   Sorvane design ... | response ... | export ...    the command-line front end, no window
//   Sorvane --help | --version
// Modes and options are declared in declareCommandLine() below, the one place to add them.
// A filter file given on the command line is opened after start-up; --ipc-suffix is appended to
// the names of the hand-over objects (tests run beside a real instrument with it).
#include "designer/app/CInfoBar.h"
#include "designer/app/CMainFrame.h"
#include "designer/app/DesignCommandLine.h"
#include "platform/core/HandoverNames.h"
#include "platform/core/ProgramOptions.h"
#include "platform/core/ScreenshotOption.h"
#include "platform/core/UiLanguage.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

namespace {

// The command-line front end (design, response, export) runs without a display.
int runDesignMode(int argc, char* argv[])
{
    QCoreApplication core(argc, argv);
    return designer::DesignCommandLine::run(QCoreApplication::arguments());
}

// The modes, options and file argument of the designer.
void declareCommandLine(platform::ProgramOptions& options)
{
    options.addMode(QStringLiteral("design"),
                    QStringLiteral("Sorvane design fir|iir|analog ...    design a filter into a file"),
                    runDesignMode);
    options.addMode(
        QStringLiteral("response"),
        QStringLiteral("Sorvane response ...                 print the responses of a filter file"),
        runDesignMode);
    options.addMode(
        QStringLiteral("export"),
        QStringLiteral("Sorvane export FILE.fdd --format ... -o OUT   write a filter's coefficients"),
        runDesignMode);
    options.addValueOption(QStringLiteral("--ipc-suffix"), QStringLiteral("TEXT"),
                           QStringLiteral("append TEXT to the names of the hand-over objects"));
    options.addValueOption(QStringLiteral("--screenshot"), QStringLiteral("FILE.png"),
                           QStringLiteral("start, write a picture of the main window to FILE.png and exit"));
    options.addValueOption(QStringLiteral("--screenshot-delay"), QStringLiteral("MS"),
                           QStringLiteral("wait MS milliseconds before the picture"));
    options.setFiles(QStringLiteral("FILE.fdd"), QStringLiteral("a filter file to open after start-up"), 1);
}

} // namespace

int main(int argc, char* argv[])
{
    platform::ProgramOptions options(QStringLiteral("Sorvane"), QStringLiteral("1.0"),
                                     QStringLiteral("FIR, IIR and analog filter designer"));
    declareCommandLine(options);
    if (const std::optional<int> status = options.runEarly(argc, argv))
        return *status;

    QApplication app(argc, argv);
    if (const std::optional<int> status = options.check(QCoreApplication::arguments()))
        return *status;
    // Qt's own texts (dialog buttons, file dialogs, the quit question) in Chinese, as in KA1.
    platform::UiLanguage::installChinese(app);
    QApplication::setApplicationName(QStringLiteral("Sorvane"));
    QApplication::setOrganizationName(QStringLiteral("Tavrix"));
    QApplication::setApplicationVersion(QStringLiteral("1.0"));

    platform::ScreenshotOption screenshot;
    QString error;
    if (!screenshot.parse(QApplication::arguments(), &error)) {
        std::fprintf(stderr, "Sorvane: %s\n", error.toLocal8Bit().constData());
        return 1;
    }
    const QStringList args = screenshot.remainingArguments();

    designer::CMainFrame frame(platform::HandoverNames::suffixFromArguments(args));
    if (screenshot.isRequested())
        frame.setConfirmDiscard(false);
    frame.show();
    frame.infoBar()->show();

    // Opened from the event loop, so that a refused file's message box never stands between
    // start-up and a screenshot.
    const QString file = options.files().value(0);
    if (!file.isEmpty())
        QTimer::singleShot(0, &frame, [&frame, file] { frame.openFilterFile(file); });

    // A screenshot shows the pole-zero roots too, once they are found.
    screenshot.setBeforeGrab([&frame] { frame.waitForBackgroundWork(20000); });
    screenshot.start(&frame);
    return QApplication::exec();
}
