#pragma once

#include <QString>

namespace shell {

// Starts the designer program "Sorvane" from the instrument's own folder (whatever the current
// directory is), detached, with the instrument's working directory. Its only argument is the
// instrument's own hand-over suffix when it has one, so that the designer hands its filters to this
// instrument and not to another one running beside it. The instrument does not wait for it and keeps
// nothing of it.
class DesignerLauncher
{
public:
    static constexpr const char* kProgramName = "Sorvane";

    // folder: where to look for the program; empty means the instrument's own folder. A different
    // folder is a test hook (a stand-in program), not a user setting.
    // ipcSuffix: the instrument's --ipc-suffix (empty: none).
    explicit DesignerLauncher(const QString& folder = QString(), const QString& ipcSuffix = QString());

    QString programPath() const;

    // Returns 0 when the program was started, otherwise the system's error number (ENOENT, EACCES...).
    int start() const;

private:
    QString m_folder;
    QString m_ipcSuffix;
};

} // namespace shell
