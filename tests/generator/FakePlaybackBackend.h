#pragma once

// A fake audio service for the playback tests: nothing plays until the test asks for buffers with
// pull(), which calls the fill callback on the calling thread (or, with pullOnThread(), on a
// thread of its own, as the real service does) and keeps every whole frame played.
#include "platform/audio/CPlaybackBackend.h"
#include "platform/audio/CWaveError.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace fake {

using platform::CPlaybackBackend;
using platform::CWaveError;
using platform::CWaveFormat;

// What the fake service has been asked to do, readable after the device took the fake.
struct PlaybackLog {
    std::atomic<int> opens{0}, starts{0}, stops{0}, closes{0};
    int openResult = CWaveError::NoError;
    int startResult = CWaveError::NoError;
    CWaveFormat format;
    int64_t bufferBytes = 0;
    // Bytes played since the last start: the whole frames of every buffer pulled.
    std::mutex lock;
    std::vector<char> played;
    std::atomic<int> buffersPulled{0};
};

class FakePlaybackBackend : public CPlaybackBackend
{
public:
    explicit FakePlaybackBackend(std::shared_ptr<PlaybackLog> log) : m_log(std::move(log)) {}
    ~FakePlaybackBackend() override { stop(); }

    int open(const CWaveFormat& format, const platform::CWaveDevice&) override
    {
        ++m_log->opens;
        m_log->format = format;
        m_open = m_log->openResult == CWaveError::NoError;
        return m_log->openResult;
    }
    int start(int64_t bufferBytes, FillCallback fill, FailureCallback failure) override
    {
        stop();
        ++m_log->starts;
        if (m_log->startResult != CWaveError::NoError)
            return m_log->startResult;
        {
            std::lock_guard guard(m_log->lock);
            m_log->played.clear();
            m_log->bufferBytes = bufferBytes;
        }
        std::lock_guard guard(m_callLock);
        m_fill = std::move(fill);
        m_failure = std::move(failure);
        m_running = true;
        return CWaveError::NoError;
    }
    void stop() override
    {
        if (m_worker.joinable())
            m_worker.join();
        std::lock_guard guard(m_callLock);
        if (!m_running)
            return;
        m_running = false;
        m_fill = nullptr;
        m_failure = nullptr;
        ++m_log->stops;
    }
    void close() override
    {
        stop();
        if (m_open)
            ++m_log->closes;
        m_open = false;
    }
    bool isOpen() const override { return m_open; }

    // Test side: the service asks for `count` buffers now, on the calling thread. False when the
    // device is not playing.
    bool pull(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            std::lock_guard guard(m_callLock);
            if (!m_running)
                return false;
            const int64_t bytes = m_log->bufferBytes;
            std::vector<char> buffer(size_t(bytes), char(0x5A));
            m_fill(buffer.data(), bytes);
            const int frame = m_log->format.blockAlign > 0 ? m_log->format.blockAlign : 4;
            const int64_t whole = bytes / frame * frame;
            std::lock_guard logGuard(m_log->lock);
            m_log->played.insert(m_log->played.end(), buffer.begin(), buffer.begin() + whole);
            ++m_log->buffersPulled;
        }
        return true;
    }
    // The same on a playback thread of the fake's own; stop() joins it.
    void pullOnThread(int count)
    {
        if (m_worker.joinable())
            m_worker.join();
        m_worker = std::thread([this, count] { pull(count); });
    }
    void waitPulls()
    {
        if (m_worker.joinable())
            m_worker.join();
    }
    // The service ends the stream on its own.
    void fail(int code)
    {
        std::lock_guard guard(m_callLock);
        if (m_running && m_failure)
            m_failure(code);
    }

    // The 16-bit samples played so far, interleaved left and right.
    static std::vector<int16_t> samples(PlaybackLog& log)
    {
        std::lock_guard guard(log.lock);
        std::vector<int16_t> out(log.played.size() / 2);
        for (size_t i = 0; i < out.size(); ++i)
            out[i] =
                int16_t(uint16_t(uint8_t(log.played[2 * i])) | uint16_t(uint8_t(log.played[2 * i + 1])) << 8);
        return out;
    }

private:
    std::shared_ptr<PlaybackLog> m_log;
    bool m_open = false;
    std::mutex m_callLock;
    bool m_running = false;
    FillCallback m_fill;
    FailureCallback m_failure;
    std::thread m_worker;
};

} // namespace fake
