#include "instrument/recording/engine/RecordingPath.h"

#include "instrument/recording/engine/RecordFolder.h"

#include <filesystem>
#include <system_error>

namespace recording {

namespace {

bool endsWith(const std::string& s, const std::string& suffix)
{
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The recording whose property file is `property`: hex when a hex data file of KA1 lies beside it.
RecordingPath::Resolved fromPropertyFile(const std::string& property)
{
    const bool hex = !RecordFolder::findFile(property, "KA1.hex").empty();
    return {hex ? RecordKind::Hex : RecordKind::Text, property};
}

} // namespace

bool RecordingPath::isPropertyFile(const std::string& path)
{
    return endsWith(RecordFolder::baseName(path), RecordFolder::kPropertySuffix);
}

RecordingPath::Resolved RecordingPath::resolve(const std::string& path)
{
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        std::string folder = path;
        while (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
        // A name inside the folder that carries the folder's own prefix, so that its own files are
        // preferred to others of the same kind.
        const std::string inside =
            folder + "/" + RecordFolder::baseName(folder) + RecordFolder::kPropertySuffix;
        const std::string property = RecordFolder::findFile(inside, RecordFolder::kPropertySuffix);
        if (!property.empty())
            return fromPropertyFile(property);
        if (const std::string hex = RecordFolder::findFile(inside, "KA1.hex"); !hex.empty())
            return {RecordKind::Hex, hex};
        if (const std::string text = RecordFolder::findFile(inside, "KA1.txt"); !text.empty())
            return {RecordKind::Text, text};
        return {RecordKind::Unknown, path};
    }
    if (isPropertyFile(path))
        return fromPropertyFile(path);
    return {RecordKind::fromPath(path), path};
}

} // namespace recording
