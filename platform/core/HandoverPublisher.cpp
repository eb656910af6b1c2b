#include "platform/core/HandoverPublisher.h"

#include "platform/core/HandoverNames.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <semaphore.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Closes a descriptor and a semaphore handle on every way out of publish().
struct OpenObjects {
    int fd = -1;
    sem_t* event = SEM_FAILED;
    ~OpenObjects()
    {
        if (fd >= 0)
            ::close(fd);
        if (event != SEM_FAILED)
            ::sem_close(event);
    }
};

} // namespace

HandoverPublisher::HandoverPublisher(QString suffix) : m_suffix(std::move(suffix)) {}

HandoverPublisher::Result HandoverPublisher::publish(const QString& path) const
{
    const QByteArray bytes = path.toUtf8();
    if (static_cast<std::size_t>(bytes.size()) + 1 > HandoverNames::kBlockSize)
        return Result::TooLong;

    OpenObjects objects;
    objects.event = ::sem_open(HandoverNames::eventName(m_suffix).c_str(), 0);
    if (objects.event == SEM_FAILED)
        return errno == ENOENT ? Result::NoReceiver : Result::Failed;

    objects.fd = ::shm_open(HandoverNames::blockName(m_suffix).c_str(), O_RDWR, 0);
    if (objects.fd < 0)
        return errno == ENOENT ? Result::NoReceiver : Result::Failed;

    // Only a block of our own and of the full size is written: a smaller one would fault on
    // access, and a block of another user is none of ours.
    struct stat info {
    };
    if (::fstat(objects.fd, &info) != 0 || info.st_uid != ::geteuid() ||
        static_cast<std::size_t>(info.st_size) < HandoverNames::kBlockSize)
        return Result::Failed;

    // A live instrument holds a shared lock on its block for its whole life; objects that a
    // crashed one left behind have no holder, and nobody would read the path.
    if (::flock(objects.fd, LOCK_EX | LOCK_NB) == 0) {
        ::flock(objects.fd, LOCK_UN);
        return Result::NoReceiver;
    }
    if (errno != EWOULDBLOCK)
        return Result::Failed;

    void* block =
        ::mmap(nullptr, HandoverNames::kBlockSize, PROT_READ | PROT_WRITE, MAP_SHARED, objects.fd, 0);
    if (block == MAP_FAILED)
        return Result::Failed;
    auto* text = static_cast<char*>(block);
    std::memcpy(text, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    text[bytes.size()] = '\0';
    ::munmap(block, HandoverNames::kBlockSize);

    // The whole path is in the block before the event fires (sem_post is a full barrier).
    return ::sem_post(objects.event) == 0 ? Result::Delivered : Result::Failed;
}

} // namespace platform
