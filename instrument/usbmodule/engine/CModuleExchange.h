#pragma once

#include "instrument/usbmodule/engine/CRangeControl.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace usbmodule {

// The host's side of the module's exchange, without a port: it chooses the command byte, judges
// each reply (a status reply below 1000 bytes by its first byte, a data block otherwise), turns a
// data block into samples in input units, runs the range control and keeps the watchdog's count.
// The owner writes commandByte() after every reply and on every watchdog request.
class CModuleExchange
{
public:
    enum class ReplyKind { None, Status, Data };
    struct Reply {
        ReplyKind kind = ReplyKind::None;
        uint8_t status = 0;       // first byte of a status reply
        int sampleCount = 0;      // samples of a data block (at most kMaxReplyBytes)
        bool rateApplied = false; // the range control chose a new sample rate
    };
    enum class WatchdogAction {
        None,   // a reply came since the previous tick
        Resend, // no reply since the previous tick: write the command again
        GiveUp  // ten ticks without a reply: the exchange is lost
    };

    CModuleExchange();

    // Starts the exchange: command 0x20 (range 0), rate index 0 at 50000000 Hz, range index 0, a
    // rate and a range change pending, no frequency, counters zero, the watchdog running.
    void start();
    // The watchdog stops; replies that still arrive are judged as usual.
    void stop() { m_running = false; }
    bool running() const { return m_running; }
    // "自动": back to the fastest rate and the least sensitive range with both changes pending;
    // nothing is sent by it, the pending changes go out with the next command.
    void restartAutoRange();

    // One reply of n bytes. Bytes beyond kMaxReplyBytes are ignored.
    Reply onReply(const uint8_t* bytes, size_t n);
    // One watchdog tick.
    WatchdogAction watchdogTick();

    uint8_t commandByte() const { return m_command; }
    // Samples of the last data block, in input units (value scale 1).
    const int32_t* samples() const { return m_samples.data(); }
    int sampleCount() const { return m_sampleCount; }

    const CRangeControl::Settings& settings() const { return m_settings; }
    int rateIndex() const { return m_settings.rateIndex; }
    int rangeIndex() const { return m_settings.rangeIndex; }
    int32_t sampleRate() const { return m_settings.sampleRate; }
    // The tone's frequency in the last data block, Hz; nothing for a flat block or before one.
    std::optional<double> measuredFrequency() const { return m_frequency; }
    const CRangeControl::Extremes& extremes() const { return m_extremes; }
    // Rate and range index the last data block was taken with.
    int blockRateIndex() const { return m_blockRateIndex; }
    int blockRangeIndex() const { return m_blockRangeIndex; }
    int32_t blockSampleRate() const { return m_blockSampleRate; }
    uint32_t replyCount() const { return m_replies; }
    uint32_t blockCount() const { return m_blocks; }
    int silentTicks() const { return m_silentTicks; }

private:
    void resetLink();
    void chooseNextCommand();

    CRangeControl m_control;
    CRangeControl::Settings m_settings;
    CRangeControl::Extremes m_extremes;
    std::vector<int32_t> m_samples;
    int m_sampleCount = 0;
    uint8_t m_command = 0x20;
    std::optional<double> m_frequency;
    int m_blockRateIndex = 0;
    int m_blockRangeIndex = 0;
    int32_t m_blockSampleRate = 50000000;
    uint32_t m_replies = 0;
    uint32_t m_lastSeenReplies = 0;
    int m_silentTicks = 0;
    uint32_t m_blocks = 0;
    bool m_running = false;
};

} // namespace usbmodule
