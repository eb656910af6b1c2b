#pragma once

#include "platform/audio/CWaveDevice.h"
#include "platform/audio/CWaveFormat.h"

#include <cstdint>
#include <functional>

namespace platform {

// The audio service under a playback device. The sound server's back end (CPulsePlaybackBackend) is
// the real one; tests put a fake in its place that asks for buffers on demand, so the synthesizer
// is driven without a sound card.
//
// The device plays a stream of whole buffers: whenever it has room for the next one it asks the
// fill callback for exactly bufferBytes bytes, and plays the whole frames of them (bytes past the
// last whole frame of a buffer are dropped, so the stream never slips by part of a frame). Two
// buffers are in flight: while one plays, the next is being filled.
class CPlaybackBackend
{
public:
    // Writes the next bufferBytes bytes to play, in the opened format, on the back end's playback
    // thread. Must not wait for the thread that calls stop().
    using FillCallback = std::function<void(char* data, int64_t bytes)>;
    // The playback ended on its own (service gone, device removed): a CWaveError code, on the
    // playback thread.
    using FailureCallback = std::function<void(int code)>;

    virtual ~CPlaybackBackend() = default;

    // Checks that the device exists and takes the format; returns a CWaveError code.
    virtual int open(const CWaveFormat& format, const CWaveDevice& device) = 0;
    // Starts playing on a thread of its own, buffers of bufferBytes bytes (at least one frame);
    // returns a CWaveError code.
    virtual int start(int64_t bufferBytes, FillCallback fill, FailureCallback failure) = 0;
    // Stops playing and drops what is queued; after it returns no callback runs. Callers release
    // anything the fill callback may wait for before calling it.
    virtual void stop() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
};

} // namespace platform
