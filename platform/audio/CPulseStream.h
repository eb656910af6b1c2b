#pragma once

#include "platform/audio/CPulseClient.h"
#include "platform/audio/CWaveFormat.h"

#include <QByteArray>

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

struct pa_mainloop_api;
struct pa_stream;
struct pa_time_event;

namespace platform {

// One record or playback stream on a connection of its own (CPulseClient).
//
// start() connects, opens the stream and waits until it runs, within CPulseClient::kAnswerTimeout
// for both. While it runs, the stream's callbacks run on the connection's main-loop thread: a
// record stream hands every captured stretch to `captured`, a playback stream asks `fill` for
// exactly the bytes the server wants next. The stream ends on its own, reported once through `failed` on that
// thread, when the server goes away or drops the stream (FatalError) or when the stream stops moving for
// kStallTimeout while it claims to run (Stalled: a hung server, a device that stopped).
//
// stop() takes the stream down in the order the client library supports: callbacks detached and
// the stream disconnected under the main loop's lock, then the context, then the loop's thread is
// ended. It never waits for the server, and after it returns no callback runs. start() and stop()
// are called on the owner's thread, never from a callback.
class CPulseStream
{
public:
    enum Direction { Record, Playback };

    // A running stream that moves no data for this long is reported as stalled. The first data
    // may take twice as long: a device that was idle can take a moment to start.
    static constexpr std::chrono::milliseconds kStallTimeout{3000};

    struct Setup {
        Direction direction = Record;
        CWaveFormat format;
        QByteArray device;       // the server's name of the device; empty: the server's default
        int64_t bufferBytes = 0; // record: the size of the stretches asked for; playback: the
                                 // amount the server keeps queued
    };
    // Captured bytes in the stream's format (data is null for a stretch the server lost: that
    // many bytes of silence).
    using Captured = std::function<void(const char* data, int64_t bytes)>;
    // Writes exactly `bytes` bytes to play.
    using Fill = std::function<void(char* data, int64_t bytes)>;
    // The stream ended on its own: a CWaveError code.
    using Failed = std::function<void(int code)>;

    CPulseStream();
    ~CPulseStream();
    CPulseStream(const CPulseStream&) = delete;
    CPulseStream& operator=(const CPulseStream&) = delete;

    // Returns a CWaveError code: NoError once the stream runs; NoService, NoResponse, NoDevice,
    // FormatRefused or OpenError, with nothing left open.
    int start(const Setup& setup, Captured captured, Fill fill, Failed failed);
    void stop();
    bool isRunning() const { return m_client.isOpen(); }

private:
    static void onStreamState(pa_stream* stream, void* self);
    static void onRead(pa_stream* stream, size_t bytes, void* self);
    static void onWrite(pa_stream* stream, size_t bytes, void* self);
    static void onWatch(pa_mainloop_api* api, pa_time_event* event, const struct timeval*, void* self);
    void read();
    void write(size_t bytes);
    void fail(int code);
    void watch();

    CPulseClient m_client;
    pa_stream* m_stream = nullptr;
    pa_time_event* m_watch = nullptr;
    Captured m_captured;
    Fill m_fill;
    Failed m_failed;
    // Guarded by the main loop's lock:
    bool m_running = false;                      // set once start() has seen the stream run
    bool m_ended = false;                        // the end was reported; nothing more is handed over
    bool m_moved = false;                        // data has moved since the start
    CPulseClient::Clock::time_point m_lastMoved; // the last data moved (or the start)
    std::vector<char> m_silence;                 // stands for stretches the server lost
};

} // namespace platform
