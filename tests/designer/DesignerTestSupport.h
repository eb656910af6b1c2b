#pragma once

// Helpers of the designer's Qt tests: driving modal dialogs and message boxes from a timer, as a
// user would answer them, and a private settings folder.

#include "platform/core/AppSettings.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace designer_test {

// Runs `action` on the next modal widget of type T (polling every 10 ms, up to timeoutMs).
template <typename T> void whenModal(std::function<void(T*)> action, int timeoutMs = 10000)
{
    auto* timer = new QTimer;
    auto elapsed = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, action, elapsed, timeoutMs] {
        *elapsed += 10;
        if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            action(w);
        } else if (*elapsed > timeoutMs) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(10);
}

// Accepts a file dialog as if the user had typed `path` (when not empty) and pressed the button;
// a dialog that stays open is cancelled, so that a test never hangs on it. False then.
inline bool acceptFileDialog(QFileDialog* dlg, const QString& path = QString())
{
    if (!path.isEmpty()) {
        if (auto* name = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            name->setText(path);
    }
    static_cast<QDialog*>(dlg)->accept();
    if (dlg->isVisible()) {
        static_cast<QDialog*>(dlg)->reject();
        return false;
    }
    return true;
}

// Answers every message box that appears while it lives: records its text and presses `answer`
// (or the default button, or the first button).
class MessageCatcher
{
public:
    explicit MessageCatcher(QMessageBox::StandardButton answer = QMessageBox::NoButton)
        : m_timer(std::make_unique<QTimer>())
    {
        QObject::connect(m_timer.get(), &QTimer::timeout, [this, answer] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || box == m_last)
                return;
            m_last = box;
            m_texts.append(box->text());
            QAbstractButton* button = answer != QMessageBox::NoButton ? box->button(answer) : nullptr;
            if (!button)
                button = box->defaultButton();
            if (!button && !box->buttons().isEmpty())
                button = box->buttons().first();
            if (button)
                QMetaObject::invokeMethod(button, "click", Qt::QueuedConnection);
        });
        m_timer->start(10);
    }
    const QStringList& texts() const { return m_texts; }

private:
    std::unique_ptr<QTimer> m_timer;
    QPointer<QMessageBox> m_last;
    QStringList m_texts;
};

// Settings of every test program in a temporary folder.
inline QTemporaryDir& settingsFolder()
{
    static QTemporaryDir dir;
    return dir;
}

inline void useTemporarySettings()
{
    platform::AppSettings::setStorageFolder(settingsFolder().path());
}

// Where tests write the pictures a developer looks at: $KA1_PICTURE_DIR, else the temp folder.
inline QString pictureFolder()
{
    const QByteArray env = qgetenv("KA1_PICTURE_DIR");
    return env.isEmpty() ? QDir::tempPath() : QString::fromLocal8Bit(env);
}

} // namespace designer_test
