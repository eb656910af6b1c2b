#pragma once

#include <cstddef>
#include <string>

namespace dsp {

// Whole-file reading and writing for the filter files and texts.
class AtomicFile
{
public:
    enum class ReadResult { Ok, CannotOpen, TooLarge, NotRegular };

    // Reads at most maxBytes; a longer file gives TooLarge with its first maxBytes bytes in
    // `bytes` (enough to tell what it is). Anything but a
    // regular file (a folder, a named pipe, a device) gives NotRegular at once: the file is
    // opened without blocking and looked at before a byte is read.
    static ReadResult readAll(const std::string& path, std::size_t maxBytes, std::string& bytes);

    // Writes `bytes` to a new file beside `path` (same folder, owner's usual permissions) and
    // renames it over `path`. On any failure the temporary file is removed, `path` is left as
    // it was and the result is false.
    static bool write(const std::string& path, const std::string& bytes);
};

} // namespace dsp
