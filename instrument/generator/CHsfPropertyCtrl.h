#pragma once

#include "instrument/generator/engine/CWaveSynthesizer.h"

#include <QPointer>
#include <QWidget>

namespace props {
class CCheckBoxProp;
class CColorProp;
class CListProp;
class CProperty;
class CPropertyGrid;
class CSimBoundedNumberSubProp;
} // namespace props

namespace generator {

class CHsfsqView;

// The generator's settings pane "属性设置": the channel switches, the selected channel's line
// (waveform, duty, peak, frequency, colour, width), CH2's phase, what each output carries, the sound
// card's rate and output device, and the output calibration. Every change goes to the generator
// view set with setView(). The chosen output device is remembered in the settings; after
// restoreSettings() so are each channel's waveform, amplitude, frequency, duty and output, the phase
// difference, the rate and the calibration (never the channel switches: nothing plays until the user
// switches a channel on).
class CHsfPropertyCtrl : public QWidget
{
    Q_OBJECT
public:
    using Channel = CWaveSynthesizer::Channel;

    // The items' identifiers.
    enum Data {
        DataChannel = 1,
        DataWaveform = 2,
        DataPeak = 3,
        DataFrequency = 4,
        DataColour = 5,
        DataWidth = 6,
        DataDuty = 7,
        DataPhase = 8,
        DataSampleRate = 9,
        DataCalibration = 10,
        DataLeft = 11,
        DataRight = 12,
        DataOutputLeft = 13,
        DataOutputRight = 14,
        DataOutputDevice = 15,
    };
    static constexpr const char* kOutputDeviceKey = "Generator/OutputDevice";
    // Where the settings are kept; a channel's under "Generator/KA1/..." and "Generator/CH2/...".
    static constexpr const char* kSampleRateKey = "Generator/SampleRate";   // Hz
    static constexpr const char* kCalibrationKey = "Generator/Calibration"; // mV peak at full scale
    static constexpr const char* kPhaseKey = "Generator/Phase";             // degrees, CH2 − KA1
    static constexpr const char* kWaveformKey = "Waveform";                 // code 1 … 6
    static constexpr const char* kAmplitudeKey = "Amplitude";               // sample units, 0 … 32767
    static constexpr const char* kFrequencyKey = "Frequency";               // Hz
    static constexpr const char* kDutyKey = "Duty";                         // percent
    static constexpr const char* kOutputKey = "Output";                     // output mode 0 … 4

    explicit CHsfPropertyCtrl(QWidget* parent = nullptr);
    ~CHsfPropertyCtrl() override;

    void setView(CHsfsqView* view);
    props::CPropertyGrid* grid() const { return m_grid; }
    props::CProperty* property(int data) const;
    const QString& selectedChannel() const { return m_selected; }

    // Switching a channel on (the check box, and the oscilloscope while it is linked): start it with
    // the waveform, amplitude and frequency it keeps (a 1000 Hz sine of amplitude 10000 until the user
    // changes them) and tick it (false: it could not start), or stop it and untick it.
    bool StartGeneratorChannel(Channel which);
    void StopGeneratorChannel(Channel which);
    // While on, the channel switches, the rate and the output device are disabled.
    void SetLinkLock(bool on);
    bool linkLock() const { return m_linkLock; }

    // Rereads the selected channel's settings from the view.
    void Refresh();
    void ApplyEnableStates();
    // The channel list's choices: the playing channels, or one empty choice.
    void RebuildChannelList();
    void refreshOutputDevices();

    // Sets the view and the pane to the settings kept from the last run and keeps the user's changes
    // from now on. A kept value that is unknown or out of range (or a frequency the rate cannot
    // play) leaves the default, without a message.
    void restoreSettings();

private:
    void onPropertyChanged(props::CProperty* property);
    void applyChange(props::CProperty* property);
    void keepSettings();
    void onCheckBoxClicked(int data, props::CProperty* property);
    void select(const QString& channel);
    void syncChannels();

    QPointer<CHsfsqView> m_view;
    props::CPropertyGrid* m_grid = nullptr;
    props::CCheckBoxProp* m_left = nullptr;
    props::CCheckBoxProp* m_right = nullptr;
    props::CListProp* m_channel = nullptr;
    props::CListProp* m_waveform = nullptr;
    props::CSimBoundedNumberSubProp* m_duty = nullptr;
    props::CSimBoundedNumberSubProp* m_peak = nullptr;
    props::CSimBoundedNumberSubProp* m_frequency = nullptr;
    props::CColorProp* m_colour = nullptr;
    props::CSimBoundedNumberSubProp* m_width = nullptr;
    props::CListProp* m_sampleRate = nullptr;
    props::CListProp* m_outputDevice = nullptr;
    QString m_selected;
    bool m_linkLock = false;
    bool m_remember = false; // restoreSettings() ran: the user's changes are kept
    bool m_restoring = false;
};

} // namespace generator
