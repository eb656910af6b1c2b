#pragma once

#include <cstdint>
#include <string>

namespace recording {

// An open file of a recording (POSIX descriptor, closed by the destructor). Every operation returns
// false on failure and leaves the system's reason in error(). Writes go to the kernel at once, so what
// was written survives the end of the process at any moment.
class RecordFile
{
public:
    RecordFile() = default;
    ~RecordFile();
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;
    RecordFile(RecordFile&& other) noexcept;
    RecordFile& operator=(RecordFile&& other) noexcept;

    // Creates or truncates path for reading and writing (mode 0644 before the umask).
    bool create(const std::string& path);
    // Creates path only when it does not exist yet.
    bool createNew(const std::string& path);
    bool openForReading(const std::string& path);
    // Creates a new file with a unique name "<folder>/<prefix>XXXXXX", readable only by the user;
    // path receives its name.
    bool createTemporary(const std::string& folder, const std::string& prefix, std::string& path);
    void close();
    bool isOpen() const { return m_fd >= 0; }

    // The whole buffer at offset (retrying short writes).
    bool writeAt(uint64_t offset, const void* data, size_t size);
    // The whole buffer at the current end of the file.
    bool append(const void* data, size_t size);
    // Cuts the file to size bytes.
    bool truncate(uint64_t size);
    // Up to size bytes from offset; the number read, or -1 on an error.
    int64_t readAt(uint64_t offset, void* data, size_t size);
    // The file's length in bytes, or -1.
    int64_t length();

    const std::string& error() const { return m_error; }

private:
    bool open(const std::string& path, int flags);
    bool fail();

    int m_fd = -1;
    uint64_t m_end = 0; // append position
    std::string m_error;
};

} // namespace recording
