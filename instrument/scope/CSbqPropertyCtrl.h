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
// sample rate and input device, and which extremes the screen shows. Every change goes to the
// oscilloscope view set with setView(). The chosen input device is remembered in the settings.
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
    };

    static constexpr const char* kInputDeviceKey = "Scope/InputDevice";

    explicit CSbqPropertyCtrl(QWidget* parent = nullptr);
    ~CSbqPropertyCtrl() override;

    // The view the pane drives (null: changes are ignored). Also hands it the remembered input.
    void setView(CSbqView* view);

    props::CPropertyGrid* grid() const { return m_grid; }
    props::CProperty* property(int data) const;
    int paneSampleRate() const { return m_paneSampleRate; }

    // Lists the inputs Qt offers again ("系统默认" first).
    void refreshInputDevices();

private:
    void onPropertyChanged(props::CProperty* property);
    void onCheckBoxClicked(int data, props::CProperty* property);
    void updateEnabling();
    void syncChannels();

    props::CPropertyGrid* m_grid = nullptr;
    QPointer<CSbqView> m_view;
    int m_paneSampleRate = 48000;
    props::CListProp* m_source = nullptr;
    props::CListProp* m_sampleRate = nullptr;
    props::CListProp* m_inputDevice = nullptr;
    props::CCheckBoxProp* m_left = nullptr;
    props::CCheckBoxProp* m_right = nullptr;
};

} // namespace scope
