#pragma once

#include <chrono>
#include <functional>

struct pa_context;
struct pa_threaded_mainloop;
struct pa_time_event;

namespace platform {

// One connection to the sound server (PulseAudio, or PipeWire's PulseAudio service): a main loop
// on a thread of its own and a context on it. Every stream and every device listing makes its own
// connection and closes it when done, so nothing of the server is kept for the whole process: a
// server that went away and came back (or a new one on the same socket) is simply connected anew
// at the next start.
//
// Every wait is bounded. A server that takes the connection but does not answer (stopped, hung)
// costs at most the time the caller allows and ends in NoResponse; a missing server fails at once
// with NoService.
//
// Threads: connect(), close(), the destructor and the waits run on the owner's thread, never on
// the main loop's. The callbacks of the context and of the streams on it run on the main loop's
// thread with the lock held.
class CPulseClient
{
public:
    using Clock = std::chrono::steady_clock;

    // The most a connection, a device listing or the opening of a stream may take.
    static constexpr std::chrono::milliseconds kAnswerTimeout{3000};

    CPulseClient();
    ~CPulseClient();
    CPulseClient(const CPulseClient&) = delete;
    CPulseClient& operator=(const CPulseClient&) = delete;

    // Starts the main loop and connects to the server before the deadline. Returns a CWaveError
    // code: NoError, NoService (no server), NoResponse (no answer in time), OpenError.
    int connect(Clock::time_point deadline);
    // Disconnects and ends the main loop's thread; afterwards no callback runs. The owner of a
    // stream on this connection removes it first.
    void close();

    bool isOpen() const { return m_loop != nullptr; }
    pa_context* context() const { return m_context; }

    void lock();
    void unlock();
    // With the lock held: waits until done() holds (true) or the deadline has passed (false).
    // Callbacks wake the wait with signal().
    bool waitUntil(const std::function<bool()>& done, Clock::time_point deadline);
    // Wakes the waits; for the callbacks of the streams and operations on this connection.
    void signal();
    // With the lock held: removes a timer made on this connection's context.
    void freeTimer(pa_time_event* timer);
    // Called once, on the main loop's thread with the lock held, when the connection that was up
    // fails or ends (the server is gone).
    void setLostHandler(std::function<void()> lost) { m_lost = std::move(lost); }

    // RAII lock of a connection.
    class Locker
    {
    public:
        explicit Locker(CPulseClient& client) : m_client(client) { m_client.lock(); }
        ~Locker() { m_client.unlock(); }
        Locker(const Locker&) = delete;
        Locker& operator=(const Locker&) = delete;

    private:
        CPulseClient& m_client;
    };

private:
    static void onContextState(pa_context* context, void* self);

    pa_threaded_mainloop* m_loop = nullptr;
    pa_context* m_context = nullptr;
    bool m_up = false; // the context reached the ready state
    std::function<void()> m_lost;
};

} // namespace platform
