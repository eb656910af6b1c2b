#pragma once

#include "instrument/recording/engine/Cbasicfile.h"

#include <memory>
#include <string>

namespace recording {

// The three recording formats and the extensions that choose them ("wav", "txt", "hex", in any
// letter case).
class RecordKind
{
public:
    enum Kind { Wave = 0, Text = 1, Hex = 2, Unknown = -1 };

    // The kind the extension of path's file name selects, Unknown for any other.
    static Kind fromPath(const std::string& path);
    // "wav", "txt" or "hex".
    static const char* extension(Kind kind);
    // A new writer or reader of the kind (null for Unknown).
    static std::unique_ptr<Cbasicfile> make(Kind kind);
};

} // namespace recording
