/*
 * Wraps a per-user QSettings store named after the maker and the program, with typed getters that
 * check what was stored. Numbers and booleans are written as text in the C locale and read back
 * through the same locale with inclusive range checks. A hand-edited or corrupt value yields
 * nullopt rather than a wrong value. The recent-files list is cleaned on every read and written
 * back whole on every change.
 */
#include "platform/core/AppSettings.h"

#include <QCoreApplication>
#include <QLocale>

#include <cmath>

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
    // setPath affects only QSettings objects created afterwards; the one this object already holds
    // keeps its location.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
}

int AppSettings::applicationLook() const
{
    bool ok = false;
    const int look = m_settings->value(QString::fromLatin1(kLookKey), kDefaultLook).toInt(&ok);
    // A stored value that does not convert to an int gives the default look rather than 0.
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
        // Example: a stored list "a", "", "a", "b" reads as "a", "b"; reading stops at
        // kRecentFileCount entries.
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
    // Removing the path first moves an entry that is already there to the front instead of listing
    // it twice.
    files.removeAll(path);
    files.prepend(path);
    while (files.size() > kRecentFileCount)
        files.removeLast();
    m_settings->setValue(QString::fromLatin1(kRecentFilesKey), files);
}

void AppSettings::removeRecentFile(const QString& path)
{
    QStringList files = recentFiles();
    // The list is written back only when something was removed.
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

namespace {

// The stored text of a single value: a list (a hand-edited "1, 2") or a value of another kind has
// none.
std::optional<QString> storedText(const QVariant& value)
{
    if (!value.isValid() || value.typeId() == QMetaType::QStringList)
        return std::nullopt;
    if (!value.canConvert<QString>())
        return std::nullopt;
    return value.toString().trimmed();
}

// Numbers as a machine writes them: the C locale, no separators between thousands either way.
QLocale numberLocale()
{
    QLocale c = QLocale::c();
    // RejectGroupSeparator makes "1,000" fail instead of reading it as 1000.
    c.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return c;
}

} // namespace

std::optional<int> AppSettings::intValue(const QString& key, int lowest, int highest) const
{
    const std::optional<QString> text = storedText(m_settings->value(key));
    if (!text)
        return std::nullopt;
    bool ok = false;
    const int number = numberLocale().toInt(*text, &ok);
    // Both bounds are inclusive; text that is not a whole number, or is out of range, gives
    // nullopt.
    if (!ok || number < lowest || number > highest)
        return std::nullopt;
    return number;
}

std::optional<double> AppSettings::doubleValue(const QString& key, double lowest, double highest) const
{
    const std::optional<QString> text = storedText(m_settings->value(key));
    if (!text)
        return std::nullopt;
    bool ok = false;
    const double number = numberLocale().toDouble(*text, &ok);
    if (!ok || !std::isfinite(number) || number < lowest || number > highest)
        return std::nullopt;
    return number;
}

std::optional<bool> AppSettings::boolValue(const QString& key) const
{
    const std::optional<QString> text = storedText(m_settings->value(key));
    if (!text)
        return std::nullopt;
    // Compared exactly after trimming: "True" or "yes" give nullopt.
    if (*text == QLatin1String("true") || *text == QLatin1String("1"))
        return true;
    if (*text == QLatin1String("false") || *text == QLatin1String("0"))
        return false;
    return std::nullopt;
}

void AppSettings::setInt(const QString& key, int value)
{
    m_settings->setValue(key, numberLocale().toString(value));
}

void AppSettings::setDouble(const QString& key, double value)
{
    // FloatingPointShortest writes the fewest digits that read back as the same double, for
    // example "0.1".
    m_settings->setValue(key, numberLocale().toString(value, 'g', QLocale::FloatingPointShortest));
}

void AppSettings::setBool(const QString& key, bool value)
{
    m_settings->setValue(key, value ? QStringLiteral("true") : QStringLiteral("false"));
}

void AppSettings::remove(const QString& key)
{
    m_settings->remove(key);
}

bool AppSettings::sync()
{
    m_settings->sync();
    // Returns false when the store could not be written or read back, as reported by
    // QSettings::status.
    return m_settings->status() == QSettings::NoError;
}

} // namespace platform
