#include "platform/core/ScreenshotOption.h"

#include "platform/core/CommandLine.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QImageWriter>
#include <QMenu>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace platform {

namespace {

const QString kFileOption = QStringLiteral("--screenshot");
const QString kDelayOption = QStringLiteral("--screenshot-delay");

// Longest accepted delay: one minute.
constexpr int kMaxDelayMs = 60000;
// How often a picture is put off because a modal box opened again right after being closed.
constexpr int kMaxAttempts = 20;

} // namespace

ScreenshotOption::ScreenshotOption(QObject* parent) : QObject(parent) {}

ScreenshotOption::~ScreenshotOption() = default;

void ScreenshotOption::declare(CommandLine& line)
{
    line.addOption(kFileOption, QStringLiteral("FILE.png"),
                   QStringLiteral("start, write a picture of the main window to FILE.png and exit"));
    line.addOption(kDelayOption, QStringLiteral("MS"),
                   QStringLiteral("wait MS milliseconds before the picture (0 to %1)").arg(kMaxDelayMs));
}

bool ScreenshotOption::take(CommandLine& line)
{
    m_file.clear();
    m_delayMs = 0;
    return line.text(kFileOption, m_file) && line.integer(kDelayOption, 0, kMaxDelayMs, m_delayMs);
}

void ScreenshotOption::start(QWidget* window)
{
    if (!isRequested())
        return;
    if (window)
        m_window = window;
    m_attempts = 0;
    // A zero-length timer fires once the event loop runs, that is after start-up; the delay comes on top.
    QTimer::singleShot(m_delayMs, this, &ScreenshotOption::takeShot);
}

void ScreenshotOption::setWindow(QWidget* window)
{
    m_window = window;
}

int ScreenshotOption::closeModalWindows()
{
    int closed = 0;
    if (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
        ++closed;
    }
    // A closed modal dialog may uncover another one: go round until none is left (bounded).
    for (int round = 0; round < 16; ++round) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) {
            const auto tops = QApplication::topLevelWidgets();
            for (QWidget* w : tops) {
                if (w->isVisible() && w->isModal()) {
                    modal = w;
                    break;
                }
            }
        }
        if (!modal)
            break;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        if (modal->isVisible())
            modal->hide();
        ++closed;
    }
    return closed;
}

void ScreenshotOption::takeShot()
{
    // Closing a modal box returns control to the code that opened it, which may open the next one;
    // so take the picture only on a turn of the event loop that finds none open.
    if (closeModalWindows() > 0 && ++m_attempts < kMaxAttempts) {
        QTimer::singleShot(50, this, &ScreenshotOption::takeShot);
        return;
    }
    QWidget* window = m_window;
    if (!window) {
        const auto tops = QApplication::topLevelWidgets();
        for (QWidget* w : tops) {
            if (w->isVisible() && w->isWindow() && !qobject_cast<QMenu*>(w)) {
                window = w;
                break;
            }
        }
    }
    if ((!window || !window->isVisible()) && ++m_attempts < kMaxAttempts) {
        // Start-up is not over yet (a box it opened was just closed): look again shortly.
        QTimer::singleShot(50, this, &ScreenshotOption::takeShot);
        return;
    }
    if (m_beforeGrab)
        m_beforeGrab();
    QString error;
    if (!window) {
        std::fprintf(stderr, "screenshot: no main window to take a picture of\n");
        finish(1);
        return;
    }
    if (!grabToFile(window, m_file, &error)) {
        std::fprintf(stderr, "screenshot: %s\n", qPrintable(error));
        finish(1);
        return;
    }
    finish(0);
}

bool ScreenshotOption::grabToFile(QWidget* widget, const QString& file, QString* error)
{
    // Let pending layouts and paints settle so the picture shows the finished window.
    QApplication::processEvents();
    const QPixmap picture = widget->grab();
    if (picture.isNull()) {
        if (error)
            *error = QStringLiteral("the window gave an empty picture");
        return false;
    }
    QImageWriter writer(file, "png");
    if (!writer.write(picture.toImage())) {
        if (error)
            *error = QStringLiteral("cannot write %1: %2").arg(file, writer.errorString());
        return false;
    }
    return true;
}

void ScreenshotOption::finish(int status)
{
    m_exitStatus = status;
    emit finished(status);
    if (!m_exitWhenDone)
        return;
    // Keep asking the application to quit: if the picture was taken inside a nested event loop before
    // the main one started, the main loop would otherwise never hear of it.
    if (!m_exitTimer) {
        m_exitTimer = new QTimer(this);
        m_exitTimer->setInterval(20);
        connect(m_exitTimer, &QTimer::timeout, this, [this] {
            closeModalWindows();
            QCoreApplication::exit(m_exitStatus);
        });
    }
    m_exitTimer->start();
    QCoreApplication::exit(status);
}

} // namespace platform
