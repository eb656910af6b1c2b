/*
 * Writes the whole text to the path through QSaveFile, which replaces the target only on commit; a
 * failed open, a short write or a failed commit returns false with a message for the user.
 */
#include "instrument/scope/CsvFile.h"

#include <QDir>
#include <QSaveFile>

namespace scope {

bool CsvFile::write(const QString& path, const std::string& text, QString& error)
{
    QSaveFile file(path);
    const qint64 size = qint64(text.size());
    if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), size) != size || !file.commit()) {
        error = QStringLiteral("无法写入文件 %1：%2").arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    return true;
}

} // namespace scope
