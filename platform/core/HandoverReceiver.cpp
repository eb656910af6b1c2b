#include "platform/core/HandoverReceiver.h"

#include "platform/core/HandoverNames.h"
#include "platform/core/QueuedCall.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

QString systemError(const char* what)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}

int lockRetryingOnSignal(int fd, int operation)
{
    int rc;
    do {
        rc = ::flock(fd, operation);
    } while (rc != 0 && errno == EINTR);
    return rc;
}

} // namespace

HandoverReceiver::HandoverReceiver(QString suffix, QObject* parent)
    : QObject(parent), m_suffix(std::move(suffix))
{
}

HandoverReceiver::~HandoverReceiver()
{
    stop();
    releaseObjects(m_state == State::Open);
}

bool HandoverReceiver::start()
{
    return open() && startListening();
}

bool HandoverReceiver::open()
{
    if (m_state == State::Open)
        return true;
    m_error.clear();
    // A few rounds cover the races with another instrument starting or a stale set being
    // replaced at the same moment; each round either settles or has made progress.
    for (int round = 0; round < 4; ++round) {
        switch (createObjects()) {
        case CreateOutcome::Created:
            m_state = State::Open;
            return true;
        case CreateOutcome::Busy:
            m_state = State::OwnedElsewhere;
            return false;
        case CreateOutcome::Error:
            m_state = State::Failed;
            return false;
        case CreateOutcome::Retry:
            break;
        }
    }
    m_state = State::OwnedElsewhere;
    return false;
}

HandoverReceiver::CreateOutcome HandoverReceiver::createObjects()
{
    const std::string blockName = HandoverNames::blockName(m_suffix);
    const std::string eventName = HandoverNames::eventName(m_suffix);

    int fd = ::shm_open(blockName.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno != EEXIST) {
            m_error = systemError("shm_open");
            return CreateOutcome::Error;
        }
        // The block exists: a live owner holds a shared lock on it, a crashed run left it.
        fd = ::shm_open(blockName.c_str(), O_RDWR | O_CLOEXEC, 0);
        if (fd < 0) {
            if (errno == ENOENT)
                return CreateOutcome::Retry; // removed meanwhile
            m_error = systemError("shm_open");
            return errno == EACCES ? CreateOutcome::Busy : CreateOutcome::Error;
        }
        struct stat info {
        };
        if (::fstat(fd, &info) != 0 || info.st_uid != ::geteuid()) {
            ::close(fd);
            m_error = QStringLiteral("the hand-over block belongs to another user");
            return CreateOutcome::Error;
        }
        if (lockRetryingOnSignal(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            return CreateOutcome::Busy; // a live instrument owns it
        }
        // Nobody holds it: leftovers of a crashed run. Remove both names while holding the
        // lock, so that nobody else can take them for live ones, and create them afresh.
        ::shm_unlink(blockName.c_str());
        ::sem_unlink(eventName.c_str());
        ::close(fd);
        return CreateOutcome::Retry;
    }

    // Our fresh block. Take the owner's shared lock, then make sure that no other starter took
    // it for a crashed run's block and replaced it between shm_open and flock.
    if (lockRetryingOnSignal(fd, LOCK_SH) != 0) {
        m_error = systemError("flock");
        ::close(fd);
        return CreateOutcome::Error;
    }
    m_fd = fd;
    if (!blockIsStillOurs()) {
        ::close(m_fd);
        m_fd = -1;
        return CreateOutcome::Retry;
    }
    ::fchmod(m_fd, 0600);
    if (::ftruncate(m_fd, static_cast<off_t>(HandoverNames::kBlockSize)) != 0) {
        m_error = systemError("ftruncate");
        releaseObjects(true);
        return CreateOutcome::Error;
    }
    m_block = ::mmap(nullptr, HandoverNames::kBlockSize, PROT_READ | PROT_WRITE, MAP_SHARED, m_fd, 0);
    if (m_block == MAP_FAILED) {
        m_block = nullptr;
        m_error = systemError("mmap");
        releaseObjects(true);
        return CreateOutcome::Error;
    }

    // An event left by a crash between the two removals of an earlier run is replaced too.
    ::sem_unlink(eventName.c_str());
    m_event = ::sem_open(eventName.c_str(), O_CREAT | O_EXCL, 0600, 0);
    if (m_event == SEM_FAILED) {
        m_error = systemError("sem_open");
        releaseObjects(true);
        return CreateOutcome::Error;
    }
    return CreateOutcome::Created;
}

bool HandoverReceiver::blockIsStillOurs() const
{
    const int probe = ::shm_open(HandoverNames::blockName(m_suffix).c_str(), O_RDONLY | O_CLOEXEC, 0);
    if (probe < 0)
        return false;
    struct stat named {
    }, held{};
    const bool same = ::fstat(probe, &named) == 0 && ::fstat(m_fd, &held) == 0 &&
                      named.st_dev == held.st_dev && named.st_ino == held.st_ino;
    ::close(probe);
    return same;
}

bool HandoverReceiver::startListening()
{
    if (m_state != State::Open)
        return false;
    if (m_thread.joinable())
        return true;
    m_quit.store(false);
    try {
        m_thread = std::thread([this] { waitLoop(); });
    } catch (const std::system_error& e) {
        m_error = QString::fromLocal8Bit(e.what());
        return false;
    }
    return true;
}

void HandoverReceiver::stop()
{
    if (!m_thread.joinable())
        return;
    // The quit flag is the thread's own signal; the post only wakes it, and the flag is
    // checked before anything is read, so the wake is never taken for a path.
    m_quit.store(true);
    ::sem_post(m_event);
    m_thread.join();
}

void HandoverReceiver::waitLoop()
{
    while (!m_quit.load()) {
        if (::sem_wait(m_event) != 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (m_quit.load())
            return;
        // Auto-reset: one wake for any number of posts so far. Drained before the block is
        // read, so a publish that lands while this path is being handled wakes us again.
        while (::sem_trywait(m_event) == 0) {
        }
        const QString path = readPath();
        if (path.isEmpty())
            continue;
        QueuedCall::post(this, [this, path] { emit pathReceived(path); });
    }
}

QString HandoverReceiver::readPath() const
{
    // Copy at most the whole block and force the terminating zero at its end.
    std::vector<char> copy(HandoverNames::kBlockSize);
    std::memcpy(copy.data(), m_block, copy.size());
    copy.back() = '\0';
    return QString::fromUtf8(copy.data(), static_cast<qsizetype>(std::strlen(copy.data())));
}

void HandoverReceiver::releaseObjects(bool removeNames)
{
    // The names are removed while the lock is still held, so a starting instrument can never
    // take our live objects for a crashed run's and no later owner's objects are removed.
    if (removeNames && m_fd >= 0 && blockIsStillOurs()) {
        ::shm_unlink(HandoverNames::blockName(m_suffix).c_str());
        if (m_event != SEM_FAILED)
            ::sem_unlink(HandoverNames::eventName(m_suffix).c_str());
    }
    if (m_event != SEM_FAILED) {
        ::sem_close(m_event);
        m_event = SEM_FAILED;
    }
    if (m_block) {
        ::munmap(m_block, HandoverNames::kBlockSize);
        m_block = nullptr;
    }
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

} // namespace platform
