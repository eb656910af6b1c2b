#pragma once

#include "instrument/scope/CPlotScreenSink.h"
#include "instrument/scope/engine/CChannelPipeline.h"
#include "instrument/scope/engine/CStatusText.h"
#include "instrument/shell/DocumentView.h"
#include "instrument/shell/PlotCommandTarget.h"
#include "platform/audio/CWaveDevice.h"
#include "platform/audio/CWaveFormat.h"
#include "platform/audio/CWaveIn.h"
#include "platform/audio/CWaveOut.h"

#include <QWidget>

#include <functional>
#include <memory>

class QTimer;

namespace platform {
class CCaptureBackend;
}
namespace plot {
class CPfxPlot;
class CPlot;
class PlotBase;
} // namespace plot
namespace shell {
class ShellFrame;
}

namespace scope {

// The oscilloscope document's view: the oscilloscope screen (a CPlot) and the analysis plot (a
// CPfxPlot). It takes the sound card's blocks of channel KA1 (left) and CH2 (right), triggers,
// combines and draws them and writes the readouts and the status bar. The settings pane drives it
// through SetSource, SetSampleRate, SetTriggerMode, SetTriggerLevel and the channel switches.
class CSbqView : public QWidget, public shell::DocumentView, public shell::PlotCommandTarget
{
    Q_OBJECT
public:
    enum Source { SoundCard = 0, UsbModule = 1, Demonstration = 2 };
    enum Layout { SingleLayout = 0, TopBottomLayout = 1, LeftRightLayout = 2 };

    static constexpr int kCaptureBytes = 32768; // one block: 8192 frames of 16-bit stereo
    static constexpr int kFullScale = 1000;     // mV for a sample value of 32767

    // backend: the audio service under the capture device (Qt Multimedia when null; tests pass a fake).
    explicit CSbqView(shell::ShellFrame* frame, QWidget* parent = nullptr,
                      std::unique_ptr<platform::CCaptureBackend> backend = nullptr);
    ~CSbqView() override;

    // Settings pane operations.
    bool SetSource(int source);      // false: refused, the pane shows "声卡" again
    void SetSampleRate(int rate);    // restarts capture when the sound card is set up
    void SetTriggerMode(int mode);   // both channels; refreshes the status bar
    void SetTriggerLevel(int level); // both channels, sample units
    bool SwitchLeftOn();             // false: the channel stays off (the user was told why)
    bool SwitchRightOn();
    void SwitchLeftOff();
    void SwitchRightOff();
    void SetShowMaximum(bool show); // the screen's info texts carry the maximum
    void SetShowMinimum(bool show);
    // The capture device by its Qt id; empty: the system's default input. Capture restarts.
    void SetInputDevice(const QByteArray& id);
    // Time-domain combination of the channels: 0 none, 1 KA1+CH2, 2 KA1−CH2, 4 CH2×KA1.
    void SetTimeOp(int op);

    int source() const { return m_source; }
    int sampleRate() const { return m_sampleRate; }
    bool leftOn() const { return m_leftOn; }
    bool rightOn() const { return m_rightOn; }
    bool soundCardReady() const { return m_soundCardReady; }
    int layoutMode() const { return m_layout; }
    int fftSize() const { return m_fftSize; }
    const QByteArray& inputDevice() const { return m_device.id; }
    plot::CPlot* screen() const { return m_screen; }
    plot::CPfxPlot* analysisPlot() const { return m_analysis; }
    const CChannelPipeline& pipeline() const { return m_pipeline; }
    const platform::CWaveIn& capture() const { return *m_capture; }
    uint64_t blocksHandled() const { return m_blocks; }

    // Where the view's messages go: a modal box on the main window by default.
    void setMessageSink(std::function<void(const QString&)> sink) { m_messageSink = std::move(sink); }
    // Whether the sound card can capture a format (CWaveDevice::QueryInputFormat by default).
    using FormatQuery = std::function<bool(const platform::CWaveFormat&, const platform::CWaveDevice&)>;
    void setFormatQuery(FormatQuery query) { m_formatQuery = std::move(query); }

    void UpdateStatusBar();
    void setLayoutMode(int layout);

    // shell::DocumentView
    void onViewActivated() override;
    bool handleCommand(int command) override;
    bool commandState(int command, shell::CommandState& state) const override;
    // shell::PlotCommandTarget
    void routePlotCommand(int command) override;
    bool isPlotCommandChecked(int command) const override;

    // The block handlers of the capture device (and of tests): count samples of one channel.
    void onLeftBlock(int32_t* samples, int count);
    void onRightBlock(int32_t* samples, int count);

signals:
    // The view switched channels by itself (capture lost): the pane shows the new state.
    void channelsChanged();
    // A block of both channels (or the only one on) has been handled.
    void blockHandled();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    bool setupSoundCard();
    bool switchOn(CChannelPipeline::Channel c);
    void switchOff(CChannelPipeline::Channel c);
    void addChannelSeries(CChannelPipeline::Channel c, int count);
    void removeChannelSeries(CChannelPipeline::Channel c);
    void restartCapture();
    void onCaptureLost(int code);
    void layoutPlots();
    void showContextMenu(plot::PlotBase* plot, const QPoint& pos);
    plot::PlotBase* focusedPlot() const;
    void message(const QString& text);
    void setRecordingAnimation(bool on);
    void refreshIdleTexts();

    shell::ShellFrame* m_frame;
    plot::CPlot* m_screen = nullptr;
    plot::CPfxPlot* m_analysis = nullptr;
    std::unique_ptr<CPlotScreenSink> m_screenSink;
    CChannelPipeline m_pipeline;
    std::unique_ptr<platform::CWaveIn> m_capture;
    platform::CWaveOut m_output;
    platform::CWaveFormat m_format;
    platform::CWaveDevice m_device;
    std::function<void(const QString&)> m_messageSink;
    FormatQuery m_formatQuery;

    int m_source = SoundCard;
    int m_sampleRate = 48000;
    bool m_soundCardReady = false;
    int m_fftSize = 8192;
    int m_fftOrder = 13;
    bool m_leftOn = false;
    bool m_rightOn = false;
    int m_layout = SingleLayout;
    bool m_showAnalysis = false;
    bool m_firstResize = true;
    uint64_t m_blocks = 0;
    QTimer* m_recordingTimer = nullptr;
    int m_recordingFrame = 0;
};

} // namespace scope
