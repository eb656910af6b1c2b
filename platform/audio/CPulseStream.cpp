/*
 * Runs one record or playback stream on a server connection of its own. start() connects the
 * client, then, under the main loop's lock, creates the stream, attaches callbacks, connects it
 * with the requested buffering and waits until it is ready. It then arms a watch timer and a
 * lost-connection handler, both of which lead into fail(). On the loop's thread, read() and
 * write() move data and stamp m_lastMoved, which watch() checks every 250 ms to detect a stall.
 * fail() reports at most once per start, and stop() detaches everything under the lock before
 * closing the client.
 */
#include "platform/audio/CPulseStream.h"

#include "platform/audio/CWaveError.h"

#include <pulse/pulseaudio.h>

#include <algorithm>

namespace platform {

namespace {

// How often a running stream checks that it still moves.
constexpr pa_usec_t kWatchPeriodUs = 250000;

pa_sample_spec sampleSpec(const CWaveFormat& format)
{
    pa_sample_spec spec;
    // Any width other than 8 is given to the server as signed 16-bit little-endian.
    spec.format = format.bitsPerSample == 8 ? PA_SAMPLE_U8 : PA_SAMPLE_S16LE;
    spec.rate = format.samplesPerSec;
    spec.channels = uint8_t(format.channels);
    return spec;
}

// The code for a stream that could not be opened.
int openFailure(pa_context* context)
{
    // Maps the context's last error. Example: an unknown device name gives PA_ERR_NOENTITY and so
    // NoDevice. Anything not listed becomes OpenError.
    switch (pa_context_errno(context)) {
    case PA_ERR_NOENTITY:
        return CWaveError::NoDevice;
    case PA_ERR_INVALID:
    case PA_ERR_NOTSUPPORTED:
        return CWaveError::FormatRefused;
    case PA_ERR_CONNECTIONTERMINATED:
    case PA_ERR_CONNECTIONREFUSED:
        return CWaveError::NoService;
    case PA_ERR_TIMEOUT:
        return CWaveError::NoResponse;
    default:
        return CWaveError::OpenError;
    }
}

} // namespace

CPulseStream::CPulseStream() = default;

CPulseStream::~CPulseStream()
{
    stop();
}

int CPulseStream::start(const Setup& setup, Captured captured, Fill fill, Failed failed)
{
    stop();
    if (setup.format.check() != CWaveError::NoError)
        return CWaveError::FormatRefused;
    // One deadline covers both the connection and the stream's readiness, so start() waits at most
    // kAnswerTimeout in all.
    const auto deadline = CPulseClient::Clock::now() + CPulseClient::kAnswerTimeout;
    int result = m_client.connect(deadline);
    if (result != CWaveError::NoError)
        return result;
    {
        // Callbacks and flags are set under the lock because the loop's thread is already running
        // and reads them from its callbacks.
        CPulseClient::Locker locker(m_client);
        m_captured = std::move(captured);
        m_fill = std::move(fill);
        m_failed = std::move(failed);
        // m_running stays false until the stream is seen ready, so callbacks during setup hand
        // nothing to the owner. A cleared m_ended re-arms fail() for this start.
        m_running = false;
        m_ended = false;
        const pa_sample_spec spec = sampleSpec(setup.format);
        pa_channel_map map;
        pa_channel_map_init_auto(&map, spec.channels, PA_CHANNEL_MAP_DEFAULT);
        const bool record = setup.direction == Record;
        m_stream = pa_stream_new(m_client.context(), record ? "capture" : "playback", &spec, &map);
        if (!m_stream) {
            result = CWaveError::FormatRefused;
        } else {
            pa_stream_set_state_callback(m_stream, &CPulseStream::onStreamState, this);
            if (record)
                pa_stream_set_read_callback(m_stream, &CPulseStream::onRead, this);
            else
                pa_stream_set_write_callback(m_stream, &CPulseStream::onWrite, this);
            pa_buffer_attr attr;
            // uint32_t(-1) leaves each value to the server. Only one field is overridden below,
            // depending on the direction.
            attr.maxlength = uint32_t(-1);
            attr.tlength = uint32_t(-1);
            attr.prebuf = uint32_t(-1);
            attr.minreq = uint32_t(-1);
            attr.fragsize = uint32_t(-1);
            const char* device = setup.device.isEmpty() ? nullptr : setup.device.constData();
            // Clamped to between 1 byte and 16 MiB before narrowing. Example: 0 becomes 1, and
            // 10^9 becomes 16,777,216.
            const uint32_t bytes = uint32_t(std::clamp<int64_t>(setup.bufferBytes, 1, 1 << 24));
            int connected;
            if (record) {
                // Stretches of about bufferBytes: blocks arrive as they are filled.
                attr.fragsize = bytes;
                connected = pa_stream_connect_record(m_stream, device, &attr, PA_STREAM_ADJUST_LATENCY);
            } else {
                // For playback only the target length is set, which is the amount kept queued at
                // the server.
                attr.tlength = bytes;
                connected =
                    pa_stream_connect_playback(m_stream, device, &attr, PA_STREAM_NOFLAGS, nullptr, nullptr);
            }
            if (connected < 0) {
                // The connect call failed at once, so the code comes from the context's error.
                result = openFailure(m_client.context());
            } else {
                // Ends at READY or at a failed or terminated state. The lock is released while
                // waiting, so stream callbacks may run meanwhile.
                const bool answered = m_client.waitUntil(
                    [this] {
                        const pa_stream_state_t state = pa_stream_get_state(m_stream);
                        return state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state);
                    },
                    deadline);
                if (!answered)
                    result = CWaveError::NoResponse;
                else if (pa_stream_get_state(m_stream) != PA_STREAM_READY)
                    result = openFailure(m_client.context());
            }
        }
        if (result == CWaveError::NoError) {
            // Set only once the stream is known ready. From here, read() hands data over and
            // onStreamState reports failures.
            m_running = true;
            m_moved = false;
            // The stall clock starts here. Because m_moved is false, the first data is allowed 2 *
            // kStallTimeout.
            m_lastMoved = CPulseClient::Clock::now();
            // A lost connection is reported as FatalError through the same once-only fail().
            m_client.setLostHandler([this] { fail(CWaveError::FatalError); });
            // Fires after 250 ms; watch() rearms it on each check until a stall is reported.
            m_watch = pa_context_rttime_new(m_client.context(), pa_rtclock_now() + kWatchPeriodUs,
                                            &CPulseStream::onWatch, this);
            // What the server asked for while the stream was being set up.
            if (!record) {
                // size_t(-1) is the library's error value, and zero means nothing is wanted yet.
                // Either way nothing is written here.
                const size_t wanted = pa_stream_writable_size(m_stream);
                if (wanted != size_t(-1) && wanted > 0)
                    write(wanted);
            }
        }
    }
    // Any failure tears down the stream and the client, so nothing is left open.
    if (result != CWaveError::NoError)
        stop();
    return result;
}

void CPulseStream::stop()
{
    // A stream whose client never connected, or that was already stopped, has nothing to take
    // down.
    if (!m_client.isOpen())
        return;
    {
        CPulseClient::Locker locker(m_client);
        // Setting m_ended also keeps a late fail() from reporting after stop().
        m_running = false;
        m_ended = true;
        // The lost handler captures this, so it is cleared while the loop still runs.
        m_client.setLostHandler(nullptr);
        if (m_watch) {
            m_client.freeTimer(m_watch);
            m_watch = nullptr;
        }
        if (m_stream) {
            pa_stream_set_state_callback(m_stream, nullptr, nullptr);
            pa_stream_set_read_callback(m_stream, nullptr, nullptr);
            pa_stream_set_write_callback(m_stream, nullptr, nullptr);
            // Sends the request and returns: nothing waits for a server that may not answer.
            pa_stream_disconnect(m_stream);
            pa_stream_unref(m_stream);
            m_stream = nullptr;
        }
    }
    // Closed outside the lock, since ending the loop's thread needs it unlocked. Afterwards no
    // callback can touch the fields cleared below.
    m_client.close();
    m_captured = nullptr;
    m_fill = nullptr;
    m_failed = nullptr;
}

void CPulseStream::fail(int code)
{
    // Only the first end is reported. Later calls, and any after stop(), return without calling
    // m_failed.
    if (m_ended)
        return;
    m_ended = true;
    if (m_failed)
        m_failed(code);
}

void CPulseStream::onStreamState(pa_stream* stream, void* self)
{
    auto* s = static_cast<CPulseStream*>(self);
    // Every state change wakes start()'s wait, which checks for READY or failure.
    s->m_client.signal();
    // Only a stream that start() saw running is reported here. Failures during setup are returned
    // by start() instead.
    if (s->m_running && !PA_STREAM_IS_GOOD(pa_stream_get_state(stream)))
        s->fail(CWaveError::FatalError);
}

void CPulseStream::onRead(pa_stream*, size_t, void* self)
{
    static_cast<CPulseStream*>(self)->read();
}

void CPulseStream::read()
{
    for (;;) {
        const void* data = nullptr;
        size_t bytes = 0;
        // A peek error ends reading. It is reported only for a running stream.
        if (pa_stream_peek(m_stream, &data, &bytes) < 0) {
            if (m_running)
                fail(CWaveError::FatalError);
            return;
        }
        if (bytes == 0)
            return; // nothing more to read
        // Until start() has returned nothing is handed over: the owner's thread may be waiting
        // in it for this lock, and the hand-off waits for that thread.
        if (m_running && !m_ended && m_captured) {
            if (data) {
                m_captured(static_cast<const char*>(data), int64_t(bytes));
            } else {
                // A hole, where data is null but bytes is not, is replaced by that many zero
                // bytes. Example: a 4096-byte hole hands over 4096 zeros.
                m_silence.assign(bytes, 0);
                m_captured(m_silence.data(), int64_t(bytes));
            }
            // Measured from the end of the hand-off, which may have waited for the owner.
            m_lastMoved = CPulseClient::Clock::now();
            m_moved = true;
        }
        // Every peeked fragment is dropped, including holes and fragments not handed over during
        // setup, so the next peek moves on.
        pa_stream_drop(m_stream);
    }
}

void CPulseStream::onWrite(pa_stream*, size_t bytes, void* self)
{
    static_cast<CPulseStream*>(self)->write(bytes);
}

void CPulseStream::write(size_t bytes)
{
    // Loops because begin_write may grant less than asked. Stops once the request is filled, the
    // stream ended, or there is no fill callback.
    while (bytes > 0 && m_fill && !m_ended) {
        void* buffer = nullptr;
        size_t take = bytes;
        // On any failure the rest of the request is left unfilled, and no movement is stamped.
        if (pa_stream_begin_write(m_stream, &buffer, &take) < 0 || !buffer || take == 0)
            return;
        // begin_write may offer more than asked, so only the requested amount is filled and
        // written.
        take = std::min(take, bytes);
        m_fill(static_cast<char*>(buffer), int64_t(take));
        if (pa_stream_write(m_stream, buffer, take, nullptr, 0, PA_SEEK_RELATIVE) < 0)
            return;
        bytes -= take;
    }
    // Also reached when the loop did nothing (no fill callback, or already ended), and that still
    // counts as movement.
    m_lastMoved = CPulseClient::Clock::now();
    m_moved = true;
}

void CPulseStream::onWatch(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self)
{
    static_cast<CPulseStream*>(self)->watch();
}

void CPulseStream::watch()
{
    // Example: with kStallTimeout at 3000 ms, a stream with no data yet fails once more than 6000
    // ms have passed since start. One that has moved data fails once more than 3000 ms have passed
    // since its last move. Checks run every 250 ms, so detection can lag by up to that.
    const auto allowed = m_moved ? kStallTimeout : 2 * kStallTimeout;
    if (m_running && !m_ended && CPulseClient::Clock::now() - m_lastMoved > allowed) {
        // The timer is not rearmed after a stall report, so the watch ends with it.
        fail(CWaveError::Stalled);
        return;
    }
    // Rearmed relative to now, so checks stay 250 ms apart even when one runs late.
    if (m_watch)
        pa_context_rttime_restart(m_client.context(), m_watch, pa_rtclock_now() + kWatchPeriodUs);
}

} // namespace platform
