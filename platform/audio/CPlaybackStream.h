#pragma once

#include "platform/audio/CPlaybackBackend.h"

#include <QIODevice>

#include <vector>

namespace platform {

// The endless read-only stream a pull-mode sink plays: each read continues where the last one
// ended, and whenever the current buffer is used up the fill callback writes the next one. Only the
// whole frames of a buffer are played.
class CPlaybackStream : public QIODevice
{
    Q_OBJECT
public:
    CPlaybackStream(int64_t bufferBytes, int frameBytes, CPlaybackBackend::FillCallback fill);

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;

    // Bytes of each buffer that are played: bufferBytes rounded down to whole frames.
    int64_t playedBytesPerBuffer() const { return m_playable; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    CPlaybackBackend::FillCallback m_fill;
    std::vector<char> m_buffer;
    int64_t m_playable;
    int64_t m_position;
};

} // namespace platform
