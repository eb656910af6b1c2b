#pragma once

#include <string>

namespace generator {

// The six panes of the main frame's status bar while the generator is active: texts (UTF-8),
// widths in pixels and the channel lamps, from the generator's settings and the frame's width.
// The texts show each channel's settings whether it plays or not; the lamps show which channels
// really play.
class CHsfStatusText
{
public:
    enum Icon { NoIcon = 0, LampOn = 341, LampOff = 342 };

    struct Channel {
        int waveform = 1;   // 1–6
        int frequency = 0;  // Hz
        int amplitude = 0;  // sample units
        float duty = 0.5f;  // shown for the square
        int outputMode = 0; // 0–4
        bool playing = false;
    };

    struct State {
        int sampleRate = 48000;
        int phase = 0;
        int calibration = 1000; // mV for a sample value of 32767
        Channel ka1, ch2;
    };

    struct Pane {
        std::string text;
        int width = 0;
        int icon = NoIcon;
        bool hidden = false;
    };
    struct Panes {
        Pane pane[6];
    };

    static Panes Build(const State& state, int frameWidth);

    // "正弦波  " … "白噪声  " for codes 1–6; empty for others.
    static std::string WaveformText(int waveform);
    // "    输出:KA1" … for modes 0–4; mode 0 reads "    输出:CH2" on the right.
    static std::string OutputText(int mode, bool right);
    static std::string ChannelText(const Channel& channel, int calibration, bool right);
};

} // namespace generator
