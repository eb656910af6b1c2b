/*
 * Builds the texts, pixel widths and lamp icons of the six status-bar panes from the generator's
 * State and the frame width. Build fills pane 0 with the sample rate and phase difference, panes 1
 * and 3 with lamps that follow each channel's playing flag, and panes 2 and 4 with ChannelText for
 * KA1 and CH2; pane 5 is hidden. ChannelText joins WaveformText, the duty cycle (square only), the
 * frequency, the peak from GeneratorUnits::statusPeak and OutputText.
 */
#include "instrument/generator/engine/CHsfStatusText.h"

#include "instrument/generator/engine/GeneratorUnits.h"

#include <cstdio>

namespace generator {

namespace {

// printf-style formatting into a fixed 128-byte buffer; snprintf cuts longer results to 127 bytes
// and always terminates the text.
template <typename... Args> std::string format(const char* pattern, Args... args)
{
    char text[128];
    std::snprintf(text, sizeof text, pattern, args...);
    return text;
}

} // namespace

std::string CHsfStatusText::WaveformText(int waveform)
{
    static const char* const kTexts[] = {"正弦波  ",   "三角波  ",   "矩形波  ",
                                         "上锯齿波  ", "下锯齿波  ", "白噪声  "};
    // Codes outside 1–6 add nothing to the channel text.
    return waveform >= 1 && waveform <= 6 ? kTexts[waveform - 1] : "";
}

std::string CHsfStatusText::OutputText(int mode, bool right)
{
    static const char* const kTexts[] = {"KA1", "KA1+CH2", "KA1-CH2", "CH2-KA1", "KA1*CH2"};
    if (mode < 0 || mode > 4)
        return "";
    // Mode 0 means the output carries its own channel, so the right output names CH2 rather than
    // KA1.
    return std::string("    输出:") + (mode == 0 && right ? "CH2" : kTexts[mode]);
}

std::string CHsfStatusText::ChannelText(const Channel& channel, int calibration, bool right)
{
    std::string text = right ? "右通道:" : "左通道:";
    text += WaveformText(channel.waveform);
    // Only code 3, the square, shows its duty as a high:low ratio; duty 0.25 gives "25:75", and
    // %.0f rounds each side.
    if (channel.waveform == 3)
        text += format("  占空比 %.0f:%.0f  ", double(channel.duty) * 100.0,
                       100.0 - double(channel.duty) * 100.0);
    text += format(right ? "%dHz  " : "%dHz ", channel.frequency);
    // statusPeak truncates, so amplitude 10000 at calibration 1000 shows 305 mV here, while the
    // settings pane rounds up to 306.
    text += format(right ? "%dmV  " : "%dmV ", GeneratorUnits::statusPeak(channel.amplitude, calibration));
    text += OutputText(channel.outputMode, right);
    return text;
}

CHsfStatusText::Panes CHsfStatusText::Build(const State& state, int frameWidth)
{
    Panes p;
    p.pane[0].text = format("采样率 %d  相位差 %d", state.sampleRate, state.phase);
    p.pane[0].width = frameWidth / 4;
    p.pane[1].icon = state.ka1.playing ? LampOn : LampOff;
    p.pane[2].text = ChannelText(state.ka1, state.calibration, false);
    // For a frame 800 pixels wide, pane 0 gets 200 pixels and each channel pane gets 800 × 3 / 8 −
    // 16 = 284.
    p.pane[2].width = frameWidth * 3 / 8 - 16;
    p.pane[3].icon = state.ch2.playing ? LampOn : LampOff;
    p.pane[4].text = ChannelText(state.ch2, state.calibration, true);
    p.pane[4].width = frameWidth * 3 / 8 - 16;
    p.pane[5].hidden = true;
    return p;
}

} // namespace generator
