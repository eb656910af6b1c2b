// The instrument KA1: oscilloscope, spectrum analyzer and function generator.
//
//   KA1 [FILE]                                   the main window; FILE goes to the ordinary open handling
//   KA1 measure ...                              measurement from the command line, no window
//   KA1 generate ...                             the function generator from the command line, no window
//   KA1 --screenshot PNG [--screenshot-delay MS] [--screenshot-tab generator|scope]
//   KA1 --usb-port PATH                          the USB module on this port (a pseudo-terminal, say)
//   KA1 ... --ipc-suffix TEXT                    hand-over names of their own (tests)
//   KA1 --help | --version
//
// A first argument that is a mode word ("measure", "generate") selects that mode; a file of that name is
// opened as ./measure or ./generate. Modes and options are declared in declareCommandLine() below, the one
// place to add them.

#include "instrument/generator/GenerateCommandLine.h"
#include "instrument/scope/MeasureCommandLine.h"
#include "instrument/shell/CMainFrame.h"

#include "platform/audio/AudioProcessExit.h"
#include "platform/core/AppSettings.h"
#include "platform/core/ProgramOptions.h"
#include "platform/core/ScreenshotOption.h"
#include "platform/core/UiLanguage.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

namespace {

const QString kTabOption = QStringLiteral("--screenshot-tab");

// Modes of the command line, dispatched before any window exists.
int runMeasureMode(int argc, char* argv[])
{
    return scope::MeasureCommandLine::run(argc, argv);
}

int runGenerateMode(int argc, char* argv[])
{
    return generator::GenerateCommandLine::run(argc, argv);
}

// The modes, options and file arguments of the instrument.
void declareCommandLine(platform::ProgramOptions& options)
{
    options.addMode(
        QStringLiteral("measure"),
        QStringLiteral("KA1 measure [OPTIONS]    measure without a window (see KA1 measure --help)"),
        runMeasureMode);
    options.addMode(
        QStringLiteral("generate"),
        QStringLiteral(
            "KA1 generate [OPTIONS]   play the generator without a window (see KA1 generate --help)"),
        runGenerateMode);
    options.addValueOption(QStringLiteral("--screenshot"), QStringLiteral("FILE.png"),
                           QStringLiteral("start, write a picture of the main window to FILE.png and exit"));
    options.addValueOption(QStringLiteral("--screenshot-delay"), QStringLiteral("MS"),
                           QStringLiteral("wait MS milliseconds before the picture"));
    options.addValueOption(kTabOption, QStringLiteral("generator|scope"),
                           QStringLiteral("the tab the picture shows"));
    options.addValueOption(QStringLiteral("--usb-port"), QStringLiteral("PATH"),
                           QStringLiteral("the USB module on this port (a pseudo-terminal, say)"));
    options.addValueOption(QStringLiteral("--ipc-suffix"), QStringLiteral("TEXT"),
                           QStringLiteral("hand-over names of their own, to run beside another instrument"));
    options.setFiles(QStringLiteral("FILE"), QStringLiteral("a file to open after start-up"), 1);
}

// The program itself; every object of it is gone when this returns.
int runProgram(int argc, char* argv[])
{
    platform::ProgramOptions options(
        QStringLiteral("KA1"), QStringLiteral(KA1_VERSION),
        QStringLiteral("oscilloscope, spectrum analyzer and function generator"));
    declareCommandLine(options);
    if (const std::optional<int> status = options.runEarly(argc, argv))
        return *status;

    QApplication app(argc, argv);
    if (const std::optional<int> status = options.check(QCoreApplication::arguments()))
        return *status;
    QCoreApplication::setOrganizationName(QString::fromLatin1(platform::AppSettings::kMaker));
    QCoreApplication::setApplicationName(QStringLiteral("KA1"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KA1_VERSION));
    platform::UiLanguage::installChinese(app);

    platform::ScreenshotOption screenshot;
    screenshot.addValueOption(kTabOption);
    // The USB module's port named directly (the oscilloscope's USB source reads it).
    screenshot.addValueOption(QStringLiteral("--usb-port"));
    screenshot.addValueOption(QStringLiteral("--ipc-suffix")); // read by the analysis pane
    QString error;
    if (!screenshot.parse(QCoreApplication::arguments(), &error)) {
        std::fprintf(stderr, "KA1: %s\n", qPrintable(error));
        return 2;
    }
    const QString tab = screenshot.value(kTabOption);
    if (!tab.isEmpty() && tab != QLatin1String("generator") && tab != QLatin1String("scope")) {
        std::fprintf(stderr, "KA1: --screenshot-tab takes generator or scope, not \"%s\"\n", qPrintable(tab));
        return 2;
    }
    const QStringList files = options.files();

    // Armed before the window exists, so that a box opened during start-up cannot hold the picture up.
    screenshot.start(nullptr);
    platform::AppSettings settings;
    shell::CMainFrame frame(settings);
    screenshot.setWindow(&frame);
    frame.openInitialDocuments();
    frame.show();
    if (!tab.isEmpty()) {
        frame.activateDocument(tab == QLatin1String("generator") ? shell::ShellDocument::Kind::Generator
                                                                 : shell::ShellDocument::Kind::Scope);
    }
    if (!files.isEmpty()) {
        const QString file = files.first();
        QTimer::singleShot(0, &frame, [&frame, file] { frame.openDocumentFile(file); });
    }
    return app.exec();
}

} // namespace

int main(int argc, char* argv[])
{
    platform::AudioProcessExit::end(runProgram(argc, argv));
}
