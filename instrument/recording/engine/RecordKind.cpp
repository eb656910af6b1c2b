/*
 * Maps a path's extension to one of three recording kinds, a kind back to its extension, and a
 * kind to a new file object of the matching class. Unknown yields an empty extension and a null
 * pointer.
 */
#include "instrument/recording/engine/RecordKind.h"

#include "instrument/recording/engine/CTxtFile.h"
#include "instrument/recording/engine/CWaveFile.h"
#include "instrument/recording/engine/Chexfile.h"

#include <cctype>

namespace recording {

RecordKind::Kind RecordKind::fromPath(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a folder name, so "/a.b/rec" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return Unknown;
    std::string ext = path.substr(dot + 1);
    // Lower-casing lets "REC.WAV" select Wave.
    for (char& c : ext)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    if (ext == "wav")
        return Wave;
    if (ext == "txt")
        return Text;
    if (ext == "hex")
        return Hex;
    return Unknown;
}

const char* RecordKind::extension(Kind kind)
{
    switch (kind) {
    case Wave:
        return "wav";
    case Text:
        return "txt";
    case Hex:
        return "hex";
    case Unknown:
        break;
    }
    return "";
}

std::unique_ptr<Cbasicfile> RecordKind::make(Kind kind)
{
    switch (kind) {
    case Wave:
        return std::make_unique<CWaveFile>();
    case Text:
        return std::make_unique<CTxtFile>();
    case Hex:
        return std::make_unique<Chexfile>();
    case Unknown:
        break;
    }
    return nullptr;
}

} // namespace recording
