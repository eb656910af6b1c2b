#pragma once

#include "instrument/api/DocumentView.h"
#include "instrument/api/GeneratorLink.h"
#include "instrument/api/PlotCommandTarget.h"
#include "instrument/generator/CCreatWave.h"
#include "platform/audio/CWaveDevice.h"
#include "platform/audio/CWaveFormat.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace plot {
class CPlot;
}
namespace platform {
class CPlaybackBackend;
}
namespace api {
class ShellFrame;
}

namespace generator {

class CHsfPropertyCtrl;

// The function generator document's view: an oscilloscope screen showing what the generator plays,
// and the owner of the synthesizer CCreatWave. It turns the settings pane's values (mV, Hz,
// percent, degrees, sample rates) into the synthesizer's parameters, writes the generator's state
// into the status bar, and, while the oscilloscope is linked to it (demonstration mode), hands every
// block it plays on to the oscilloscope.
class CHsfsqView : public QWidget,
                   public api::DocumentView,
                   public api::PlotCommandTarget,
                   public api::GeneratorLink
{
    Q_OBJECT
public:
    using Channel = CWaveSynthesizer::Channel;

    static constexpr int kDisplaySpan = 48000; // bytes: the screen shows 12000 frames
    // What a channel plays until the user sets it otherwise: a 1000 Hz sine of amplitude 10000.
    static constexpr int kDefaultAmplitude = 10000;
    static constexpr int kDefaultFrequency = 1000;

    // backend: the audio service under the playback device (Qt Multimedia when null; tests pass a
    // fake).
    explicit CHsfsqView(api::ShellFrame* frame, QWidget* parent = nullptr,
                        std::unique_ptr<platform::CPlaybackBackend> backend = nullptr);
    ~CHsfsqView() override;

    void setPane(CHsfPropertyCtrl* pane) { m_pane = pane; }
    CHsfPropertyCtrl* pane() const { return m_pane; }

    // Starts a channel (waveform code, amplitude in sample units, frequency in Hz). False when the
    // frequency is above half the rate, the sound card refuses the format or the device cannot be
    // opened (the user was told); the channel then stays silent and the screen unchanged.
    bool Start(Channel which, int waveform, int amplitude, int frequency);
    void Stop(Channel which);
    bool isPlaying(Channel which) const;

    // Settings by channel name ("KA1" or "CH2", any case; other names change nothing).
    void SetWaveform(const QString& channel, int code);
    void SetPeak(const QString& channel, int peakMv);
    // The amplitude in sample units (0 … 32767), as Start takes it.
    void SetAmplitude(Channel which, int amplitude);
    // False (with a message) for a frequency above half the rate, which stays unplayed.
    bool SetFrequency(const QString& channel, int hz);
    void SetDuty(const QString& channel, float duty);
    void SetPhase(int degrees);
    void SetOutputMode(Channel which, int mode);
    // Restarts the playing channels at the new rate with their settings kept.
    void SetSampleRate(int rate);
    // False (nothing changes) below 1 mV.
    bool SetCalibration(int calibrationMv);
    // The output device by its Qt id; empty: the system's default output. Used at the next start.
    void SetOutputDevice(const QByteArray& id);

    int ReadPeak(const QString& channel) const; // the pane's mV, −1 for another name
    int ReadFrequency(const QString& channel) const;
    int ReadWaveform(const QString& channel) const;
    int ReadAmplitude(Channel which) const;
    int sampleRate() const { return m_sampleRate; }
    int calibration() const { return m_calibration; }
    int phase() const { return m_phase; }
    const QByteArray& outputDevice() const { return m_device.id; }
    plot::CPlot* screen() const { return m_screen; }
    const CCreatWave& synthesizer() const { return *m_wave; }

    // Demonstration mode: while linked every block played goes to the oscilloscope and both
    // channels play in blocks of the display span. Refused (false) while a channel plays.
    bool linkScope(api::ScopeLink* scope) override;
    void unlinkScope() override;
    OutputFormat outputFormat() const override;
    bool startGeneratorChannel(int channel) override;
    void stopGeneratorChannel(int channel) override;
    bool linked() const { return m_linked; }

    // Where the view's messages go: a modal box on the main window by default.
    void setMessageSink(std::function<void(const QString&)> sink) { m_messageSink = std::move(sink); }
    // Whether the sound card can play a format (CWaveDevice::QueryOutputFormat by default).
    using FormatQuery = std::function<bool(const platform::CWaveFormat&, const platform::CWaveDevice&)>;
    void setFormatQuery(FormatQuery query) { m_formatQuery = std::move(query); }
    // Whether an output device is listed: the one with this id, or (empty id) a default output.
    using DevicePresence = std::function<bool(const QByteArray& id)>;
    void setDevicePresence(DevicePresence presence);

    void UpdateStatusBar();

    // api::DocumentView
    void onViewActivated() override;
    // api::PlotCommandTarget
    void routePlotCommand(int command) override;
    bool isPlotCommandChecked(int command) const override;

signals:
    // The view switched channels by itself (playback lost): the pane shows the new state.
    void channelsChanged();
    // A block of one channel reached the screen.
    void blockShown(int channel);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    bool setupFormat();
    bool acceptFrequency(int hz);
    bool link(bool on, api::ScopeLink* scope);
    void onBlock(Channel which, const std::vector<int32_t>& block);
    void onPlaybackLost(int code);
    void markSendOnce(Channel which);
    void showContextMenu(const QPoint& pos);
    void message(const QString& text);
    static int channelOf(const QString& name); // 0, 1 or −1

    api::ShellFrame* m_frame;
    QPointer<CHsfPropertyCtrl> m_pane;
    plot::CPlot* m_screen = nullptr;
    std::unique_ptr<CCreatWave> m_wave;
    platform::CWaveDevice m_device;
    platform::CWaveFormat m_format;
    bool m_formatReady = false;
    int m_sampleRate = 48000;
    int m_calibration = 1000;
    int m_phase = 0;
    bool m_linked = false;
    bool m_closing = false;
    api::ScopeLink* m_scope = nullptr;
    std::function<void(const QString&)> m_messageSink;
    FormatQuery m_formatQuery;
    // Why a format was refused: a CWaveError code for the output with this id (NoError when it is
    // listed; NoDevice, NoService or NoResponse when not).
    std::function<int(const QByteArray& id)> m_lookUp;
};

} // namespace generator
