/*
 * Plays synthesized 16-bit stereo PCM through a playback backend and, on request, copies what it
 * plays back to the owner as per-channel blocks. The object and the backend's fill callback share
 * one Shared record guarded by its mutex: the synthesizer, the open and stopping flags, the buffer
 * size and the feed switches. StartChannel opens the backend when it is not yet open, and
 * StopChannel closes it once neither channel plays. refill runs on the backend's side, fills the
 * buffer and posts copied blocks to the owner's thread, where the handlers run only while the
 * object is alive.
 */
#include "instrument/generator/CCreatWave.h"

#include "platform/audio/CPulsePlaybackBackend.h"
#include "platform/audio/CWaveError.h"
#include "platform/core/QueuedCall.h"

#include <QPointer>

#include <algorithm>
#include <atomic>
#include <mutex>

namespace generator {

struct CCreatWave::Shared {
    mutable std::mutex lock;
    CWaveSynthesizer synth;
    // Starts true, so a fill that comes before open or after close writes silence.
    bool stopping = true;
    bool open = false;
    int bufferBytes = 4096;
    int blockAlign = 4;
    // A one-shot request per channel: the next filled block of a playing channel is posted once,
    // then the flag is cleared.
    bool sendOnce[2] = {false, false};
    bool continuousFeed = false;
    // Cleared by the destructor; posted calls test it without the lock and skip the handlers once
    // the object is gone.
    std::atomic<bool> alive{true};
    QPointer<QObject> owner;
    Handlers handlers;
};

CCreatWave::CCreatWave(QObject* owner, Handlers handlers, std::unique_ptr<platform::CPlaybackBackend> backend)
    : m_shared(std::make_shared<Shared>()), m_backend(std::move(backend))
{
    m_shared->owner = owner;
    m_shared->handlers = std::move(handlers);
    // With no backend given, PulseAudio playback is used.
    if (!m_backend)
        m_backend = std::make_unique<platform::CPulsePlaybackBackend>();
}

CCreatWave::~CCreatWave()
{
    // Cleared before close, so blocks or loss reports already queued never reach the handlers.
    m_shared->alive = false;
    close();
}

void CCreatWave::SetFormat(const platform::CWaveFormat& format)
{
    m_format = format;
    std::lock_guard guard(m_shared->lock);
    m_shared->synth.sampleRate = format.samplesPerSec;
}

bool CCreatWave::open(int bufferBytes)
{
    m_result = m_backend->open(m_format, m_device);
    if (m_result != platform::CWaveError::NoError)
        return false;
    if (!m_format.isPcm16Stereo()) {
        m_backend->close();
        m_result = platform::CWaveError::FormatRefused;
        return false;
    }
    {
        std::lock_guard guard(m_shared->lock);
        m_shared->stopping = false;
        // At least one frame per buffer; for example, a request of 0 bytes with blockAlign 4 gives
        // 4.
        m_shared->bufferBytes = std::max(bufferBytes, int(m_format.blockAlign));
        m_shared->blockAlign = m_format.blockAlign;
        m_shared->synth.sampleRate = m_format.samplesPerSec;
    }
    // The fill callback keeps Shared alive while the backend may still call it; the loss callback
    // holds it weakly and does nothing once Shared is gone.
    std::weak_ptr<Shared> weak = m_shared;
    std::shared_ptr<Shared> shared = m_shared;
    m_result = m_backend->start(
        m_shared->bufferBytes, [shared](char* data, int64_t bytes) { refill(shared, data, bytes); },
        [weak](int code) {
            const auto s = weak.lock();
            if (!s || !s->owner)
                return;
            platform::QueuedCall::post(s->owner.data(), [s, code] {
                if (s->alive && s->handlers.lost)
                    s->handlers.lost(code);
            });
        });
    // A failed start leaves open false and stopping true, as before the call.
    if (m_result != platform::CWaveError::NoError) {
        {
            std::lock_guard guard(m_shared->lock);
            m_shared->stopping = true;
        }
        m_backend->close();
        return false;
    }
    std::lock_guard guard(m_shared->lock);
    m_shared->open = true;
    return true;
}

bool CCreatWave::close()
{
    {
        std::lock_guard guard(m_shared->lock);
        if (!m_shared->open)
            return true;
        m_shared->stopping = true;
    }
    // Without the lock: a fill in progress finishes (it sees `stopping` and plays silence), and
    // after stop() returns none runs.
    m_backend->stop();
    m_backend->close();
    std::lock_guard guard(m_shared->lock);
    m_shared->open = false;
    return true;
}

void CCreatWave::refill(const std::shared_ptr<Shared>& shared, char* data, int64_t bytes)
{
    std::vector<int32_t> blocks[2];
    QPointer<QObject> owner;
    {
        std::lock_guard guard(shared->lock);
        if (shared->stopping) {
            std::fill(data, data + bytes, char(0));
            return;
        }
        const int frames = shared->synth.fill(data, bytes, shared->blockAlign);
        for (int which = 0; which < 2; ++which) {
            // Only playing channels that have a one-shot request or continuous feed get a block.
            if (!shared->synth.channel[which].playing || !(shared->sendOnce[which] || shared->continuousFeed))
                continue;
            std::vector<int32_t>& block = blocks[which];
            block.resize(size_t(frames));
            for (int i = 0; i < frames; ++i) {
                // Frame i takes 4 bytes, with the channel's sample at byte offset 2 × which, read
                // little-endian and signed; for example, bytes 0x00 0x80 give −32768.
                const auto* p =
                    reinterpret_cast<const unsigned char*>(data) + size_t(i) * 4 + size_t(which) * 2;
                block[size_t(i)] = int16_t(uint16_t(p[0] | (p[1] << 8)));
            }
            shared->sendOnce[which] = false;
        }
        owner = shared->owner;
    }
    // Nothing is posted when the owner is gone or no channel produced a block.
    if (!owner || (blocks[0].empty() && blocks[1].empty()))
        return;
    // Posted as copies: the fill never waits for the owner's thread.
    platform::QueuedCall::post(owner.data(),
                               [shared, left = std::move(blocks[0]), right = std::move(blocks[1])] {
                                   if (!shared->alive)
                                       return;
                                   if (!left.empty() && shared->handlers.left)
                                       shared->handlers.left(left);
                                   // Checked again because the left handler may have destroyed the
                                   // object.
                                   if (!shared->alive)
                                       return;
                                   if (!right.empty() && shared->handlers.right)
                                       shared->handlers.right(right);
                               });
}

bool CCreatWave::StartChannel(Channel which, int32_t frequency, int bufferBytes)
{
    bool anyPlaying;
    {
        std::lock_guard guard(m_shared->lock);
        // The frequency is stored before opening, so the first fill already uses it.
        m_shared->synth.channel[which].frequency = frequency;
        anyPlaying = m_shared->open;
    }
    // Opens the backend only when it is not open yet; a failed open leaves the channel not
    // playing.
    if (!anyPlaying && !open(bufferBytes))
        return false;
    std::lock_guard guard(m_shared->lock);
    m_shared->synth.channel[which].playing = true;
    // The channel's first filled block is sent to the owner once.
    m_shared->sendOnce[which] = true;
    return true;
}

bool CCreatWave::StopChannel(Channel which)
{
    bool closeNow;
    {
        std::lock_guard guard(m_shared->lock);
        m_shared->sendOnce[which] = false;
        // When nothing is open, the call only clears the one-shot request.
        if (m_shared->stopping)
            return true;
        m_shared->synth.channel[which].playing = false;
        // The backend is closed when the other channel is not playing.
        closeNow = !m_shared->synth.channel[1 - which].playing;
    }
    return closeNow ? close() : true;
}

void CCreatWave::Update(const std::function<void(CWaveSynthesizer&)>& change)
{
    std::lock_guard guard(m_shared->lock);
    change(m_shared->synth);
}

CWaveSynthesizer CCreatWave::Settings() const
{
    std::lock_guard guard(m_shared->lock);
    // Returns a copy taken under the lock, so it stays consistent while fills go on.
    return m_shared->synth;
}

void CCreatWave::SetSendOnce(Channel which, bool on)
{
    std::lock_guard guard(m_shared->lock);
    m_shared->sendOnce[which] = on;
}

void CCreatWave::SetContinuousFeed(bool on)
{
    std::lock_guard guard(m_shared->lock);
    m_shared->continuousFeed = on;
}

bool CCreatWave::ContinuousFeed() const
{
    std::lock_guard guard(m_shared->lock);
    return m_shared->continuousFeed;
}

bool CCreatWave::IsOpen() const
{
    std::lock_guard guard(m_shared->lock);
    return m_shared->open;
}

bool CCreatWave::IsStopping() const
{
    std::lock_guard guard(m_shared->lock);
    return m_shared->stopping;
}

bool CCreatWave::IsPlaying(Channel which) const
{
    std::lock_guard guard(m_shared->lock);
    return m_shared->synth.channel[which].playing;
}

int CCreatWave::BufferBytes() const
{
    std::lock_guard guard(m_shared->lock);
    return m_shared->bufferBytes;
}

QString CCreatWave::GetErrorText() const
{
    return platform::CWaveError::Text(m_result);
}

} // namespace generator
