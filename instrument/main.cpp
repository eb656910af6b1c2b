// The instrument KA1: oscilloscope, spectrum analyzer and function generator.
//
//   KA1 [FILE]                                   the main window; FILE goes to the ordinary open handling
//   KA1 measure ...                              measurement from the command line, no window
//   KA1 generate ...                             the function generator from the command line, no window
//   KA1 --screenshot PNG [--screenshot-delay MS] [--screenshot-tab generator|scope]
//   KA1 --usb-port PATH                          the USB module on this port (a pseudo-terminal, say)
//
// A first argument that is a mode word ("measure", "generate") selects that mode; a file of that name is
// opened as ./measure or ./generate.

#include "instrument/generator/GenerateCommandLine.h"
#include "instrument/scope/MeasureCommandLine.h"
#include "instrument/shell/CMainFrame.h"

#include "platform/core/AppSettings.h"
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

} // namespace

int main(int argc, char* argv[])
{
    if (argc > 1 && QString::fromLocal8Bit(argv[1]) == QLatin1String("measure"))
        return runMeasureMode(argc, argv);
    if (generator::GenerateCommandLine::handles(argc, argv))
        return generator::GenerateCommandLine::run(argc, argv);

    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QString::fromLatin1(platform::AppSettings::kMaker));
    QCoreApplication::setApplicationName(QStringLiteral("KA1"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KA1_VERSION));
    platform::UiLanguage::installChinese(app);

    platform::ScreenshotOption screenshot;
    screenshot.addValueOption(kTabOption);
    // The USB module's port named directly (the oscilloscope's USB source reads it).
    screenshot.addValueOption(QStringLiteral("--usb-port"));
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
    const QStringList files = screenshot.remainingArguments().mid(1);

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
