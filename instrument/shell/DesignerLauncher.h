#pragma once

#include <QString>

namespace shell {

// Starts the designer program "Sorvane" from the instrument's own folder (whatever the current
// directory is), detached, with no arguments and the instrument's working directory. The instrument
// does not wait for it and keeps nothing of it.
class DesignerLauncher
{
public:
    static constexpr const char* kProgramName = "Sorvane";

    // folder: where to look for the program; empty means the instrument's own folder. A different
    // folder is a test hook (a stand-in program), not a user setting.
    explicit DesignerLauncher(const QString& folder = QString());

    QString programPath() const;

    // Returns 0 when the program was started, otherwise the system's error number (ENOENT, EACCES...).
    int start() const;

private:
    QString m_folder;
};

} // namespace shell
