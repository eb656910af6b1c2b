// The instrument KA1: oscilloscope, spectrum analyzer and function generator.
//
//   KA1 [FILE]                                   the main window; FILE goes to the ordinary open handling
//   KA1 measure ...                              measurement from the command line, no window
//   KA1 generate ...                             the function generator from the command line, no window
//   KA1 --screenshot PNG [--screenshot-delay MS] [--screenshot-tab generator|scope]
//   KA1 --usb-port PATH                          the USB module on this port (a pseudo-terminal, say)
//   KA1 ... --ipc-suffix TEXT                    hand-over names of their own (tests)
//   KA1 --help | --version                       (also after a mode word)
//
// A first argument that is a mode word ("measure", "generate") selects that mode; a file of that name is
// opened as ./measure or ./generate. Modes and options are declared in declareCommandLine() below and
// the modes' declare(), and parsed once here, before any window system exists: a wrong command line
// ends with one line on standard error and exit status 2 even where no display is.

#include "instrument/generator/GenerateCommandLine.h"
#include "instrument/scope/MeasureCommandLine.h"
#include "instrument/shell/CMainFrame.h"

#include "platform/audio/AudioProcessExit.h"
#include "platform/core/AppSettings.h"
#include "platform/core/ProgramOptions.h"
#include "platform/core/ScreenshotOption.h"
#include "platform/core/TerminationSignals.h"
#include "platform/core/UiLanguage.h"

#include <QApplication>
#include <QTimer>

namespace {

const QString kTabOption = QStringLiteral("--screenshot-tab");
const QString kUsbPortOption = QStringLiteral("--usb-port");
const QString kIpcSuffixOption = QStringLiteral("--ipc-suffix");
const QStringList kTabs = {QStringLiteral("generator"), QStringLiteral("scope")};

// The modes, options and file argument of the instrument.
void declareCommandLine(platform::ProgramOptions& options)
{
    scope::MeasureCommandLine::declare(options.addMode(QStringLiteral("measure"),
                                                       QStringLiteral("measure without a window"),
                                                       &scope::MeasureCommandLine::run));
    generator::GenerateCommandLine::declare(
        options.addMode(QStringLiteral("generate"), QStringLiteral("play the generator without a window"),
                        &generator::GenerateCommandLine::run));
    platform::CommandLine& window = options.program();
    platform::ScreenshotOption::declare(window);
    window.addOption(kTabOption, kTabs.join(QLatin1Char('|')), QStringLiteral("the tab the picture shows"));
    window.addOption(kUsbPortOption, QStringLiteral("PATH"),
                     QStringLiteral("the USB module on this port (a pseudo-terminal, say)"));
    window.addOption(kIpcSuffixOption, QStringLiteral("TEXT"),
                     QStringLiteral("hand-over names of their own, to run beside another instrument"));
    window.setArguments(QStringLiteral("FILE"), QStringLiteral("a file to open after start-up"), 0, 1);
    options.acceptToolkitOptions();
}

// The program itself; every object of it is gone when this returns.
int runProgram(int argc, char* argv[])
{
    platform::ProgramOptions options(
        QStringLiteral("KA1"), QStringLiteral(PROJECT_VERSION),
        QStringLiteral("oscilloscope, spectrum analyzer and function generator"));
    declareCommandLine(options);
    if (const std::optional<int> status = options.run(argc, argv))
        return *status;

    // The window's values, each read once here and handed to what uses it.
    platform::CommandLine& line = options.program();
    platform::ScreenshotOption screenshot;
    int tab = -1;
    shell::ViewFactory::Settings viewSettings;
    if (!screenshot.take(line) || !line.choice(kTabOption, kTabs, tab) ||
        !line.text(kUsbPortOption, viewSettings.usbPort) ||
        !line.text(kIpcSuffixOption, viewSettings.ipcSuffix))
        return platform::ProgramOptions::refused(line);
    const QString file = line.arguments().value(0);
    if (const std::optional<int> status = options.checkDisplay())
        return *status;

    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QString::fromLatin1(platform::AppSettings::kMaker));
    QCoreApplication::setApplicationName(QStringLiteral("KA1"));
    QCoreApplication::setApplicationVersion(options.version());
    platform::UiLanguage::installChinese(app);

    // Armed before the window exists, so that a box opened during start-up cannot hold the picture up.
    screenshot.start(nullptr);
    platform::AppSettings settings;
    shell::CMainFrame frame(settings);
    frame.setViewSettings(viewSettings);
    screenshot.setWindow(&frame);
    frame.openInitialDocuments();
    frame.show();
    // Asked to end by a signal, the program closes as its window does (recordings are finished).
    platform::TerminationSignals termination;
    termination.closeWindowsOnSignal(&frame);
    if (tab >= 0)
        frame.activateDocument(tab == 0 ? shell::ShellDocument::Kind::Generator
                                        : shell::ShellDocument::Kind::Scope);
    if (!file.isEmpty())
        QTimer::singleShot(0, &frame, [&frame, file] { frame.openDocumentFile(file); });
    return app.exec();
}

} // namespace

int main(int argc, char* argv[])
{
    platform::AudioProcessExit::end(runProgram(argc, argv));
}
