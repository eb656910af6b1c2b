// The hand-over block and event between the designer and the instrument: in one process and
// between two real processes (the waiter helper stands in for the instrument).
#include "platform/core/HandoverNames.h"
#include "platform/core/HandoverPublisher.h"
#include "platform/core/HandoverReceiver.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>

#include <fcntl.h>
#include <semaphore.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

using platform::HandoverNames;
using platform::HandoverPublisher;
using platform::HandoverReceiver;

namespace {

// Each test gets its own suffix, so its block and event names clash neither with other tests nor
// with objects left by earlier runs: "test-" followed by the first 12 hex digits of a new UUID.
QString uniqueSuffix()
{
    return QStringLiteral("test-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
}

// POSIX shared memory shows up as files under /dev/shm. The name already starts with a slash, so
// "/X" becomes "/dev/shm/X".
bool shmExists(const std::string& posixName)
{
    return QFileInfo::exists(QStringLiteral("/dev/shm") + QString::fromStdString(posixName));
}

// Named semaphores show up as /dev/shm/sem.<name> without the name's leading slash, so substr(1)
// drops it: "/E.1" becomes "/dev/shm/sem.E.1".
bool semExists(const std::string& posixName)
{
    return QFileInfo::exists(QStringLiteral("/dev/shm/sem.") + QString::fromStdString(posixName.substr(1)));
}

// The waiter helper as a child process, talking by lines.
class Waiter
{
public:
    // The helper starts at once. Its first line is "READY open" when it became the owner and
    // "READY busy" when another owner was found. A listenAfterMs of -1 makes it wait for a
    // "listen" command.
    explicit Waiter(const QString& suffix, int listenAfterMs = 0)
    {
        m_process.setProgram(QStringLiteral(KA1_BIN_DIR "/../tests/handover_waiter"));
        m_process.setArguments({QStringLiteral("--ipc-suffix"), suffix, QStringLiteral("--listen-after"),
                                QString::number(listenAfterMs)});
        m_process.start();
    }
    // A helper still running after a failed check is killed, so it stops holding the block and
    // event, and the destructor waits up to 5 s for it to end.
    ~Waiter()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    // The next line of output, waiting up to timeoutMs; empty on timeout.
    QString nextLine(int timeoutMs = 5000)
    {
        // waitForReadyRead can return with only part of a line, so the loop goes on until a whole
        // line is buffered. When the deadline passes or the wait fails, one last canReadLine check
        // decides between that line and an empty result.
        QDeadlineTimer deadline(timeoutMs);
        while (!m_process.canReadLine()) {
            if (deadline.hasExpired() || !m_process.waitForReadyRead(int(deadline.remainingTime())))
                if (!m_process.canReadLine())
                    return {};
        }
        return QString::fromUtf8(m_process.readLine()).trimmed();
    }
    // Sends "quit" and expects "STOPPED" as the next line. The result is true only if that line
    // came, the process ended within 5 s, and it exited with code 0.
    bool quitAndWait()
    {
        m_process.write("quit\n");
        const bool stopped = nextLine() == QLatin1String("STOPPED");
        return m_process.waitForFinished(5000) && stopped && m_process.exitCode() == 0;
    }
    QProcess& process() { return m_process; }

private:
    QProcess m_process;
};

} // namespace

class HandoverTest : public QObject
{
    Q_OBJECT

private slots:
    void namesCarryUserAndCleanSuffix();
    void publishWithoutReceiverDoesNothing();
    void receiverGetsPublishedPath();
    void quickPublishesWakeOnceWithTheLaterPath();
    void overlongPathIsRefused();
    void unterminatedBlockIsReadSafely();
    void secondOwnerRunsWithoutAndKeepsFirstObjects();
    void leftoversOfACrashedRunAreReplaced();
    void leftoversWithoutALiveOwnerReceiveNothing();
    void objectsAreOwnerOnlyAndRemovedAtExit();
    void twoProcessesWakeOnceQuitAndCleanUp();
    void twoProcessesSecondWaiterFindsLiveOwner();
};

// Both names carry the effective user id, so each user gets separate objects. Characters a name
// cannot use are replaced: "a/b c" becomes "a_b_c". An empty suffix adds nothing after the uid.
void HandoverTest::namesCarryUserAndCleanSuffix()
{
    const QString uid = QString::number(::geteuid());
    QCOMPARE(QString::fromStdString(HandoverNames::blockName({})), "/ShareMem Sorvane Data Block." + uid);
    QCOMPARE(QString::fromStdString(HandoverNames::eventName(QStringLiteral("a/b c"))),
             "/Sorvane Data Event." + uid + ".a_b_c");
    // A 200-character suffix is cut to exactly kMaxSuffixLength.
    QCOMPARE(int(HandoverNames::cleanSuffix(QString(200, QLatin1Char('x'))).size()),
             HandoverNames::kMaxSuffixLength);
    // Both "--ipc-suffix t1" and "--ipc-suffix=t2" are read. Other arguments around them, such as
    // a file, are ignored, and a trailing flag with no value gives an empty suffix.
    QCOMPARE(HandoverNames::suffixFromArguments({"Sorvane", "--ipc-suffix", "t1", "x.fdd"}),
             QStringLiteral("t1"));
    QCOMPARE(HandoverNames::suffixFromArguments({"Sorvane", "--ipc-suffix=t2"}), QStringLiteral("t2"));
    QCOMPARE(HandoverNames::suffixFromArguments({"Sorvane", "--ipc-suffix"}), QString());
}

void HandoverTest::publishWithoutReceiverDoesNothing()
{
    const QString suffix = uniqueSuffix();
    // With no receiver, publish reports NoReceiver and must not create the block or the event.
    QCOMPARE(HandoverPublisher(suffix).publish(QStringLiteral("/tmp/lp.fdd")),
             HandoverPublisher::Result::NoReceiver);
    QVERIFY(!shmExists(HandoverNames::blockName(suffix)));
    QVERIFY(!semExists(HandoverNames::eventName(suffix)));
}

void HandoverTest::receiverGetsPublishedPath()
{
    const QString suffix = uniqueSuffix();
    HandoverReceiver receiver(suffix);
    QSignalSpy spy(&receiver, &HandoverReceiver::pathReceived);
    QVERIFY(receiver.start());
    // A path with non-ASCII characters and a space checks that it survives the round trip through
    // the block unchanged.
    const QString path = QStringLiteral("/tmp/滤波器 目录/lp.fdd");
    QCOMPARE(HandoverPublisher(suffix).publish(path), HandoverPublisher::Result::Delivered);
    QVERIFY(spy.wait(5000));
    QCOMPARE(spy.takeFirst().at(0).toString(), path);

    // A save after the first was handled wakes it again.
    QCOMPARE(HandoverPublisher(suffix).publish(QStringLiteral("/tmp/hp.fdd")),
             HandoverPublisher::Result::Delivered);
    QVERIFY(spy.wait(5000));
    QCOMPARE(spy.takeFirst().at(0).toString(), QStringLiteral("/tmp/hp.fdd"));
}

void HandoverTest::quickPublishesWakeOnceWithTheLaterPath()
{
    const QString suffix = uniqueSuffix();
    HandoverReceiver receiver(suffix);
    QSignalSpy spy(&receiver, &HandoverReceiver::pathReceived);
    // open creates the objects without listening, so both publishes land before anything is read.
    // The second, shorter path overwrites the first in the block.
    QVERIFY(receiver.open());
    HandoverPublisher publisher(suffix);
    QCOMPARE(publisher.publish(QStringLiteral("/tmp/first-and-longer.fdd")),
             HandoverPublisher::Result::Delivered);
    QCOMPARE(publisher.publish(QStringLiteral("/tmp/second.fdd")), HandoverPublisher::Result::Delivered);
    QVERIFY(receiver.startListening());
    QVERIFY(spy.wait(5000));
    // The extra 300 ms gives a second wake-up time to arrive. A count of 1 then shows that the two
    // posts produced a single signal carrying the later path.
    QTest::qWait(300);
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("/tmp/second.fdd"));
}

void HandoverTest::overlongPathIsRefused()
{
    const QString suffix = uniqueSuffix();
    HandoverReceiver receiver(suffix);
    QVERIFY(receiver.open());
    // A path of kBlockSize - 1 one-byte characters is accepted and one more is refused, so at
    // least one byte of the block is always left after the path.
    const QString fits(int(HandoverNames::kBlockSize) - 1, QLatin1Char('a'));
    QCOMPARE(HandoverPublisher(suffix).publish(fits), HandoverPublisher::Result::Delivered);
    QCOMPARE(HandoverPublisher(suffix).publish(fits + QLatin1Char('a')), HandoverPublisher::Result::TooLong);
}

void HandoverTest::unterminatedBlockIsReadSafely()
{
    // A block filled to the last byte without a zero (a foreign or broken writer) is read as
    // 65535 characters, never past the block.
    const QString suffix = uniqueSuffix();
    HandoverReceiver receiver(suffix);
    QSignalSpy spy(&receiver, &HandoverReceiver::pathReceived);
    QVERIFY(receiver.start());
    // This acts as a foreign writer: it opens the receiver's block directly, fills every byte with
    // 'z', and then posts the event by hand.
    const int fd = ::shm_open(HandoverNames::blockName(suffix).c_str(), O_RDWR, 0);
    QVERIFY(fd >= 0);
    void* block = ::mmap(nullptr, HandoverNames::kBlockSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    QVERIFY(block != MAP_FAILED);
    std::memset(block, 'z', HandoverNames::kBlockSize);
    ::munmap(block, HandoverNames::kBlockSize);
    ::close(fd);
    sem_t* event = ::sem_open(HandoverNames::eventName(suffix).c_str(), 0);
    QVERIFY(event != SEM_FAILED);
    ::sem_post(event);
    ::sem_close(event);
    QVERIFY(spy.wait(5000));
    // The text read is one byte short of the block, so the receiver never counts the last byte as
    // part of the path.
    QCOMPARE(spy.at(0).at(0).toString().size(), int(HandoverNames::kBlockSize) - 1);
}

void HandoverTest::secondOwnerRunsWithoutAndKeepsFirstObjects()
{
    const QString suffix = uniqueSuffix();
    HandoverReceiver first(suffix);
    QSignalSpy spy(&first, &HandoverReceiver::pathReceived);
    QVERIFY(first.start());
    {
        HandoverReceiver second(suffix);
        // A second receiver on the same suffix refuses to start and reports OwnedElsewhere.
        QVERIFY(!second.start());
        QCOMPARE(second.state(), HandoverReceiver::State::OwnedElsewhere);
    }
    // The second receiver has been destroyed, yet the first one's objects must still exist and
    // still deliver.
    QVERIFY(shmExists(HandoverNames::blockName(suffix)));
    QVERIFY(semExists(HandoverNames::eventName(suffix)));
    QCOMPARE(HandoverPublisher(suffix).publish(QStringLiteral("/tmp/x.fdd")),
             HandoverPublisher::Result::Delivered);
    QVERIFY(spy.wait(5000));
}

void HandoverTest::leftoversOfACrashedRunAreReplaced()
{
    // A crashed run leaves both objects and no lock holder; a stale post is pending.
    const QString suffix = uniqueSuffix();
    const std::string blockName = HandoverNames::blockName(suffix);
    const std::string eventName = HandoverNames::eventName(suffix);
    // O_EXCL makes sure the test created these leftovers itself. They are given the wrong size
    // (100), mode 0644 and a semaphore count of 3, none of which a receiver would leave.
    const int fd = ::shm_open(blockName.c_str(), O_CREAT | O_EXCL | O_RDWR, 0644);
    QVERIFY(fd >= 0);
    QCOMPARE(::ftruncate(fd, 100), 0);
    ::close(fd);
    sem_t* stale = ::sem_open(eventName.c_str(), O_CREAT | O_EXCL, 0644, 3);
    QVERIFY(stale != SEM_FAILED);
    ::sem_close(stale);

    HandoverReceiver receiver(suffix);
    QSignalSpy spy(&receiver, &HandoverReceiver::pathReceived);
    QVERIFY(receiver.start());
    // 200 ms gives any surviving stale post time to fire.
    QTest::qWait(200);
    QCOMPARE(spy.size(), 0); // the stale posts are gone
    struct stat info {
    };
    QCOMPARE(::stat(("/dev/shm" + blockName).c_str(), &info), 0);
    // The replaced block has the full size and owner-only mode 0600.
    QCOMPARE(int(info.st_size), int(HandoverNames::kBlockSize));
    QCOMPARE(int(info.st_mode & 0777), 0600);
    QCOMPARE(HandoverPublisher(suffix).publish(QStringLiteral("/tmp/y.fdd")),
             HandoverPublisher::Result::Delivered);
    QVERIFY(spy.wait(5000));
    QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("/tmp/y.fdd"));
}

void HandoverTest::leftoversWithoutALiveOwnerReceiveNothing()
{
    // Both objects of the full size, as a crashed instrument leaves them, but nobody holds the
    // block's lock: the designer must not report the filter as handed over.
    const QString suffix = uniqueSuffix();
    const std::string blockName = HandoverNames::blockName(suffix);
    const std::string eventName = HandoverNames::eventName(suffix);
    // Objects of the right size and mode are created, but no lock is taken on the block.
    const int fd = ::shm_open(blockName.c_str(), O_CREAT | O_EXCL | O_RDWR, 0600);
    QVERIFY(fd >= 0);
    QCOMPARE(::ftruncate(fd, static_cast<off_t>(HandoverNames::kBlockSize)), 0);
    sem_t* event = ::sem_open(eventName.c_str(), O_CREAT | O_EXCL, 0600, 0);
    QVERIFY(event != SEM_FAILED);
    QCOMPARE(HandoverPublisher(suffix).publish(QStringLiteral("/tmp/lost.fdd")),
             HandoverPublisher::Result::NoReceiver);
    // publish refused, and the semaphore was not posted either: its value is still 0.
    int posts = -1;
    QCOMPARE(::sem_getvalue(event, &posts), 0);
    QCOMPARE(posts, 0);
    // Once a holder keeps the lock, as a live instrument does, the same objects deliver.
    QCOMPARE(::flock(fd, LOCK_SH), 0);
    QCOMPARE(HandoverPublisher(suffix).publish(QStringLiteral("/tmp/found.fdd")),
             HandoverPublisher::Result::Delivered);
    QCOMPARE(::sem_getvalue(event, &posts), 0);
    QCOMPARE(posts, 1);
    ::sem_close(event);
    ::close(fd);
    ::sem_unlink(eventName.c_str());
    ::shm_unlink(blockName.c_str());
}

void HandoverTest::objectsAreOwnerOnlyAndRemovedAtExit()
{
    const QString suffix = uniqueSuffix();
    const std::string blockName = HandoverNames::blockName(suffix);
    const std::string eventName = HandoverNames::eventName(suffix);
    {
        HandoverReceiver receiver(suffix);
        QVERIFY(receiver.start());
        struct stat info {
        };
        // While the receiver runs, both the block and the semaphore file are readable and writable
        // by their owner only.
        QCOMPARE(::stat(("/dev/shm" + blockName).c_str(), &info), 0);
        QCOMPARE(int(info.st_mode & 0777), 0600);
        QCOMPARE(::stat(("/dev/shm/sem." + eventName.substr(1)).c_str(), &info), 0);
        QCOMPARE(int(info.st_mode & 0777), 0600);
    }
    // Destroying the receiver unlinks both objects, so a later publish finds no receiver.
    QVERIFY(!shmExists(blockName));
    QVERIFY(!semExists(eventName));
    QCOMPARE(HandoverPublisher(suffix).publish(QStringLiteral("/tmp/z.fdd")),
             HandoverPublisher::Result::NoReceiver);
}

void HandoverTest::twoProcessesWakeOnceQuitAndCleanUp()
{
    const QString suffix = uniqueSuffix();
    // With -1 the helper opens the objects but does not listen until it is sent "listen".
    Waiter waiter(suffix, -1); // listens when told to
    QCOMPARE(waiter.nextLine(), QStringLiteral("READY open"));
    HandoverPublisher publisher(suffix);
    QCOMPARE(publisher.publish(QStringLiteral("/tmp/一/first.fdd")), HandoverPublisher::Result::Delivered);
    QCOMPARE(publisher.publish(QStringLiteral("/tmp/二/later.fdd")), HandoverPublisher::Result::Delivered);
    waiter.process().write("listen\n");
    QCOMPARE(waiter.nextLine(), QStringLiteral("PATH /tmp/二/later.fdd"));
    // No further line arrives within 700 ms, so the two posts woke the other process only once.
    QCOMPARE(waiter.nextLine(700), QString()); // woken once
    QVERIFY(waiter.quitAndWait());
    // A clean quit of the other process removes both objects, and a later publish reports
    // NoReceiver.
    QVERIFY(!shmExists(HandoverNames::blockName(suffix)));
    QVERIFY(!semExists(HandoverNames::eventName(suffix)));
    QCOMPARE(publisher.publish(QStringLiteral("/tmp/after.fdd")), HandoverPublisher::Result::NoReceiver);
}

void HandoverTest::twoProcessesSecondWaiterFindsLiveOwner()
{
    const QString suffix = uniqueSuffix();
    Waiter first(suffix);
    QCOMPARE(first.nextLine(), QStringLiteral("READY open"));
    {
        Waiter second(suffix);
        // The second helper finds the live first owner and reports "READY busy". Its quit must
        // leave the first one's objects in place, since the publish after it still reaches the
        // first.
        QCOMPARE(second.nextLine(), QStringLiteral("READY busy"));
        QVERIFY(second.quitAndWait());
    }
    QCOMPARE(HandoverPublisher(suffix).publish(QStringLiteral("/tmp/kept.fdd")),
             HandoverPublisher::Result::Delivered);
    QCOMPARE(first.nextLine(), QStringLiteral("PATH /tmp/kept.fdd"));

    // A killed owner leaves its objects; the next one recovers them.
    first.process().kill();
    // A killed process gets no chance to clean up, so its block is still there.
    first.process().waitForFinished(5000);
    QVERIFY(shmExists(HandoverNames::blockName(suffix)));
    Waiter next(suffix);
    // The next helper takes over the stale objects as owner ("READY open") and receives the next
    // publish.
    QCOMPARE(next.nextLine(), QStringLiteral("READY open"));
    QCOMPARE(HandoverPublisher(suffix).publish(QStringLiteral("/tmp/next.fdd")),
             HandoverPublisher::Result::Delivered);
    QCOMPARE(next.nextLine(), QStringLiteral("PATH /tmp/next.fdd"));
    QVERIFY(next.quitAndWait());
    // That owner's clean quit removes the recovered block as well.
    QVERIFY(!shmExists(HandoverNames::blockName(suffix)));
}

QTEST_MAIN(HandoverTest)
#include "tst_handover.moc"
