/*
 * Derives folder, parent and file names from '/'-separated path strings. It also looks up a
 * recording's files in the folder of a chosen path with std::filesystem. An error_code is passed
 * there, so an unreadable folder yields an empty result instead of an exception.
 */
#include "instrument/recording/engine/RecordFolder.h"

#include <filesystem>
#include <system_error>

namespace recording {

std::string RecordFolder::folderFor(const std::string& chosenPath)
{
    const size_t slash = chosenPath.find_last_of('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    // The last dot may lie in a folder name: for "/a.b/rec" it sits before the name and the path
    // is kept whole, while "/dir/rec.txt" gives "/dir/rec".
    const size_t dot = chosenPath.find_last_of('.');
    // A dot that starts the file name (".rec") is part of the name, not an extension.
    if (dot == std::string::npos || dot <= nameStart)
        return chosenPath;
    return chosenPath.substr(0, dot);
}

std::string RecordFolder::baseName(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string RecordFolder::parentOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string RecordFolder::findFile(const std::string& chosenPath, const std::string& suffix)
{
    namespace fs = std::filesystem;
    const std::string folder = parentOf(chosenPath);
    const std::string chosenName = baseName(chosenPath);
    // The prefix the chosen file carries when it is one of the recording's own files.
    std::string prefix;
    // For "/d/recKA1.txt" the prefix is "rec", so a search for "CH2.txt" first tries
    // "/d/recCH2.txt".
    for (const char* own : {"KA1.txt", "CH2.txt", "KA1.hex", "CH2.hex", kPropertySuffix}) {
        const std::string s(own);
        if (chosenName.size() >= s.size() &&
            chosenName.compare(chosenName.size() - s.size(), s.size(), s) == 0) {
            prefix = chosenName.substr(0, chosenName.size() - s.size());
            break;
        }
    }
    std::error_code ec;
    if (!prefix.empty() && fs::is_regular_file(fs::path(folder) / (prefix + suffix), ec))
        return (fs::path(folder) / (prefix + suffix)).string();
    std::string best;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // The suffix may appear anywhere in the name, not only at its end.
        if (name.find(suffix) == std::string::npos || !it->is_regular_file(ec))
            continue;
        // Keeps the smallest file name, so the result does not depend on directory order.
        if (best.empty() || name < baseName(best))
            best = it->path().string();
    }
    return best;
}

} // namespace recording
