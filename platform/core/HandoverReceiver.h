#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <semaphore.h>
#include <thread>

namespace platform {

// Instrument side of the hand-over: owns the shared block and the event that the designer's
// HandoverPublisher opens, and runs a waiting thread that reports every announced path.
//
// open() creates both objects fresh and owner-only (0600). Objects that a crashed run left
// behind are recognised by their lock (every owner keeps flock(LOCK_SH) on the block for its
// whole life) and replaced. When another live instrument owns them, this one runs without the
// hand-over (state OwnedElsewhere) and never touches or removes that instrument's objects.
//
// The event behaves as auto-reset: after a wake the thread drains every further post before it
// reads the block, so two quick publishes wake it once and it reads the later path, and a
// publish made while the path is being handled wakes it again. The block is read as at most
// 65536 bytes with a terminating zero forced at the end.
//
// pathReceived is emitted on the thread this object lives in (queued from the waiting thread).
// stop() (and the destructor) ends the thread by its own quit flag; the destructor also removes
// the objects it created.
class HandoverReceiver : public QObject
{
    Q_OBJECT

public:
    enum class State {
        Closed,         // open() not called or failed
        Open,           // objects created, this instance owns them
        OwnedElsewhere, // a live instrument owns them: running without the hand-over
        Failed          // the objects could not be created (see errorText())
    };

    explicit HandoverReceiver(QString suffix = {}, QObject* parent = nullptr);
    ~HandoverReceiver() override;

    HandoverReceiver(const HandoverReceiver&) = delete;
    HandoverReceiver& operator=(const HandoverReceiver&) = delete;

    // Creates the block and the event. Returns true when this instance owns them.
    bool open();
    // Starts the waiting thread (after open() succeeded). Returns false if it cannot start.
    bool startListening();
    // open() and startListening().
    bool start();
    // Ends the waiting thread and waits for it. The objects stay until destruction.
    void stop();

    State state() const { return m_state; }
    bool isListening() const { return m_thread.joinable(); }
    QString errorText() const { return m_error; }

signals:
    void pathReceived(const QString& path);

private:
    enum class CreateOutcome { Created, Busy, Retry, Error };
    CreateOutcome createObjects();
    bool blockIsStillOurs() const;
    void waitLoop();
    QString readPath() const;
    void releaseObjects(bool removeNames);

    QString m_suffix;
    State m_state = State::Closed;
    QString m_error;
    int m_fd = -1;
    void* m_block = nullptr;
    sem_t* m_event = SEM_FAILED;
    std::atomic<bool> m_quit{false};
    std::thread m_thread;
};

} // namespace platform
