#pragma once

#include "platform/audio/CCaptureBackend.h"
#include "platform/audio/CPulseStream.h"

namespace platform {

// Capture from the sound server: a record stream (CPulseStream) on a connection of its own, made
// at every start, so capture works again as soon as a server that went away is back. The stream
// reports its own end (server gone, device removed, no data for a few seconds).
class CPulseCaptureBackend : public CCaptureBackend
{
public:
    // Stretches the server hands over at a time: small, so blocks arrive as they are filled.
    static constexpr int64_t kFragmentBytes = 8192;

    CPulseCaptureBackend();
    ~CPulseCaptureBackend() override;

    // Checks the format, and a chosen device against the server's list (the default device is
    // the server's own and needs no asking).
    int open(const CWaveFormat& format, const CWaveDevice& device) override;
    int start(DataCallback data, FailureCallback failure) override;
    void stop() override;
    void close() override;
    bool isOpen() const override { return m_open; }

private:
    CPulseStream m_stream;
    CWaveFormat m_format;
    QByteArray m_device; // empty: the server's default input
    bool m_open = false;
};

} // namespace platform
