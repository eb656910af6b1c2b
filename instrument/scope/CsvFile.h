#pragma once

#include <QString>

#include <string>

namespace scope {

// Writes the CSV tables of the data export. The text goes to a file beside the target that is
// renamed over it only when complete, so a full disk or a refused folder leaves the old file, or
// none, never a part of a table.
class CsvFile
{
public:
    // False with the message for the user in `error` ("无法写入文件 …：reason").
    static bool write(const QString& path, const std::string& text, QString& error);
};

} // namespace scope
