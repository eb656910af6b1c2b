#pragma once

#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

namespace platform {

// Per-user settings of one program, kept by QSettings under the maker "Tavrix" and the program's
// name ("KA1", "Sorvane"). On Linux they live in ~/.config/Tavrix/<program>.conf (an INI file).
//
// Known values:
//   "ApplicationLook"   integer, the command number of the chosen look (215-218), default 217
//   "RecentFiles"       the recent-file list, most recent first, at most kRecentFileCount paths
// Other values (window layout, shortcuts, what the panes and dialogs keep between runs) go through
// value()/setValue() or the checked numbers below.
class AppSettings
{
public:
    static constexpr const char* kMaker = "Tavrix";
    static constexpr const char* kLookKey = "ApplicationLook";
    static constexpr const char* kRecentFilesKey = "RecentFiles";
    static constexpr int kDefaultLook = 217;
    static constexpr int kRecentFileCount = 4;

    // program: the program's name; empty takes QCoreApplication::applicationName().
    explicit AppSettings(const QString& program = QString());
    ~AppSettings();
    AppSettings(const AppSettings&) = delete;
    AppSettings& operator=(const AppSettings&) = delete;

    // Stores every program's settings below `folder` from now on (for tests: a temporary folder).
    // It changes Qt's process-wide settings path, so call it before any AppSettings is made.
    static void setStorageFolder(const QString& folder);

    QString program() const { return m_program; }

    int applicationLook() const;
    void setApplicationLook(int look);

    // Paths as given (never converted), most recent first, no duplicates, at most four.
    QStringList recentFiles() const;
    // Puts `path` at the front (moving it if it is already in the list) and drops the oldest beyond four.
    void addRecentFile(const QString& path);
    void removeRecentFile(const QString& path);

    QVariant value(const QString& key, const QVariant& fallback = QVariant()) const;
    void setValue(const QString& key, const QVariant& value);
    void remove(const QString& key);

    // Values a user may have edited by hand, read with a check: nothing when the value is missing,
    // is not a decimal number (C locale, optional sign; a double may carry an exponent), is not
    // finite, or lies outside lowest … highest. The caller then keeps its default.
    std::optional<int> intValue(const QString& key, int lowest, int highest) const;
    std::optional<double> doubleValue(const QString& key, double lowest, double highest) const;
    // "true" or "false" (also 1 or 0); nothing for anything else.
    std::optional<bool> boolValue(const QString& key) const;
    // Numbers are written as decimal text of the C locale whatever the user's locale; a double as
    // the shortest text that reads back as the same number.
    void setInt(const QString& key, int value);
    void setDouble(const QString& key, double value);
    void setBool(const QString& key, bool value);

    // Writes pending changes to disk; returns false when the store cannot be written.
    bool sync();

    QSettings& store() { return *m_settings; }

private:
    QString m_program;
    std::unique_ptr<QSettings> m_settings;
};

} // namespace platform
