#pragma once

#include "platform/audio/CPlaybackBackend.h"
#include "platform/audio/CPlaybackFeed.h"
#include "platform/audio/CPulseStream.h"

#include <memory>

namespace platform {

// Playback to the sound server: a playback stream (CPulseStream) on a connection of its own, made
// at every start, fed from whole buffers (CPlaybackFeed). The server keeps two buffers queued, and
// never less than a quarter of a second: with less, a busy machine lets it run dry between two
// requests. The stream reports its own end (server gone, device removed, no request for a few
// seconds).
class CPulsePlaybackBackend : public CPlaybackBackend
{
public:
    CPulsePlaybackBackend();
    ~CPulsePlaybackBackend() override;

    // Checks the format, and a chosen device against the server's list (the default device is
    // the server's own and needs no asking).
    int open(const CWaveFormat& format, const CWaveDevice& device) override;
    int start(int64_t bufferBytes, FillCallback fill, FailureCallback failure) override;
    void stop() override;
    void close() override;
    bool isOpen() const override { return m_open; }

private:
    CPulseStream m_stream;
    std::unique_ptr<CPlaybackFeed> m_feed; // read on the stream's thread while it runs
    CWaveFormat m_format;
    QByteArray m_device; // empty: the server's default output
    bool m_open = false;
};

} // namespace platform
