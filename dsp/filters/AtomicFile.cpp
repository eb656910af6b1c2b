/*
 * Reads a bounded regular file whole and replaces a file in one step through POSIX calls. write
 * puts the bytes in a uniquely named sibling, syncs it and renames it over the target, so readers
 * see either the old file or the complete new one. writeAll is the loop over partial writes.
 */
#include "dsp/filters/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace dsp {

namespace {

bool writeAll(int fd, const std::string& bytes)
{
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        // write may store fewer bytes than asked; the loop advances past them and retries after a
        // signal interrupt.
        const ssize_t written = ::write(fd, p, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

} // namespace

AtomicFile::ReadResult AtomicFile::readAll(const std::string& path, std::size_t maxBytes, std::string& bytes)
{
    // Non-blocking open: opening a named pipe for reading would otherwise wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        struct stat info {
        };
        // Only a path that exists but cannot be opened is checked by stat, to tell a non-regular
        // file from a plain open failure.
        if (errno != ENOENT && ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
            return ReadResult::NotRegular;
        return ReadResult::CannotOpen;
    }
    struct stat info {
    };
    if (::fstat(fd, &info) != 0) {
        ::close(fd);
        return ReadResult::CannotOpen;
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return ReadResult::NotRegular;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    std::string data;
    // One byte past the limit is read so a file of exactly maxBytes is Ok, while a longer one is
    // TooLarge and yields its first maxBytes bytes.
    data.resize(maxBytes + 1);
    std::size_t have = 0;
    ReadResult result = ReadResult::Ok;
    while (have < data.size()) {
        const ssize_t got = ::read(fd, data.data() + have, data.size() - have);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            result = ReadResult::CannotOpen;
            break;
        }
        if (got == 0)
            break;
        have += static_cast<std::size_t>(got);
    }
    ::close(fd);
    if (result != ReadResult::Ok)
        return result;
    const bool tooLarge = have > maxBytes;
    data.resize(tooLarge ? maxBytes : have);
    bytes.swap(data);
    return tooLarge ? ReadResult::TooLarge : ReadResult::Ok;
}

bool AtomicFile::write(const std::string& path, const std::string& bytes)
{
    if (path.empty())
        return false;
    std::random_device seed;
    std::mt19937_64 random(seed());
    std::string temporary;
    int fd = -1;
    // O_EXCL refuses an existing name, so a collision retries with a new random suffix up to 16
    // times; any other open error ends at once.
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ".%016llx.tmp", static_cast<unsigned long long>(random()));
        temporary = path + suffix;
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;
    // fsync precedes the rename so the data is on disk before the name points at it; close runs
    // even after a failed write, and on any failure the temporary is removed.
    bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok)
        ok = ::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok)
        ::unlink(temporary.c_str());
    return ok;
}

} // namespace dsp
