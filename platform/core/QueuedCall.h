#pragma once

#include <QMetaObject>
#include <QObject>

#include <type_traits>
#include <utility>

#if defined(__SANITIZE_THREAD__)
#define KA1_QUEUED_CALL_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define KA1_QUEUED_CALL_TSAN 1
#endif
#endif
#if defined(KA1_QUEUED_CALL_TSAN)
#include <sanitizer/tsan_interface.h>
#endif

namespace platform {

// Hands a call from one thread to the thread of a QObject through that thread's event loop: `post`
// queues it (QMetaObject::invokeMethod with Qt::QueuedConnection), `postAndWait` runs it there and
// waits for it (Qt::BlockingQueuedConnection).
//
// Qt queues the call, and wakes a waiting sender again, under its own locks inside its library,
// where ThreadSanitizer does not see them. The sanitizer would then take whatever the call reads
// of the sender's work (its captured values, the blocks it carries, the call object itself) for a
// race with the receiving thread. Under the sanitizer the call object states what Qt guarantees:
// the sender's work before posting happens before the call runs and before it is destroyed; the
// call's work happens before it is destroyed, on whichever thread drops it last, and before a
// waiting sender goes on. Anything else the threads share without a lock is still reported.
// Without the sanitizer these are the plain queued calls.
class QueuedCall
{
public:
    // Queues `call` to run on `receiver`'s thread; it is dropped if the receiver is destroyed
    // first. False when Qt refuses the call (no receiver).
    template <typename Call> static bool post(QObject* receiver, Call&& call)
    {
        return QMetaObject::invokeMethod(receiver,
                                         HandedOver<std::decay_t<Call>>(std::forward<Call>(call), nullptr),
                                         Qt::QueuedConnection);
    }

    // Runs `call` on `receiver`'s thread, which must not be the calling one, and waits until it has
    // returned. False when Qt refuses the call.
    template <typename Call> static bool postAndWait(QObject* receiver, Call&& call)
    {
        char done = 0; // the call's end, handed back to this thread
        const bool queued = QMetaObject::invokeMethod(
            receiver, HandedOver<std::decay_t<Call>>(std::forward<Call>(call), &done),
            Qt::BlockingQueuedConnection);
        acquire(&done);
        return queued;
    }

private:
    static void release(void* address)
    {
#if defined(KA1_QUEUED_CALL_TSAN)
        __tsan_release(address);
#else
        (void)address;
#endif
    }

    static void acquire(void* address)
    {
#if defined(KA1_QUEUED_CALL_TSAN)
        __tsan_acquire(address);
#else
        (void)address;
#endif
    }

    // The call as Qt stores it. Its own address marks the hand-over: Qt moves it into the queued
    // call object before posting, and calls and destroys it there.
    template <typename Call> class HandedOver
    {
    public:
        HandedOver(Call call, void* done) : m_call(std::move(call)), m_done(done) { release(this); }
        HandedOver(HandedOver&& other) : m_call(std::move(other.m_call)), m_done(other.m_done)
        {
            release(this);
        }
        HandedOver(const HandedOver&) = delete;
        HandedOver& operator=(const HandedOver&) = delete;
        HandedOver& operator=(HandedOver&&) = delete;
        ~HandedOver() { acquire(this); }

        void operator()()
        {
            acquire(this);
            m_call();
            release(this);
            if (m_done)
                release(m_done);
        }

    private:
        Call m_call;
        void* m_done;
    };
};

} // namespace platform
