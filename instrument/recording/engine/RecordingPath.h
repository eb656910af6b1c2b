#pragma once

#include "instrument/recording/engine/RecordKind.h"

#include <string>

namespace recording {

// What a path names as a recording to read, and the file its reader opens. A WAV file, or any file
// of a text or hex recording, names itself; so does the recording's folder, and its property file
// ("rec数据属性.txt"), whose kind follows the data files beside it ("recKA1.hex": hex, else text).
// A folder is read through its property file (the one named after the folder first), or through its
// KA1 data file when it has none. Paths are UTF-8.
class RecordingPath
{
public:
    struct Resolved {
        RecordKind::Kind kind = RecordKind::Unknown;
        std::string file; // what the reader opens (the path itself when it names a file)
    };

    static Resolved resolve(const std::string& path);
    // The property file's name ends with RecordFolder::kPropertySuffix.
    static bool isPropertyFile(const std::string& path);
};

} // namespace recording
