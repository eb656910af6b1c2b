#include "instrument/scope/engine/CChannelPipeline.h"

#include "instrument/scope/engine/CTrigger.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace scope {

namespace {

const char* channelName(CChannelPipeline::Channel c)
{
    return c == CChannelPipeline::Left ? "KA1" : "CH2";
}

// 32-bit combination with wrap-around (the sums of 16-bit samples never wrap; filtered values may).
int32_t combineSamples(int op, int32_t ka1, int32_t ch2)
{
    const uint32_t a = uint32_t(ka1);
    const uint32_t b = uint32_t(ch2);
    switch (op) {
    case CChannelPipeline::Sum:
        return int32_t(a + b);
    case CChannelPipeline::Difference:
        return int32_t(a - b);
    case CChannelPipeline::Product:
        return int32_t(b * a);
    default:
        return ka1;
    }
}

} // namespace

CChannelPipeline::CChannelPipeline(CScreenSink* screen) : m_screen(screen) {}

void CChannelPipeline::switchOn(Channel c, int count)
{
    ChannelState& ch = m_channels[c];
    ch.display.assign(std::max(count, 0), 0);
    ch.on = true;
    ch.readout = {};
    ch.lastOffset = 0;
    m_channel2Shown.reset(); // the screen's new series starts visible
    if (c == Left) {
        m_leftBlock.assign(ch.display.size(), 0);
        m_leftBlockCount = 0;
    }
}

void CChannelPipeline::switchOff(Channel c)
{
    ChannelState& ch = m_channels[c];
    const bool wasOn = ch.on;
    ch.on = false;
    ch.display.clear();
    ch.display.shrink_to_fit();
    ch.readout = {};
    m_channel2Shown.reset();
    if (c == Left) {
        m_leftBlock.clear();
        m_leftBlock.shrink_to_fit();
        m_leftBlockCount = 0;
    }
    m_powerFactor.reset();
    m_combined = {};
    // The readouts of a channel that stopped do not stay on the screen: its text (and the
    // combination's, which needs both) goes back to the fresh one, the power factor goes.
    if (m_screen && wasOn) {
        if (c == Left || m_timeOp != NoOp)
            m_screen->setInfoTextLeft(initialText(Left));
        if (c == Right)
            m_screen->setInfoTextRight(initialText(Right));
        m_screen->setInfoTextCenter(std::string());
    }
}

void CChannelPipeline::processBlock(Channel c, int32_t* x, int n, bool screenVisible, bool analysisVisible)
{
    ChannelState& ch = m_channels[c];
    if (ch.display.empty() || x == nullptr || n <= 0)
        return;
    n = std::min<int>(n, int(ch.display.size()));
    if (m_recorder)
        m_recorder->recordBlock(c, x, n);
    if (m_timeOp != NoOp)
        combine(c, x, n);
    else if (m_filters && m_filters->isOn(c)) {
        m_filters->filterBlock(c, x, n);
        m_range.clamp(x, n);
    }
    if (screenVisible && ch.on)
        triggerAndDraw(c, x, n);
    if (analysisVisible && ch.on && m_analysis)
        m_analysis->analyseBlock(c, x, n, ch.scale);
}

void CChannelPipeline::combine(Channel c, const int32_t* x, int n)
{
    std::vector<int32_t>& left = m_channels[Left].display;
    std::vector<int32_t>& right = m_channels[Right].display;
    if (c == Left) {
        std::copy(x, x + n, left.begin());
        return;
    }
    std::copy(x, x + n, right.begin());
    // Only while KA1's buffer exists: with CH2 alone there is nothing to combine with.
    if (left.empty())
        return;
    const int count = std::min<int>(n, int(left.size()));
    const ValueScale& ka1 = scale(Left);
    const ValueScale& ch2 = scale(Right);
    if (ka1.numerator * ch2.denominator == ch2.numerator * ka1.denominator) {
        for (int i = 0; i < count; ++i)
            left[i] = combineSamples(m_timeOp, left[i], right[i]);
    } else {
        // Channels calibrated differently: CH2 is combined in KA1's units, so that the combination
        // reads in KA1's scale what the two voltages give.
        const double toKa1 = ch2.factor() / ka1.factor();
        for (int i = 0; i < count; ++i) {
            const double v = std::clamp(std::round(right[i] * toKa1), double(INT32_MIN), double(INT32_MAX));
            left[i] = combineSamples(m_timeOp, left[i], int32_t(v));
        }
    }
    // KA1's filter runs on the combined signal; the readout describes the trace that is drawn.
    if (m_filters && m_filters->isOn(Left)) {
        m_filters->filterBlock(Left, left.data(), count);
        m_range.combined(m_timeOp).clamp(left.data(), count);
    }
    m_combined.timeOp = m_timeOp;
    m_combined.extremes = CReadouts::FindExtremes(left.data(), count);
    m_combined.valid = true;
    if (m_screen) {
        m_screen->setInfoTextLeft(CReadouts::ExtremesText(
            CReadouts::CombinationName(m_timeOp), m_combined.extremes, scale(Left), textOptions(Left)));
        m_screen->setInfoTextRight(std::string());
    }
}

void CChannelPipeline::triggerAndDraw(Channel c, const int32_t* x, int n)
{
    ChannelState& ch = m_channels[c];
    if (m_timeOp != NoOp) {
        if (!bothOn() || c != Right)
            return;
        std::vector<int32_t>& left = m_channels[Left].display;
        const int count = std::min<int>(n, int(left.size()));
        const ChannelState& ka1 = m_channels[Left];
        const int offset = CTrigger::FindOffset(left.data(), count, ka1.triggerMode, ka1.triggerLevel);
        CTrigger::CopyShifted(left.data(), count, offset, ch.display.data());
        ch.lastOffset = offset;
        showChannel2(false);
        if (m_screen)
            m_screen->setSeriesData("KA1", ch.display.data(), count);
        return;
    }

    showChannel2(true);
    int offset = 0;
    if (c == Left) {
        offset = CTrigger::FindOffset(x, n, ch.triggerMode, ch.triggerLevel);
        if (bothOn())
            m_sharedOffset = offset;
    } else if (m_channels[Left].on) {
        offset = m_sharedOffset;
    } else {
        offset = CTrigger::FindOffset(x, n, ch.triggerMode, ch.triggerLevel);
    }
    CTrigger::CopyShifted(x, n, offset, ch.display.data());
    ch.lastOffset = std::clamp(offset, 0, n);
    updateTimeReadouts(c, x, n);
    if (m_screen)
        m_screen->setSeriesData(channelName(c), ch.display.data(), n);
}

void CChannelPipeline::updateTimeReadouts(Channel c, const int32_t* x, int n)
{
    ChannelState& ch = m_channels[c];
    // Over the whole block, whatever the trigger found: a signal that never crosses the level is
    // drawn from its last samples, but its readouts are those of all of it.
    ch.readout.extremes = CReadouts::FindExtremes(x, n);
    ch.readout.rms = CReadouts::Rms(x, n);
    ch.readout.valid = true;
    const std::string text =
        CReadouts::ChannelText(channelName(c), ch.readout.extremes, ch.readout.rms, ch.scale, textOptions(c));
    if (c == Left) {
        const int kept = std::min<int>(n, int(m_leftBlock.size()));
        std::copy(x, x + kept, m_leftBlock.begin());
        m_leftBlockCount = kept;
        if (m_screen)
            m_screen->setInfoTextLeft(text);
        return;
    }
    if (bothOn()) {
        // Over the unshifted blocks of both channels: the same instants, all n samples.
        const int count = std::min(n, m_leftBlockCount);
        m_powerFactor = CReadouts::PowerFactor(m_leftBlock.data(), x, count, m_channels[Left].readout.rms,
                                               ch.readout.rms);
        if (m_screen)
            m_screen->setInfoTextCenter(CReadouts::PowerFactorText(m_powerFactor));
    }
    if (m_screen)
        m_screen->setInfoTextRight(text);
}

void CChannelPipeline::showChannel2(bool show)
{
    if (m_channel2Shown == show)
        return;
    m_channel2Shown = show;
    if (m_screen)
        m_screen->showChannel2(show);
}

std::string CChannelPipeline::initialText(Channel c) const
{
    return CReadouts::ExtremesText(channelName(c), {}, scale(c), textOptions(c));
}

CReadouts::TextOptions CChannelPipeline::textOptions(Channel c) const
{
    CReadouts::TextOptions options = m_textOptions;
    options.volts = m_channels[c].volts;
    return options;
}

} // namespace scope
