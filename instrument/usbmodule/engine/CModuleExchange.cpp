/*
 * The module protocol without any I/O. start resets the link state and sets the first command.
 * onReply counts each non-empty reply and sorts it by length. A status reply moves to the next
 * command only on an acknowledgement. A data block is converted at the current range and fed to
 * CRangeControl, which may change m_settings, and then the next command is chosen. watchdogTick
 * compares the reply count with the one seen at the previous tick.
 */
#include "instrument/usbmodule/engine/CModuleExchange.h"

#include "instrument/usbmodule/engine/ModuleProtocol.h"

#include <algorithm>

namespace usbmodule {

CModuleExchange::CModuleExchange() : m_samples(kMaxReplyBytes) {}

void CModuleExchange::resetLink()
{
    // resetLink leaves m_command, m_extremes and m_sampleCount alone. After restartAutoRange the
    // current command stands until the next acknowledgement or block; then the pending rate goes
    // out first.
    m_settings = CRangeControl::Settings{};
    m_settings.rateIndex = 0;
    m_settings.rangeIndex = 0;
    m_settings.sampleRate = kRates[0];
    m_settings.ratePending = true;
    m_settings.rangePending = true;
    m_frequency.reset();
    m_replies = 0;
    m_lastSeenReplies = 0;
    m_silentTicks = 0;
    m_blocks = 0;
}

void CModuleExchange::start()
{
    resetLink();
    m_command = RangeCommand(0);
    m_extremes = {};
    m_sampleCount = 0;
    m_running = true;
}

void CModuleExchange::restartAutoRange()
{
    resetLink();
}

// After an acknowledgement (and after a data block): a pending rate first, then a pending range,
// otherwise the next data block. The chosen change is no longer pending.
void CModuleExchange::chooseNextCommand()
{
    if (m_settings.ratePending) {
        m_command = RateCommand(m_settings.rateIndex);
        m_settings.ratePending = false;
    } else if (m_settings.rangePending) {
        m_command = RangeCommand(m_settings.rangeIndex);
        m_settings.rangePending = false;
    } else {
        m_command = kCommandBlock;
    }
}

CModuleExchange::Reply CModuleExchange::onReply(const uint8_t* bytes, size_t n)
{
    Reply reply;
    // A null or empty reply is not counted and does not reset the silence count.
    if (bytes == nullptr || n == 0)
        return reply;
    ++m_replies;
    m_silentTicks = 0;
    if (n < size_t(kDataBlockMinBytes)) {
        reply.kind = ReplyKind::Status;
        reply.status = bytes[0];
        // 0xFF and any unknown status keep the command as it is.
        if (bytes[0] == kReplyAck)
            chooseNextCommand();
        return reply;
    }
    reply.kind = ReplyKind::Data;
    const int count = int(std::min(n, size_t(kMaxReplyBytes)));
    // Clamped so ConvertSample always gets an index inside the range table.
    const int range = std::clamp(m_settings.rangeIndex, 0, kRangeCount - 1);
    for (int i = 0; i < count; ++i)
        m_samples[size_t(i)] = ConvertSample(bytes[i], range);
    m_sampleCount = count;
    // Recorded before run, because run may change m_settings for the next block; these describe
    // the block just taken.
    m_blockRateIndex = m_settings.rateIndex;
    m_blockRangeIndex = range;
    m_blockSampleRate = m_settings.sampleRate;
    ++m_blocks;
    const CRangeControl::Result result = m_control.run(m_samples.data(), count, m_settings);
    m_extremes = result.extremes;
    m_frequency = result.frequency;
    reply.sampleCount = count;
    reply.rateApplied = result.rateApplied;
    // Chosen after run, so a rate or range change that run set is the next thing sent.
    chooseNextCommand();
    return reply;
}

CModuleExchange::WatchdogAction CModuleExchange::watchdogTick()
{
    if (!m_running)
        return WatchdogAction::None;
    const bool silent = m_replies == m_lastSeenReplies;
    m_lastSeenReplies = m_replies;
    // Reset only by onReply. After a reply, the first tick returns None because the count moved;
    // each later silent tick returns Resend until the count reaches kWatchdogSilentTicks.
    ++m_silentTicks;
    if (m_silentTicks >= kWatchdogSilentTicks) {
        // Cleared so that later ticks return None until start is called again.
        m_running = false;
        return WatchdogAction::GiveUp;
    }
    return silent ? WatchdogAction::Resend : WatchdogAction::None;
}

} // namespace usbmodule
