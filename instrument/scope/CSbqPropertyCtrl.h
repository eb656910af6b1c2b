#pragma once

#include <QPointer>
#include <QWidget>

namespace props {
class CCheckBoxProp;
class CListProp;
class CProperty;
class CPropertyGrid;
class CSimBoundedNumberSubProp;
} // namespace props

namespace scope {

class CSbqView;

// The oscilloscope's settings pane "属性设置": source, channel switches, trigger, the sound card's
// sample rate and input device, which extremes the screen shows, and each channel's calibration
// (full scale, probe factor, the "校准..." dialog). Every change goes to the
// oscilloscope view set with setView(), and the items then show what the view runs (a refused
// source or switch, a fallback, CH2 of a source that has none). The chosen input device is
// remembered in the settings; after restoreSettings() so are the source, the rate, the trigger and
// the extremes shown (the channel switches never are: nothing is captured until the user switches a
// channel on).
class CSbqPropertyCtrl : public QWidget
{
    Q_OBJECT
public:
    // Data numbers of the properties.
    enum Data {
        DataSampleRate = 1,
        DataTrigger = 2,
        DataTriggerLevel = 3,
        DataShowMaximum = 4,
        DataShowMinimum = 5,
        DataLeftChannel = 6,
        DataRightChannel = 7,
        DataSource = 8,
        DataInputDevice = 9,
        DataFullScaleKa1 = 10, // mV for a sample of 32767
        DataProbeKa1 = 11,     // "×1", "×10", "×100"
        DataFullScaleCh2 = 12,
        DataProbeCh2 = 13,
    };

    static constexpr const char* kInputDeviceKey = "Scope/InputDevice";
    static constexpr const char* kSourceKey = "Scope/Source";         // 0 sound card, 1 USB, 2 demonstration
    static constexpr const char* kSampleRateKey = "Scope/SampleRate"; // Hz, one of the list's rates
    static constexpr const char* kTriggerKey = "Scope/Trigger";       // 0 rising, 1 falling, 2 none
    static constexpr const char* kTriggerLevelKey = "Scope/TriggerLevel"; // sample units
    static constexpr const char* kShowMaximumKey = "Scope/ShowMaximum";
    static constexpr const char* kShowMinimumKey = "Scope/ShowMinimum";

    explicit CSbqPropertyCtrl(QWidget* parent = nullptr);
    ~CSbqPropertyCtrl() override;

    // The view the pane drives (null: changes are ignored). Also hands it the remembered input.
    void setView(CSbqView* view);

    props::CPropertyGrid* grid() const { return m_grid; }
    props::CProperty* property(int data) const;
    int paneSampleRate() const { return m_paneSampleRate; }

    // Lists the inputs Qt offers again ("系统默认" first).
    void refreshInputDevices();

    // Chooses the values kept from the last run as the user would, on the view set with setView(),
    // and keeps the user's changes from now on. A kept value that is unknown or out of range, or a
    // source that cannot be chosen now (the module unplugged), leaves the default, without a
    // message; the kept value stays for a later run.
    void restoreSettings();

private:
    void onPropertyChanged(props::CProperty* property);
    void onCheckBoxClicked(int data, props::CProperty* property);
    void updateEnabling();
    void syncFromView();
    void keep(const char* key, int value);
    void keepSwitch(const char* key, bool on);
    // The calibration items show the view's calibrations (greyed where the source's ranges define
    // its scale); a change of one sets the channel's calibration on the view.
    void syncCalibration();
    void calibrationEdited(int channel);

    props::CPropertyGrid* m_grid = nullptr;
    QPointer<CSbqView> m_view;
    int m_paneSampleRate = 48000;
    props::CListProp* m_source = nullptr;
    props::CListProp* m_sampleRate = nullptr;
    props::CListProp* m_inputDevice = nullptr;
    props::CListProp* m_trigger = nullptr;
    props::CSimBoundedNumberSubProp* m_level = nullptr;
    props::CCheckBoxProp* m_left = nullptr;
    props::CCheckBoxProp* m_right = nullptr;
    props::CSimBoundedNumberSubProp* m_fullScale[2] = {nullptr, nullptr};
    props::CListProp* m_probe[2] = {nullptr, nullptr};
    bool m_remember = false; // restoreSettings() ran: the user's changes are kept
    bool m_restoring = false;
};

} // namespace scope
