#pragma once

#include "platform/audio/CWaveDevice.h"
#include "platform/audio/CWaveFormat.h"

#include <cstdint>
#include <functional>

namespace platform {

// The audio service under a capture device. The sound server's back end (CPulseCaptureBackend) is
// the real one; tests put a fake in its place to reach the buffer edge cases that the service never
// produces on demand.
class CCaptureBackend
{
public:
    // Captured bytes in the opened format, any amount at a time, on the back end's capture thread.
    using DataCallback = std::function<void(const char* data, int64_t bytes)>;
    // The capture ended on its own (service gone, device removed): a CWaveError code, on the
    // capture thread.
    using FailureCallback = std::function<void(int code)>;

    virtual ~CCaptureBackend() = default;

    // Checks that the device exists and takes the format; returns a CWaveError code.
    virtual int open(const CWaveFormat& format, const CWaveDevice& device) = 0;
    // Starts capturing on a thread of its own; returns a CWaveError code.
    virtual int start(DataCallback data, FailureCallback failure) = 0;
    // Stops capturing; after it returns no callback runs. Never blocks on the user-interface
    // thread: callers release anything a callback may wait for before calling it.
    virtual void stop() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
};

} // namespace platform
