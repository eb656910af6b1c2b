/*
 * Turns the view's state into the six status bar panes. A loaded file gets path, format and
 * duration panes. Live operation gets a summary, filter panes with channel lamps, and a recording
 * animation pane. Summary joins the source, rate, trigger, time-domain and analysis texts, and
 * each text carries its own spacing.
 */
#include "instrument/scope/engine/CStatusText.h"

#include "instrument/scope/engine/CFilterRate.h"

#include <cstdio>

namespace scope {

std::string CStatusText::TriggerText(int mode)
{
    switch (mode) {
    case 0:
        return "触发条件：上升沿  ";
    case 1:
        return "触发条件：下降沿  ";
    case 2:
        return "触发条件：不触发  ";
    default:
        return {};
    }
}

std::string CStatusText::TimeOpText(int timeOp)
{
    switch (timeOp) {
    case 1:
        return "  时域处理：波形相加  ";
    case 2:
        return "  时域处理：波形相减  ";
    case 4:
        return "  时域处理：波形相乘  ";
    default:
        return "  时域处理：示波特性  ";
    }
}

std::string CStatusText::AnalysisText(const AnalysisSelection& a)
{
    // Only the first of spectrum, autoPower and crossPower that is set is examined. Within it, the
    // first matching option wins, and a combination with phase is checked before linear or decibel
    // alone.
    if (a.spectrum) {
        if (a.linear && a.phase)
            return "  频域处理：线性频谱+相位频谱  ";
        if (a.decibel && a.phase)
            return "  频域处理：对数频谱+相位频谱  ";
        if (a.linear)
            return "  频域处理：线性频谱  ";
        if (a.decibel)
            return "  频域处理：对数频谱  ";
        if (a.phase)
            return "  频域处理：相位频谱  ";
        return {};
    }
    if (a.autoPower) {
        if (a.autoLinear)
            return "  频域处理：线性自功率谱  ";
        if (a.autoDecibel)
            return "  频域处理：对数自功率谱  ";
        if (a.autoCorrelation)
            return "  自相关分析  ";
        return {};
    }
    if (a.crossPower) {
        if (a.crossLinear)
            return "  频域处理：线性互功率谱  ";
        if (a.crossDecibel)
            return "  频域处理：对数互功率谱  ";
        if (a.crossCorrelation)
            return "  互相关分析  ";
    }
    return {};
}

std::string CStatusText::Summary(const State& state)
{
    static const char* const kSources[] = {"声卡  ", "USB模块  ", "演示模式  "};
    // A source outside 0 to 2 leaves its part out rather than indexing the table.
    std::string text = (state.source >= 0 && state.source <= 2) ? kSources[state.source] : "";
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "采样率 %d  ", state.sampleRate);
    text += buffer;
    // The trigger text appears only when both channels share a mode.
    if (state.leftTrigger == state.rightTrigger)
        text += TriggerText(state.leftTrigger);
    text += "      ";
    text += TimeOpText(state.timeOp);
    text += AnalysisText(state.analysis);
    return text;
}

CStatusText::Panes CStatusText::Build(const State& state, int frameWidth)
{
    Panes panes;
    const int w = frameWidth;
    char buffer[128];
    if (state.loadedFile) {
        const LoadedFile& f = *state.loadedFile;
        // While a file is shown, the zero-width panes 1, 3 and 5 stay empty. The text panes take a
        // half and two quarters of the width.
        panes.pane[0] = {"载入文件  " + f.path, w / 2, NoIcon, false};
        panes.pane[1] = {std::string(), 0, NoIcon, false};
        std::string format = f.channels == 1 ? "单声道  " : "双声道  ";
        std::snprintf(buffer, sizeof buffer, "%dHz  %d位  ", f.samplesPerSecond, f.bitsPerSample);
        panes.pane[2] = {format + buffer, w / 4, NoIcon, false};
        panes.pane[3] = {std::string(), 0, NoIcon, false};
        // The duration is data bytes over bytes per second: 192000 bytes at 192000 B/s gives
        // 1.000000s. A zero rate gives 0.
        const double seconds =
            f.averageBytesPerSecond > 0 ? double(f.dataBytes) / double(f.averageBytesPerSecond) : 0.0;
        std::snprintf(buffer, sizeof buffer, "%.6fs", seconds);
        panes.pane[4] = {buffer, w / 4, NoIcon, false};
        panes.pane[5] = {std::string(), 0, NoIcon, false};
        return panes;
    }
    const bool soundCard = state.source == SoundCard;
    panes.pane[0] = {Summary(state), w / 2, NoIcon, false};
    // The lamps can light only for the sound card; other sources show them off.
    panes.pane[1] = {std::string(), 0, soundCard && state.leftDelivering ? LampOn : LampOff, false};
    panes.pane[2] = {FilterText("左通道", state.leftFilterOn, state.leftFilterRate, state.sampleRate),
                     w / 5 - 16, NoIcon, false};
    panes.pane[3] = {std::string(), 0, soundCard && state.rightDelivering ? LampOn : LampOff, false};
    panes.pane[4] = {FilterText("右通道", state.rightFilterOn, state.rightFilterRate, state.sampleRate),
                     w / 5 - 16, NoIcon, false};
    panes.pane[5] = {std::string(), w / 8, NoIcon, state.recording};
    return panes;
}

std::string CStatusText::FilterText(const char* channel, bool on, int filterRate, int sampleRate)
{
    std::string text = std::string(channel) + (on ? "  启动滤波" : "  没有启动滤波");
    // The rate mark needs a running filter with a known design rate (above 0) that differs from
    // the sample rate.
    if (on && filterRate > 0 && filterRate != sampleRate)
        text += "  " + CFilterRate::Mark(filterRate);
    return text;
}

} // namespace scope
