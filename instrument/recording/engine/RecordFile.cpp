/*
 * Wraps a POSIX file descriptor with positional reads and writes. Every open variant except
 * createTemporary goes through open(), which takes the file's length as the append position unless
 * the file was truncated. writeAt() advances that position when it writes past it, and truncate()
 * sets it. append() therefore writes after the furthest byte this object knows of. Failures store
 * strerror(errno) through fail() for error().
 */
#include "instrument/recording/engine/RecordFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace recording {

RecordFile::~RecordFile()
{
    close();
}

// The moved-from object is left with -1, so its destructor closes nothing.
RecordFile::RecordFile(RecordFile&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_end(other.m_end), m_error(std::move(other.m_error))
{
}

RecordFile& RecordFile::operator=(RecordFile&& other) noexcept
{
    // Without this check, self-assignment would close the descriptor it is about to keep.
    if (this != &other) {
        close();
        m_fd = std::exchange(other.m_fd, -1);
        m_end = other.m_end;
        m_error = std::move(other.m_error);
    }
    return *this;
}

bool RecordFile::open(const std::string& path, int flags)
{
    close();
    m_error.clear();
    // O_CLOEXEC keeps the descriptor out of programs started through exec.
    m_fd = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
    if (m_fd < 0)
        return fail();
    m_end = 0;
    // Without O_TRUNC the file may already hold data, so appends start after it.
    if (!(flags & O_TRUNC)) {
        const int64_t size = length();
        if (size < 0) {
            close();
            return false;
        }
        m_end = uint64_t(size);
    }
    return true;
}

bool RecordFile::create(const std::string& path)
{
    return open(path, O_RDWR | O_CREAT | O_TRUNC);
}

bool RecordFile::createNew(const std::string& path)
{
    return open(path, O_RDWR | O_CREAT | O_EXCL);
}

bool RecordFile::openForReading(const std::string& path)
{
    if (!open(path, O_RDONLY))
        return false;
    struct stat st {
    };
    // A failing fstat leaves the file open. Only a confirmed non-regular file is refused, with
    // EISDIR's text as the reason.
    if (::fstat(m_fd, &st) == 0 && !S_ISREG(st.st_mode)) {
        close();
        m_error = std::strerror(EISDIR);
        return false;
    }
    return true;
}

bool RecordFile::createTemporary(const std::string& folder, const std::string& prefix, std::string& path)
{
    close();
    m_error.clear();
    std::string name = folder + "/" + prefix + "XXXXXX";
    // mkostemp replaces the six X's in name with a unique suffix and creates the file exclusively;
    // name.data() is writable since C++17.
    m_fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (m_fd < 0)
        return fail();
    m_end = 0;
    path = name;
    return true;
}

void RecordFile::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool RecordFile::fail()
{
    m_error = std::strerror(errno);
    return false;
}

bool RecordFile::writeAt(uint64_t offset, const void* data, size_t size)
{
    if (m_fd < 0)
        return false;
    auto bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::pwrite(m_fd, bytes, size, off_t(offset));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail();
        }
        // A write of zero bytes would loop forever, so it is reported as a full device.
        if (n == 0) {
            m_error = std::strerror(ENOSPC);
            return false;
        }
        bytes += n;
        offset += uint64_t(n);
        size -= size_t(n);
        // Writes that stay inside the file leave the append position where it is.
        if (offset > m_end)
            m_end = offset;
    }
    return true;
}

bool RecordFile::append(const void* data, size_t size)
{
    return writeAt(m_end, data, size);
}

bool RecordFile::truncate(uint64_t size)
{
    if (m_fd < 0)
        return false;
    if (::ftruncate(m_fd, off_t(size)) != 0)
        return fail();
    m_end = size;
    return true;
}

int64_t RecordFile::readAt(uint64_t offset, void* data, size_t size)
{
    if (m_fd < 0)
        return -1;
    auto bytes = static_cast<char*>(data);
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(m_fd, bytes + done, size - done, off_t(offset + done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail();
            return -1;
        }
        // End of file: returns the count read so far, which may be less than size.
        if (n == 0)
            break;
        done += size_t(n);
    }
    return int64_t(done);
}

int64_t RecordFile::length()
{
    struct stat st {
    };
    if (m_fd < 0)
        return -1;
    if (::fstat(m_fd, &st) != 0) {
        fail();
        return -1;
    }
    return int64_t(st.st_size);
}

} // namespace recording
