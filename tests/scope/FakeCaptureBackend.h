#pragma once

// A fake audio service for the capture tests: a capture thread that hands queued chunks (or a
// failure) to the capture device, one callback per chunk, and a log of what it was asked to do.
#include "platform/audio/CCaptureBackend.h"
#include "platform/audio/CWaveError.h"

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace fake {

using platform::CCaptureBackend;
using platform::CWaveError;
using platform::CWaveFormat;

// What the fake service has been asked to do, readable after the CWaveIn took the fake.
struct FakeLog {
    std::atomic<int> opens{0}, starts{0}, stops{0}, closes{0};
    int openResult = CWaveError::NoError;
    int startResult = CWaveError::NoError;
    std::atomic<bool> inCallback{false};
    std::atomic<int> chunksFed{0};
};

// A capture thread that hands queued chunks to the device, one callback per chunk.
class FakeBackend : public CCaptureBackend
{
public:
    explicit FakeBackend(std::shared_ptr<FakeLog> log) : m_log(std::move(log)) {}
    ~FakeBackend() override { stop(); }

    int open(const CWaveFormat&, const platform::CWaveDevice&) override
    {
        ++m_log->opens;
        m_open = m_log->openResult == CWaveError::NoError;
        return m_log->openResult;
    }
    int start(DataCallback data, FailureCallback failure) override
    {
        stop();
        {
            std::lock_guard guard(m_lock);
            m_queue.clear(); // a fresh stream starts empty
        }
        ++m_log->starts;
        if (m_log->startResult != CWaveError::NoError)
            return m_log->startResult;
        m_data = std::move(data);
        m_failure = std::move(failure);
        m_running = true;
        m_thread = std::thread([this] { run(); });
        return CWaveError::NoError;
    }
    void stop() override
    {
        if (!m_thread.joinable())
            return;
        {
            std::lock_guard guard(m_lock);
            m_running = false;
        }
        m_wake.notify_all();
        m_thread.join();
        ++m_log->stops;
        std::lock_guard guard(m_lock);
        m_queue.clear(); // a stopped service keeps nothing
        m_failCode = 0;
    }
    void close() override
    {
        stop();
        if (m_open)
            ++m_log->closes;
        m_open = false;
    }
    bool isOpen() const override { return m_open; }

    // Test side: queue bytes (or a failure) for the capture thread.
    void feed(std::vector<char> bytes)
    {
        {
            std::lock_guard guard(m_lock);
            m_queue.push_back(std::move(bytes));
        }
        m_wake.notify_all();
    }
    void fail(int code)
    {
        {
            std::lock_guard guard(m_lock);
            m_failCode = code;
        }
        m_wake.notify_all();
    }

private:
    void run()
    {
        for (;;) {
            std::vector<char> chunk;
            int failCode = 0;
            {
                std::unique_lock guard(m_lock);
                m_wake.wait(guard, [&] { return !m_running || !m_queue.empty() || m_failCode != 0; });
                if (!m_running)
                    return;
                if (m_failCode != 0) {
                    failCode = m_failCode;
                    m_failCode = 0;
                } else {
                    chunk = std::move(m_queue.front());
                    m_queue.pop_front();
                }
            }
            m_log->inCallback = true;
            if (failCode != 0)
                m_failure(failCode);
            else
                m_data(chunk.data(), int64_t(chunk.size()));
            m_log->inCallback = false;
            ++m_log->chunksFed;
        }
    }

    std::shared_ptr<FakeLog> m_log;
    bool m_open = false;
    DataCallback m_data;
    FailureCallback m_failure;
    std::thread m_thread;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<std::vector<char>> m_queue;
    int m_failCode = 0;
    bool m_running = false;
};

// 16-bit stereo frames: left = base + i, right = −(base + i).
inline std::vector<char> frames(int count, int base)
{
    std::vector<char> bytes(size_t(count) * 4);
    for (int i = 0; i < count; ++i) {
        const int16_t l = int16_t(base + i), r = int16_t(-(base + i));
        std::memcpy(&bytes[size_t(i) * 4], &l, 2);
        std::memcpy(&bytes[size_t(i) * 4 + 2], &r, 2);
    }
    return bytes;
}

} // namespace fake
