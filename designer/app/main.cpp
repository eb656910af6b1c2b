// Sorvane, the filter designer.
//   Sorvane [FILE.fdd] [--ipc-suffix TEXT] [--screenshot FILE [--screenshot-delay MS]]
// A filter file given on the command line is opened after start-up; --ipc-suffix is appended to
// the names of the hand-over objects (tests run beside a real instrument with it).
#include "designer/app/CInfoBar.h"
#include "designer/app/CMainFrame.h"
#include "designer/app/DesignCommandLine.h"
#include "platform/core/HandoverNames.h"
#include "platform/core/ScreenshotOption.h"
#include "platform/core/UiLanguage.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

namespace {

// The first argument that is neither an option nor an option's value.
QString fileArgument(const QStringList& args)
{
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--ipc-suffix")) {
            ++i;
            continue;
        }
        if (!args[i].startsWith(QLatin1String("--")))
            return args[i];
    }
    return {};
}

} // namespace

int main(int argc, char* argv[])
{
    // The command-line front end (design, response) is dispatched here, before any GUI object:
    // it runs without a display.
    {
        QStringList args;
        for (int i = 0; i < argc; ++i)
            args << QString::fromLocal8Bit(argv[i]);
        if (designer::DesignCommandLine::handles(args)) {
            QCoreApplication core(argc, argv);
            return designer::DesignCommandLine::run(QCoreApplication::arguments());
        }
    }

    QApplication app(argc, argv);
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
    const QString file = fileArgument(args);
    if (!file.isEmpty())
        QTimer::singleShot(0, &frame, [&frame, file] { frame.openFilterFile(file); });

    // A screenshot shows the pole-zero roots too, once they are found.
    screenshot.setBeforeGrab([&frame] { frame.waitForBackgroundWork(20000); });
    screenshot.start(&frame);
    return QApplication::exec();
}
