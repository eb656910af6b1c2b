#include "platform/core/AppSettings.h"

#include <QCoreApplication>

namespace platform {

AppSettings::AppSettings(const QString& program)
    : m_program(program.isEmpty() ? QCoreApplication::applicationName() : program),
      m_settings(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                             QString::fromLatin1(kMaker), m_program))
{
}

AppSettings::~AppSettings() = default;

void AppSettings::setStorageFolder(const QString& folder)
{
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
}

int AppSettings::applicationLook() const
{
    bool ok = false;
    const int look = m_settings->value(QString::fromLatin1(kLookKey), kDefaultLook).toInt(&ok);
    return ok ? look : kDefaultLook;
}

void AppSettings::setApplicationLook(int look)
{
    m_settings->setValue(QString::fromLatin1(kLookKey), look);
}

QStringList AppSettings::recentFiles() const
{
    QStringList files;
    const QStringList stored = m_settings->value(QString::fromLatin1(kRecentFilesKey)).toStringList();
    for (const QString& path : stored) {
        if (!path.isEmpty() && !files.contains(path))
            files.append(path);
        if (files.size() == kRecentFileCount)
            break;
    }
    return files;
}

void AppSettings::addRecentFile(const QString& path)
{
    if (path.isEmpty())
        return;
    QStringList files = recentFiles();
    files.removeAll(path);
    files.prepend(path);
    while (files.size() > kRecentFileCount)
        files.removeLast();
    m_settings->setValue(QString::fromLatin1(kRecentFilesKey), files);
}

void AppSettings::removeRecentFile(const QString& path)
{
    QStringList files = recentFiles();
    if (files.removeAll(path) > 0)
        m_settings->setValue(QString::fromLatin1(kRecentFilesKey), files);
}

QVariant AppSettings::value(const QString& key, const QVariant& fallback) const
{
    return m_settings->value(key, fallback);
}

void AppSettings::setValue(const QString& key, const QVariant& value)
{
    m_settings->setValue(key, value);
}

void AppSettings::remove(const QString& key)
{
    m_settings->remove(key);
}

bool AppSettings::sync()
{
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}

} // namespace platform
