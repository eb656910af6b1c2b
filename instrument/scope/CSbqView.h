#pragma once

#include "instrument/api/DocumentView.h"
#include "instrument/api/PlotCommandTarget.h"
#include "instrument/scope/CAcquisition.h"
#include "instrument/scope/CChannelSource.h"
#include "instrument/scope/CPlotScreenSink.h"
#include "instrument/scope/CSbqAnalysis.h"
#include "instrument/scope/CSoundCardSource.h"
#include "instrument/scope/engine/CChannelPipeline.h"
#include "instrument/scope/engine/CStatusText.h"
#include "instrument/scope/engine/CWaveMeasurements.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QTimer;

namespace platform {
class CCaptureBackend;
}
namespace plot {
class CPfxPlot;
class CPlot;
class PlotBase;
} // namespace plot
namespace api {
class ShellFrame;
}

namespace scope {

class CMeasurePane;
class CSbqDataExport;
class CSbqRecording;

// The oscilloscope document's view: the oscilloscope screen (a CPlot) and the analysis plot (a
// CPfxPlot). Its acquisition (CAcquisition, shared with `KA1 measure`) takes the blocks of channel
// KA1 (left) and CH2 (right) from the current source (the sound card unless another was chosen) and
// passes them through the channel pipeline; the view draws them and writes the status bar. The
// settings pane drives it through SetSource, SetSampleRate, SetTriggerMode, SetTriggerLevel and the
// channel switches.
class CSbqView : public QWidget,
                 public api::DocumentView,
                 public api::PlotCommandTarget,
                 private CAcquisition::Client
{
    Q_OBJECT
public:
    enum Source { SoundCard = 0, UsbModule = 1, Demonstration = 2 };
    enum Layout { SingleLayout = 0, TopBottomLayout = 1, LeftRightLayout = 2 };

    static constexpr int kCaptureBytes = CSoundCardSource::kCaptureBytes;
    static constexpr int kFullScale = CSoundCardSource::kFullScale;

    // backend: the audio service under the sound card's capture device (Qt Multimedia when null;
    // tests pass a fake).
    explicit CSbqView(api::ShellFrame* frame, QWidget* parent = nullptr,
                      std::unique_ptr<platform::CCaptureBackend> backend = nullptr);
    ~CSbqView() override;

    // Offers another source (USB module, demonstration) for SetSource to choose by its kind(). The
    // sound card is always there.
    void addSource(std::unique_ptr<CChannelSource> source);

    // Settings pane operations.
    bool SetSource(int source);      // false: refused, the pane shows "声卡" again; channels stop first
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

    int source() const { return m_acquisition->current().kind(); }
    CChannelSource& currentSource() const { return m_acquisition->current(); }
    CSoundCardSource& soundCard() const { return m_acquisition->soundCard(); }
    int sampleRate() const { return m_acquisition->format().sampleRate; }
    bool leftOn() const { return m_acquisition->isOn(CChannelPipeline::Left); }
    bool rightOn() const { return m_acquisition->isOn(CChannelPipeline::Right); }
    bool soundCardReady() const { return soundCard().isReady(); }
    int layoutMode() const { return m_layout; }
    int fftSize() const { return m_acquisition->format().fftSize; }
    const QByteArray& inputDevice() const { return soundCard().inputDevice(); }
    plot::CPlot* screen() const { return m_screen; }
    plot::CPfxPlot* analysisPlot() const { return m_analysis; }
    // The per-block path; recorder, filters and analysis plug in here (CChannelPipeline::set...).
    CChannelPipeline& pipeline() { return m_acquisition->pipeline(); }
    const CChannelPipeline& pipeline() const { return m_acquisition->pipeline(); }
    const platform::CWaveIn& capture() const { return soundCard().capture(); }
    // The analyses and channel filters, driven by the analysis pane.
    CSbqAnalysis& analyses() { return *m_analyses; }
    const CSbqAnalysis& analyses() const { return *m_analyses; }
    int blockLength() const { return m_acquisition->format().blockLength; }
    // What the analyses work on: the loaded recording (at its rate, in blocks of the sound card's
    // length) while one is shown, else the current source.
    SourceFormat analysisFormat() const;
    // Whether the analyses have a signal: a channel is on or a recording is shown.
    bool analysisHasSignal() const;
    // Runs the chosen analysis on the span of the loaded recording that the screen shows (nothing
    // while no recording is shown or the analysis plot is hidden).
    void analyseRecording();
    // In single layout: the analysis plot instead of the screen.
    void setShowAnalysis(bool show);
    uint64_t blocksHandled() const { return m_acquisition->blocksHandled(); }
    // Recording, replay of recordings and screen images.
    CSbqRecording* recording() const { return m_recording.get(); }
    // "导出数据…" and "复制数据": the tables of what the screen or the analysis plot shows.
    CSbqDataExport& dataExport() const { return *m_dataExport; }
    // The part of a channel's frame of `count` values that the screen shows: from the trigger
    // point's frame up to its last captured sample (past it the screen draws zeros), within the
    // visible time window. ch2: CH2's frame, else KA1's (the combined signal's with a combination).
    struct Span {
        int64_t first = 0;
        int count = 0;
    };
    Span shownSpan(bool ch2, int count) const;

    // The calibration of a channel (full scale, probe) for the input in use: the pipeline, the
    // screen, the readouts and the "测量" pane read in it from the next block on. A new probe factor rescales
    // the channel's axis by the same factor, so the trace keeps its size on the screen.
    void setCalibration(CChannelPipeline::Channel c, const CChannelCalibration& calibration);
    const CChannelCalibration& calibration(CChannelPipeline::Channel c) const
    {
        return m_acquisition->calibration(c);
    }
    // The name the calibrations of the input in use are kept under.
    QString calibrationDevice() const;
    // Opens the "校准" dialog (CCalibrationDlg) on the main window.
    void Calibrate();
    // From now on the calibrations are kept in the settings (CCalibrationStore): the input in use
    // and every source or input chosen later bring their kept ones, and setCalibration keeps its
    // own. Until then every input reads as its source says at ×1 and nothing is kept.
    void keepCalibrations();

    // The "测量" pane: each channel the screen draws is measured on the span it shows (the triggered
    // frame within the visible time window) and added to the pane; a channel switched off is cleared.
    void setMeasurePane(CMeasurePane* pane);

    // Where the view's messages go: a modal box on the main window by default.
    void setMessageSink(std::function<void(const QString&)> sink) { m_messageSink = std::move(sink); }
    const std::function<void(const QString&)>& messageSink() const { return m_messageSink; }
    // Opens a filter file in the analysis pane's filter library: false with the reason when it cannot.
    using FilterFileOpener = std::function<bool(const QString& path, QString& error)>;
    void setFilterFileOpener(FilterFileOpener opener) { m_filterFileOpener = std::move(opener); }

    void UpdateStatusBar();
    void setLayoutMode(int layout);

    // api::DocumentView
    void onViewActivated() override;
    bool handleCommand(int command) override;
    bool commandState(int command, api::CommandState& state) const override;
    // Recordings (".wav", ".txt", ".hex", a recording's folder), images (".bmp", ".png") and filter
    // files (".fdd"), by the extension in any letter case.
    api::FileOpenResult openFile(const QString& path, std::function<void(bool opened)> done) override;
    // api::PlotCommandTarget
    void routePlotCommand(int command) override;
    bool isPlotCommandChecked(int command) const override;

    // The current source's blocks and news, as the source hands them to the acquisition.
    void sourceBlock(CChannelPipeline::Channel c, int32_t* samples, int count)
    {
        m_acquisition->sourceBlock(c, samples, count);
    }
    void sourceLost(const QString& message) { m_acquisition->sourceLost(message); }
    void sourceFormatChanged() { m_acquisition->sourceFormatChanged(); }
    void sourceNote(const QString& message) { m_acquisition->sourceNote(message); }

signals:
    // A channel's calibration changed (chosen, or another input brought its own).
    void calibrationChanged();
    // The view switched channels by itself (capture lost): the pane shows the new state.
    void channelsChanged();
    // A block of both channels (or the only one on) has been handled.
    void blockHandled();
    // The rate the channels run at changed: chosen by the user (a source, the sound card's rate)
    // or by the source itself (the module's range control).
    void sampleRateChanged(int rate, bool chosen);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // CAcquisition::Client
    void acquisitionMessage(const QString& text) override { message(text); }
    void formatApplied(const SourceFormat& format) override;
    void rateChanged() override;
    void channelSwitchedOn(CChannelPipeline::Channel c, int length) override;
    void channelSwitchedOff(CChannelPipeline::Channel c) override;
    void captureRestarted() override;
    void channelsStopped() override;
    bool screenShown() const override;
    bool analysisShown() const override;
    void blockDone() override { emit blockHandled(); }
    void sourceChangedFormat() override;

    void followRate(bool chosen);
    bool switchOn(CChannelPipeline::Channel c);
    void addChannelSeries(CChannelPipeline::Channel c, int count);
    void removeChannelSeries(CChannelPipeline::Channel c);
    // The analysis curves of a channel, sized for `format`, shown as the chosen analysis says.
    void addAnalysisSeries(CChannelPipeline::Channel c, const SourceFormat& format);
    void removeAnalysisSeries(CChannelPipeline::Channel c);
    void layoutPlots();
    void showContextMenu(plot::PlotBase* plot, const QPoint& pos);
    plot::PlotBase* focusedPlot() const;
    void message(const QString& text);
    void setRecordingAnimation(bool on);
    void refreshIdleTexts();
    // The values of a channel just drawn: measured on the part of them the screen shows.
    void measureShown(const std::string& name, const int32_t* values, int count);
    // A recording came or went: its analysis curves, the analysis plot's range, the layout.
    void recordingShownChanged();
    // The "测量" pane on the span of the loaded recording that the screen shows.
    void measureRecording();
    static constexpr int kMaxMeasuredSpan = 1 << 17; // samples per channel
    // The kept calibrations of the input in use into the acquisition and onto the screen.
    void loadCalibrations();
    void applyCalibration(CChannelPipeline::Channel c, const CChannelCalibration& calibration);
    // Each channel's factor on the screen: its calibrated scale over the source's (the look's).
    void applyScreenScales();

    api::ShellFrame* m_frame;
    plot::CPlot* m_screen = nullptr;
    plot::CPfxPlot* m_analysis = nullptr;
    std::unique_ptr<CPlotScreenSink> m_screenSink;
    std::unique_ptr<CAcquisition> m_acquisition;
    std::function<void(const QString&)> m_messageSink;
    FilterFileOpener m_filterFileOpener;
    std::unique_ptr<CSbqAnalysis> m_analyses;
    QPointer<CMeasurePane> m_measurePane;
    CWaveMeasurements m_measurements;
    // The plot that the zoom, move and tracking commands act on: the one chosen last.
    QPointer<plot::PlotBase> m_commandPlot;

    int m_layout = SingleLayout;
    bool m_showAnalysis = false;
    bool m_firstResize = true;
    int m_rate = 0; // the rate last announced by sampleRateChanged
    bool m_keepCalibrations = false;
    std::unique_ptr<CSbqRecording> m_recording;
    std::unique_ptr<CSbqDataExport> m_dataExport;
    QTimer* m_recordingTimer = nullptr;
    int m_recordingFrame = 0;
    bool m_recordingCurves = false;   // the analysis curves belong to a loaded recording
    std::vector<int32_t> m_replay[2]; // the span of the recording being analysed
};

} // namespace scope
