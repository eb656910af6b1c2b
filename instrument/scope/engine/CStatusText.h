#pragma once

#include <optional>
#include <string>

namespace scope {

// The six panes of the main frame's status bar while the oscilloscope is active: texts (UTF-8),
// widths in pixels and the channel lamps, computed from the view's state and the frame's width.
class CStatusText
{
public:
    enum Source { SoundCard = 0, UsbModule = 1, Demonstration = 2 };
    enum Icon { NoIcon = 0, LampOn = 341, LampOff = 342 };

    // Which analysis of the analysis tree is selected (all off: none).
    struct AnalysisSelection {
        bool spectrum = false;
        bool linear = false, decibel = false, phase = false;
        bool autoPower = false;
        bool autoLinear = false, autoDecibel = false, autoCorrelation = false;
        bool crossPower = false;
        bool crossLinear = false, crossDecibel = false, crossCorrelation = false;
    };

    // A recorded file being shown instead of live data.
    struct LoadedFile {
        std::string path;
        int channels = 2;
        int samplesPerSecond = 0;
        int bitsPerSample = 16;
        long long dataBytes = 0;
        long long averageBytesPerSecond = 0;
    };

    struct State {
        int source = SoundCard;
        int sampleRate = 48000;
        int leftTrigger = 0, rightTrigger = 0;
        int timeOp = 0;
        AnalysisSelection analysis;
        bool leftFilterOn = false, rightFilterOn = false;
        // The sample rate each running filter was designed for (0: none or unknown); a filter
        // designed for another rate than sampleRate is marked in its channel's pane.
        int leftFilterRate = 0, rightFilterRate = 0;
        bool leftDelivering = false, rightDelivering = false; // the capture device delivers the channel
        bool recording = false;
        std::optional<LoadedFile> loadedFile;
    };

    struct Pane {
        std::string text;
        int width = 0;
        int icon = NoIcon;
        bool animation = false; // the recording animation runs in this pane
    };

    // Panes 0 to 5 for a frame of client width frameWidth.
    struct Panes {
        Pane pane[6];
    };

    static Panes Build(const State& state, int frameWidth);

    // Pane 0 of live operation: source, rate, trigger, processing.
    static std::string Summary(const State& state);
    static std::string TriggerText(int mode);  // "触发条件：上升沿  " …
    static std::string TimeOpText(int timeOp); // "  时域处理：示波特性  " …
    static std::string AnalysisText(const AnalysisSelection& a);
    // Pane 2 or 4: "左通道  启动滤波", with "  设计采样率 48000 Hz" after it when the channel's
    // filter was designed for another rate than the channels run at.
    static std::string FilterText(const char* channel, bool on, int filterRate, int sampleRate);
};

} // namespace scope
