// Sorvane, the filter designer.
//   Sorvane [FILE.fdd] [--ipc-suffix TEXT] [--screenshot FILE [--screenshot-delay MS]]
//   Sorvane design ... | response ... | export ...    the command-line front end, no window
//   Sorvane --help | --version                         (also after a mode word)
// Modes and options are declared in declareCommandLine() below and DesignCommandLine's declare
// functions, and parsed once here, before any window system exists. A filter file given on the
// command line is opened after start-up; --ipc-suffix is appended to the names of the hand-over
// objects (tests run beside a real instrument with it).
#include "designer/app/CInfoBar.h"
#include "designer/app/CMainFrame.h"
#include "designer/app/DesignCommandLine.h"
#include "platform/core/ProgramOptions.h"
#include "platform/core/ScreenshotOption.h"
#include "platform/core/TerminationSignals.h"
#include "platform/core/UiLanguage.h"

#include <QApplication>
#include <QTimer>

namespace {

const QString kIpcSuffixOption = QStringLiteral("--ipc-suffix");

// The modes, options and file argument of the designer.
void declareCommandLine(platform::ProgramOptions& options)
{
    designer::DesignCommandLine::declareDesign(options.addMode(
        QStringLiteral("design"), QStringLiteral("design a filter into a file (fir|iir|analog)"),
        &designer::DesignCommandLine::runDesign));
    designer::DesignCommandLine::declareResponse(
        options.addMode(QStringLiteral("response"), QStringLiteral("print the responses of a filter file"),
                        &designer::DesignCommandLine::runResponse));
    designer::DesignCommandLine::declareExport(
        options.addMode(QStringLiteral("export"), QStringLiteral("write a filter's coefficients"),
                        &designer::DesignCommandLine::runExport));
    platform::CommandLine& window = options.program();
    window.addOption(kIpcSuffixOption, QStringLiteral("TEXT"),
                     QStringLiteral("append TEXT to the names of the hand-over objects"));
    platform::ScreenshotOption::declare(window);
    window.setArguments(QStringLiteral("FILE.fdd"), QStringLiteral("a filter file to open after start-up"), 0,
                        1);
    options.acceptToolkitOptions();
}

} // namespace

int main(int argc, char* argv[])
{
    platform::ProgramOptions options(QStringLiteral("Sorvane"), QStringLiteral(PROJECT_VERSION),
                                     QStringLiteral("FIR, IIR and analog filter designer"));
    declareCommandLine(options);
    if (const std::optional<int> status = options.run(argc, argv))
        return *status;

    // The window's values, each read once here and handed to what uses it.
    platform::CommandLine& line = options.program();
    platform::ScreenshotOption screenshot;
    QString suffix;
    if (!screenshot.take(line) || !line.text(kIpcSuffixOption, suffix))
        return platform::ProgramOptions::refused(line);
    const QString file = line.arguments().value(0);
    if (const std::optional<int> status = options.checkDisplay())
        return *status;

    QApplication app(argc, argv);
    // Qt's own texts (dialog buttons, file dialogs, the quit question) in Chinese, as in KA1.
    platform::UiLanguage::installChinese(app);
    QApplication::setApplicationName(QStringLiteral("Sorvane"));
    QApplication::setOrganizationName(QStringLiteral("Tavrix"));
    QApplication::setApplicationVersion(options.version());

    designer::CMainFrame frame(suffix);
    if (screenshot.isRequested())
        frame.setConfirmDiscard(false);
    frame.show();
    frame.infoBar()->show();
    // Asked to end by a signal, the designer closes as its window does: unsaved work is asked about.
    platform::TerminationSignals termination;
    termination.closeWindowsOnSignal(&frame);

    // Opened from the event loop, so that a refused file's message box never stands between
    // start-up and a screenshot.
    if (!file.isEmpty())
        QTimer::singleShot(0, &frame, [&frame, file] { frame.openFilterFile(file); });

    // A screenshot shows the pole-zero roots too, once they are found.
    screenshot.setBeforeGrab([&frame] { frame.waitForBackgroundWork(20000); });
    screenshot.start(&frame);
    return QApplication::exec();
}
