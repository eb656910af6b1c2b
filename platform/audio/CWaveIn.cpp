/*
 * Captures through a CCaptureBackend and delivers each full block channel by channel on the
 * owner's thread. The back end's data callback runs onCaptured on the capture thread, which
 * gathers bytes into m_buffer. Each full block goes to bufferDone, which splits it into the shared
 * channel arrays under the lock, posts handOff to the owner and waits on consumed. handOff calls
 * the handlers, then clears pending, which wakes the capture thread. Shared holds all state used
 * across threads and stays alive through the calls posted to the owner; every wait and every
 * posted call checks stopping first.
 */
#include "platform/audio/CWaveIn.h"

#include "platform/audio/CPulseCaptureBackend.h"
#include "platform/audio/CWaveError.h"
#include "platform/core/QueuedCall.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace platform {

struct CWaveIn::Shared {
    std::mutex lock;                  // guards everything below
    std::condition_variable consumed; // the owner finished a block, or stopping was set
    // Starts true: nothing is delivered until StartCapture clears it.
    bool stopping = true;
    bool leftActive = false;
    bool rightActive = false;
    std::vector<int32_t> left, right; // bufferBytes entries each while the channel is started
    CWaveFormat format;
    int bufferBytes = 0;
    // The sequence lets a posted handOff tell whether its block is still the one being waited for;
    // a stop sets pending to 0, so a handOff from before the stop finds no match and drops its
    // block.
    uint64_t sequence = 0; // last block posted
    uint64_t pending = 0;  // block the owner has not finished yet (0: none)
    // Which arrays hold the pending block: a channel started after the split (its array still all
    // zeros) or stopped since is not handed over with it.
    bool pendingLeft = false, pendingRight = false;
    uint64_t delivered = 0;
    // Becomes null when the owner is destroyed; from then on bufferDone and the failure callback
    // post nothing.
    QPointer<QObject> owner;
    Handlers handlers;
};

CWaveIn::CWaveIn(QObject* owner, Handlers handlers, std::unique_ptr<CCaptureBackend> backend)
    : m_shared(std::make_shared<Shared>()), m_backend(std::move(backend))
{
    if (!m_backend)
        m_backend = std::make_unique<CPulseCaptureBackend>();
    m_shared->owner = owner;
    m_shared->handlers = std::move(handlers);
}

// StopDevice wakes any capture thread that is waiting and stops the back end before the arrays are
// cleared.
CWaveIn::~CWaveIn()
{
    StopDevice();
    m_backend->close();
    std::lock_guard guard(m_shared->lock);
    m_shared->leftActive = m_shared->rightActive = false;
    m_shared->left.clear();
    m_shared->right.clear();
}

void CWaveIn::SetFormat(const CWaveFormat& format)
{
    m_format = format;
    std::lock_guard guard(m_shared->lock);
    m_shared->format = format;
}

bool CWaveIn::OpenDevice()
{
    m_result = m_backend->open(m_format, m_device);
    return m_result == CWaveError::NoError;
}

bool CWaveIn::StopDevice()
{
    {
        std::lock_guard guard(m_shared->lock);
        m_shared->stopping = true;
        // Clearing pending also makes any handOff already posted drop its block.
        m_shared->pending = 0;
    }
    m_shared->consumed.notify_all();
    // No hand-off can be waited for any more: joining the capture thread cannot deadlock.
    m_backend->stop();
    return true;
}

bool CWaveIn::StartCapture(int bufferBytes)
{
    // A buffer size of zero or less is reported as OutOfMemory.
    if (bufferBytes <= 0) {
        m_result = CWaveError::OutOfMemory;
        return false;
    }
    StopDevice();
    try {
        // The capture thread was just stopped, so resizing the buffer cannot overlap onCaptured.
        m_buffer.assign(size_t(bufferBytes), 0);
    } catch (const std::bad_alloc&) {
        m_result = CWaveError::OutOfMemory;
        return false;
    }
    m_filled = 0;
    {
        std::lock_guard guard(m_shared->lock);
        m_shared->stopping = false;
        m_shared->bufferBytes = bufferBytes;
        m_shared->format = m_format;
    }
    // The data callback captures this, because onCaptured uses m_buffer and m_filled. The failure
    // callback captures only the shared state and checks stopping twice: once on the capture side,
    // and again on the owner's thread, because a stop can come between posting and running.
    m_result = m_backend->start([this](const char* data, int64_t bytes) { onCaptured(data, bytes); },
                                [shared = m_shared](int code) {
                                    std::lock_guard guard(shared->lock);
                                    if (shared->stopping || !shared->owner)
                                        return;
                                    QueuedCall::post(shared->owner.data(), [shared, code] {
                                        {
                                            std::lock_guard guard(shared->lock);
                                            if (shared->stopping)
                                                return;
                                        }
                                        if (shared->handlers.lost)
                                            shared->handlers.lost(code);
                                    });
                                });
    if (m_result != CWaveError::NoError) {
        std::lock_guard guard(m_shared->lock);
        // Put back so that a late callback from the failed start delivers nothing.
        m_shared->stopping = true;
        return false;
    }
    return true;
}

bool CWaveIn::CloseDevice()
{
    StopDevice();
    m_backend->close();
    m_buffer.clear();
    // Releases the block's memory, not just its contents.
    m_buffer.shrink_to_fit();
    m_filled = 0;
    return true;
}

bool CWaveIn::StartLeft(int bufferBytes)
{
    return startChannel(true, bufferBytes);
}

bool CWaveIn::StartRight(int bufferBytes)
{
    return startChannel(false, bufferBytes);
}

bool CWaveIn::startChannel(bool left, int bufferBytes)
{
    bool anyActive = false;
    {
        std::lock_guard guard(m_shared->lock);
        anyActive = m_shared->leftActive || m_shared->rightActive;
    }
    // Only the first channel to start opens and starts the device; the second gets only its array.
    // A failed start closes the device again but keeps the start's error code in m_result.
    if (!anyActive) {
        if (!OpenDevice())
            return false;
        // A capture that cannot start leaves the channel off (and the device closed).
        if (!StartCapture(bufferBytes)) {
            const int result = m_result;
            CloseDevice();
            m_result = result;
            return false;
        }
    }
    std::vector<int32_t> samples;
    try {
        // A second channel started with another size still works: SplitBlock fills at most the
        // array's size, and handOff skips an array shorter than the block's count.
        samples.assign(size_t(std::max(bufferBytes, 0)), 0);
    } catch (const std::bad_alloc&) {
        m_result = CWaveError::OutOfMemory;
        if (!anyActive)
            CloseDevice();
        return false;
    }
    // The array is swapped in under the lock, but pendingLeft/pendingRight stay false, so a block
    // already waiting for the owner is not handed to this channel.
    std::lock_guard guard(m_shared->lock);
    (left ? m_shared->left : m_shared->right).swap(samples);
    (left ? m_shared->leftActive : m_shared->rightActive) = true;
    return true;
}

void CWaveIn::StopLeft()
{
    stopChannel(true);
}

void CWaveIn::StopRight()
{
    stopChannel(false);
}

void CWaveIn::stopChannel(bool left)
{
    bool otherActive = false;
    {
        std::lock_guard guard(m_shared->lock);
        (left ? m_shared->leftActive : m_shared->rightActive) = false;
        (left ? m_shared->pendingLeft : m_shared->pendingRight) = false;
        otherActive = left ? m_shared->rightActive : m_shared->leftActive;
    }
    // When neither channel is active the device closes, which stops the capture thread before the
    // array is freed.
    if (!otherActive)
        CloseDevice();
    // Declared before the guard, so it is destroyed after the lock is released and the old array
    // is freed outside the lock.
    std::vector<int32_t> freed;
    std::lock_guard guard(m_shared->lock);
    (left ? m_shared->left : m_shared->right).swap(freed);
}

QString CWaveIn::GetErrorText() const
{
    return CWaveError::Text(m_result);
}

bool CWaveIn::IsOpen() const
{
    return m_backend->isOpen();
}

bool CWaveIn::IsStopping() const
{
    std::lock_guard guard(m_shared->lock);
    return m_shared->stopping;
}

bool CWaveIn::IsLeftActive() const
{
    std::lock_guard guard(m_shared->lock);
    return m_shared->leftActive;
}

bool CWaveIn::IsRightActive() const
{
    std::lock_guard guard(m_shared->lock);
    return m_shared->rightActive;
}

int CWaveIn::BufferBytes() const
{
    std::lock_guard guard(m_shared->lock);
    return m_shared->bufferBytes;
}

uint64_t CWaveIn::DeliveredBlocks() const
{
    std::lock_guard guard(m_shared->lock);
    return m_shared->delivered;
}

// Capture thread: gathers the service's bytes into whole blocks.
void CWaveIn::onCaptured(const char* data, int64_t bytes)
{
    // With no buffer (no StartCapture) the loop does not run and the bytes are dropped. Example:
    // with 4096-byte blocks and 3000-byte chunks, the first chunk fills 3000 bytes; the second
    // completes the block with 1096 and starts the next with 1904.
    const int size = int(m_buffer.size());
    while (bytes > 0 && size > 0) {
        const int take = int(std::min<int64_t>(bytes, size - m_filled));
        std::memcpy(m_buffer.data() + m_filled, data, size_t(take));
        m_filled += take;
        data += take;
        bytes -= take;
        if (m_filled == size) {
            // Blocks until the owner has consumed the block or a stop wakes it, so the back end's
            // callback does not return in the meantime.
            bufferDone(m_shared, m_buffer.data(), m_filled);
            m_filled = 0;
        }
    }
}

// Capture thread: one finished block. Splits it into the channel arrays and waits until the owner
// has consumed them, or until stopping is set.
void CWaveIn::bufferDone(const std::shared_ptr<Shared>& shared, const char* data, int bytesRecorded)
{
    std::unique_lock guard(shared->lock);
    if (shared->stopping || bytesRecorded <= 0)
        return;
    const CWaveFormat& f = shared->format;
    // A channel takes part only when it is active and its array is allocated.
    const bool left = shared->leftActive && !shared->left.empty();
    const bool right = shared->rightActive && !shared->right.empty();
    if (!left && !right)
        return;
    const int frames =
        SplitBlock(data, bytesRecorded, f, left ? shared->left.data() : nullptr, int(shared->left.size()),
                   right ? shared->right.data() : nullptr, int(shared->right.size()));
    if (frames <= 0)
        return; // only 16-bit stereo is delivered
    const int align = f.blockAlign;
    // Example: a 4096-byte block of 16-bit stereo has 1024 frames, which gives 1024 samples per
    // channel; the cap of bufferBytes / blockAlign is also 1024.
    const int count = std::min(frames, shared->bufferBytes / align);
    if (!shared->owner)
        return;
    const uint64_t sequence = ++shared->sequence;
    shared->pending = sequence;
    shared->pendingLeft = left;
    shared->pendingRight = right;
    // The posted call holds its own reference to Shared, so the state outlives this CWaveIn if the
    // call runs late.
    QueuedCall::post(shared->owner.data(), [shared, sequence, count] { handOff(shared, sequence, count); });
    // The wait releases the lock, so handOff and a stop on the owner's thread can take it.
    shared->consumed.wait(guard, [&] { return shared->stopping || shared->pending != sequence; });
}

int CWaveIn::SplitBlock(const char* data, int bytesRecorded, const CWaveFormat& format, int32_t* left,
                        int leftSize, int32_t* right, int rightSize)
{
    // A blockAlign above 4 is accepted: each frame starts at i * blockAlign, and the right sample
    // is read half a frame in (offset 2 when blockAlign is 4).
    if (format.bitsPerSample != 16 || format.channels != 2 || format.blockAlign < 4 || bytesRecorded <= 0)
        return 0;
    const int align = format.blockAlign;
    const int frames = bytesRecorded / align;
    auto sampleAt = [data](int offset) {
        // The sample is copied out with memcpy because the byte data need not be aligned for
        // int16_t.
        int16_t v;
        std::memcpy(&v, data + offset, sizeof v);
        return int32_t(v);
    };
    if (left) {
        const int limit = std::min(frames, leftSize);
        for (int i = 0; i < limit; ++i)
            left[i] = sampleAt(i * align);
    }
    if (right) {
        const int limit = std::min(frames, rightSize);
        const int half = align / 2;
        for (int i = 0; i < limit; ++i)
            right[i] = sampleAt(i * align + half);
    }
    return frames;
}

// Owner's thread: hands one block to the handlers, KA1 first.
void CWaveIn::handOff(const std::shared_ptr<Shared>& shared, uint64_t sequence, int count)
{
    // The lock is not held while a handler runs, and a handler may stop a channel or the device.
    // So each channel is checked again under the lock just before its own handler.
    auto current = [&](bool left) -> int32_t* {
        std::lock_guard guard(shared->lock);
        if (shared->stopping || shared->pending != sequence)
            return nullptr;
        std::vector<int32_t>& samples = left ? shared->left : shared->right;
        const bool active = left ? shared->leftActive : shared->rightActive;
        const bool split = left ? shared->pendingLeft : shared->pendingRight;
        if (!active || !split || samples.size() < size_t(count))
            return nullptr;
        return samples.data();
    };
    {
        std::lock_guard guard(shared->lock);
        if (shared->stopping || shared->pending != sequence)
            return; // a block of a stopped capture: dropped
    }
    if (int32_t* samples = current(true); samples && shared->handlers.left)
        shared->handlers.left(samples, count);
    if (int32_t* samples = current(false); samples && shared->handlers.right)
        shared->handlers.right(samples, count);
    {
        std::lock_guard guard(shared->lock);
        // A stop during a handler has already set pending to 0; such a block is not counted as
        // delivered.
        if (shared->pending == sequence) {
            shared->pending = 0;
            ++shared->delivered;
        }
    }
    // Wakes bufferDone, which may then reuse the arrays for the next block.
    shared->consumed.notify_all();
}

} // namespace platform
