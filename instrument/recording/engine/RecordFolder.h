#pragma once

#include <string>

namespace recording {

// Names of the files of a text or hex recording. A recording chosen as "/dir/rec.txt" lives in the
// folder "/dir/rec" (the chosen path without its file name's extension; dots in folder names stay)
// and consists of "rec数据属性.txt", "recKA1.txt" and, for two channels, "recCH2.txt" (".hex" for
// hex recordings). Paths are UTF-8.
class RecordFolder
{
public:
    static constexpr const char* kPropertySuffix = "数据属性.txt";

    // The folder a new recording at chosenPath is written into.
    static std::string folderFor(const std::string& chosenPath);
    // The last component of a path (the folder's own name, the prefix of the files inside).
    static std::string baseName(const std::string& path);
    // The folder holding path (up to its last "/"; "." when there is none).
    static std::string parentOf(const std::string& path);
    // Reading: the file in the folder of chosenPath whose name contains suffix. A file named after
    // the chosen file's own prefix is preferred, then the first by name; empty when there is none.
    static std::string findFile(const std::string& chosenPath, const std::string& suffix);
};

} // namespace recording
