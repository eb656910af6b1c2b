#include "instrument/shell/DesignerLauncher.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cerrno>
#include <unistd.h>

namespace shell {

DesignerLauncher::DesignerLauncher(const QString& folder, const QString& ipcSuffix)
    : m_folder(folder), m_ipcSuffix(ipcSuffix)
{
}

QString DesignerLauncher::programPath() const
{
    const QString folder = m_folder.isEmpty() ? QCoreApplication::applicationDirPath() : m_folder;
    return QDir(folder).filePath(QString::fromLatin1(kProgramName));
}

int DesignerLauncher::start() const
{
    const QString program = programPath();
    const QByteArray native = QFile::encodeName(program);
    // Ask the system first so that a missing or forbidden program gives its own error number.
    if (::access(native.constData(), X_OK) != 0)
        return errno != 0 ? errno : ENOENT;
    if (QFileInfo(program).isDir())
        return EACCES;
    QProcess process;
    process.setProgram(program);
    // One argument with '=', so that a suffix beginning with '-' cannot read as an option.
    QStringList arguments;
    if (!m_ipcSuffix.isEmpty())
        arguments << QStringLiteral("--ipc-suffix=") + m_ipcSuffix;
    process.setArguments(arguments);
    process.setWorkingDirectory(QDir::currentPath());
    process.setStandardInputFile(QProcess::nullDevice());
    qint64 pid = 0;
    if (!process.startDetached(&pid))
        return ENOEXEC; // present and executable, yet the system could not run it
    return 0;
}

} // namespace shell
