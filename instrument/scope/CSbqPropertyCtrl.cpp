/*
 * Builds the oscilloscope's settings grid and stands between it and the view. Each edit reaches
 * onPropertyChanged or onCheckBoxClicked, is handed to the CSbqView given to setView, and is then
 * followed by syncFromView, which rewrites the items from what the view really runs, so a refused
 * or fallback choice shows as such. Values reach AppSettings through keep and keepSwitch only once
 * restoreSettings has set m_remember and while m_restoring is false, so restoring never writes
 * back what it reads. The input list is rebuilt from Qt's audio inputs at construction and
 * whenever they change, pairing shown names with device ids.
 */
#include "instrument/scope/CSbqPropertyCtrl.h"

#include "instrument/properties/CCheckBoxProp.h"
#include "instrument/properties/CListProp.h"
#include "instrument/properties/CPropertyGrid.h"
#include "instrument/properties/CSimBoundedNumberSubProp.h"
#include "instrument/scope/CSbqView.h"
#include "platform/core/AppSettings.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <iterator>

using props::CCheckBoxProp;
using props::CListProp;
using props::CProperty;
using props::CPropertyGrid;
using props::CSimBoundedNumberSubProp;

namespace scope {

namespace {

// A choice's position in these lists is the number the view and the settings use: sources, trigger
// modes and probes are translated by indexOf on the shown text, so the order must match the view's
// numbering and the key comments in the header.
const QStringList kSources{QStringLiteral("声卡"), QStringLiteral("USB模块"), QStringLiteral("演示模式")};
const QStringList kTriggers{QStringLiteral("上升沿"), QStringLiteral("下降沿"), QStringLiteral("不触发")};
const QStringList kRates{QStringLiteral("11.025K"), QStringLiteral("22.05K"), QStringLiteral("44.1K"),
                         QStringLiteral("48K"), QStringLiteral("96K")};
// Parallel to kRates by index: "48K" at index 3 is 48000 Hz. onPropertyChanged, restoreSettings
// and syncFromView all translate through this shared index.
constexpr int kRateValues[] = {11025, 22050, 44100, 48000, 96000};
// Always the first input choice and paired with an empty id; choosing it removes the stored device
// key instead of storing an empty id.
const QString kDefaultInput = QStringLiteral("系统默认");
const QStringList kProbes{QStringLiteral("×1"), QStringLiteral("×10"), QStringLiteral("×100")};
// Parallel to kProbes by index: "×10" at index 1 is a factor of 10.
constexpr int kProbeValues[] = {1, 10, 100};

} // namespace

CSbqPropertyCtrl::CSbqPropertyCtrl(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("属性设置"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_grid = new CPropertyGrid(this);
    layout->addWidget(m_grid);

    QTreeWidgetItem* group = m_grid->addGroup(QStringLiteral("模块选择"));
    // The grid owns the property; the cast keeps a typed pointer to the one just added, so later
    // reads and updates need no lookup by data number.
    m_source = static_cast<CListProp*>(m_grid->addProperty(
        group, std::make_unique<CListProp>(
                   QStringLiteral("模块选择"), kSources.first(), kSources,
                   QStringLiteral("选择模块\n声卡：利用声卡采集数据\nUSB模块：利用外置USB模块采集数据\n"
                                  "内部连接：直接将“函数发生器”产生数据内部导入"),
                   DataSource)));

    group = m_grid->addGroup(QStringLiteral("通道控制"));
    // Both channel boxes start off; syncFromView sets them from the view once one is set.
    m_left = static_cast<CCheckBoxProp*>(m_grid->addProperty(
        group, std::make_unique<CCheckBoxProp>(QStringLiteral("左通道"), false, QStringLiteral("控制左通道"),
                                               DataLeftChannel)));
    m_right = static_cast<CCheckBoxProp*>(m_grid->addProperty(
        group, std::make_unique<CCheckBoxProp>(QStringLiteral("右通道"), false, QStringLiteral("控制右通道"),
                                               DataRightChannel)));

    group = m_grid->addGroup(QStringLiteral("触发条件"));
    m_trigger = static_cast<CListProp*>(m_grid->addProperty(
        group, std::make_unique<CListProp>(QStringLiteral("触发条件"), kTriggers.first(), kTriggers,
                                           QStringLiteral("设置触发条件"), DataTrigger)));
    // The level's bounds are the range of a signed 16-bit sample; restoreSettings reads them back
    // through lower() and upper() to check a stored level.
    m_level = static_cast<CSimBoundedNumberSubProp*>(m_grid->addProperty(
        group, std::make_unique<CSimBoundedNumberSubProp>(QStringLiteral("触发电平"), 0, -32768, 32767,
                                                          QStringLiteral("设置触发电平"), DataTriggerLevel)));

    group = m_grid->addGroup(QStringLiteral("声卡属性"));
    // The default "48K" matches the default m_paneSampleRate of 48000.
    m_sampleRate = static_cast<CListProp*>(m_grid->addProperty(
        group, std::make_unique<CListProp>(QStringLiteral("采样率"), QStringLiteral("48K"), kRates,
                                           QStringLiteral("设置声卡的采样率"), DataSampleRate)));
    // Starts with only the system default; refreshInputDevices below fills in the real inputs.
    m_inputDevice = static_cast<CListProp*>(m_grid->addProperty(
        group, std::make_unique<CListProp>(
                   QStringLiteral("输入设备"), kDefaultInput, QStringList{kDefaultInput},
                   QStringLiteral("选择声卡的输入设备\n系统默认：使用系统的默认输入"), DataInputDevice)));

    group = m_grid->addGroup(QStringLiteral("窗口顶端显示"));
    // The extreme boxes get no member pointer; restoreSettings finds them through property(data).
    m_grid->addProperty(group, std::make_unique<CCheckBoxProp>(QStringLiteral("最大值"), true,
                                                               QStringLiteral("是否显示测得波形的最大值"),
                                                               DataShowMaximum));
    m_grid->addProperty(group, std::make_unique<CCheckBoxProp>(QStringLiteral("最小值"), true,
                                                               QStringLiteral("是否显示测得波形的最小值"),
                                                               DataShowMinimum));

    group = m_grid->addGroup(QStringLiteral("校准"));
    // Channel 0 is KA1 and 1 is CH2; the same index selects m_fullScale, m_probe and
    // CChannelPipeline::Channel(c) in syncCalibration and calibrationEdited.
    for (int c = 0; c < 2; ++c) {
        const QString channel = c == 0 ? QStringLiteral("KA1") : QStringLiteral("CH2");
        m_fullScale[c] = static_cast<CSimBoundedNumberSubProp*>(m_grid->addProperty(
            group, std::make_unique<CSimBoundedNumberSubProp>(
                       channel + QStringLiteral("满量程"), CChannelCalibration::kDefaultFullScale,
                       CChannelCalibration::kMinFullScale, CChannelCalibration::kMaxFullScale,
                       QStringLiteral("满量程样本（32767）在输入端对应的电压，单位 mV"),
                       c == 0 ? DataFullScaleKa1 : DataFullScaleCh2)));
        m_probe[c] = static_cast<CListProp*>(m_grid->addProperty(
            group, std::make_unique<CListProp>(channel + QStringLiteral("探头"), kProbes.first(), kProbes,
                                               QStringLiteral("探头的衰减倍数：读数和坐标乘以该倍数"),
                                               c == 0 ? DataProbeKa1 : DataProbeCh2)));
    }
    auto* calibrate = new QPushButton(QStringLiteral("校准..."), this);
    calibrate->setObjectName(QStringLiteral("calibrate"));
    calibrate->setToolTip(QStringLiteral("用已知有效值的信号校准通道的满量程"));
    layout->addWidget(calibrate);
    // m_view may be null (never set, or the view is gone), so the button does nothing then.
    connect(calibrate, &QPushButton::clicked, this, [this] {
        if (m_view)
            m_view->Calibrate();
    });

    // The list is filled before any setView, so setView can hand the remembered device id to the
    // view.
    refreshInputDevices();
    // Inputs that come and go (a USB headset plugged in) show up in the list.
    auto* devices = new QMediaDevices(this);
    connect(devices, &QMediaDevices::audioInputsChanged, this, &CSbqPropertyCtrl::refreshInputDevices);

    // Connected last: the initial values and the first device refresh reach no handler.
    connect(m_grid, &CPropertyGrid::propertyChanged, this, &CSbqPropertyCtrl::onPropertyChanged);
    connect(m_grid, &CPropertyGrid::checkBoxClicked, this, &CSbqPropertyCtrl::onCheckBoxClicked);
}

CSbqPropertyCtrl::~CSbqPropertyCtrl() = default;

CProperty* CSbqPropertyCtrl::property(int data) const
{
    return m_grid->findByData(data);
}

void CSbqPropertyCtrl::refreshInputDevices()
{
    // names and ids stay parallel; index 0 is the default with an empty id.
    QStringList names{kDefaultInput};
    QStringList ids{QString()};
    const QString remembered = platform::AppSettings().value(QString::fromLatin1(kInputDeviceKey)).toString();
    QString current = kDefaultInput;
    for (const QAudioDevice& device : QMediaDevices::audioInputs()) {
        QString name = device.description();
        // A repeated description gets the device id appended, so two inputs both called "USB
        // Audio" become "USB Audio" and "USB Audio (id)" and stay distinct choices.
        if (names.contains(name))
            name += QStringLiteral(" (%1)").arg(QString::fromUtf8(device.id()));
        names << name;
        ids << QString::fromUtf8(device.id());
        // A remembered device that is absent now leaves the default selected, while its stored key
        // stays for when it returns; an empty stored id matches nothing.
        if (!remembered.isEmpty() && QString::fromUtf8(device.id()) == remembered)
            current = name;
    }
    // Choices are replaced first, then the selection is set by shown name, which must be one of
    // the new names.
    m_inputDevice->setChoices(names, ids);
    m_inputDevice->setValue(current);
}

void CSbqPropertyCtrl::setView(CSbqView* view)
{
    // All connections from the old view to this pane are cut, so its signals no longer drive this
    // pane.
    if (m_view)
        disconnect(m_view, nullptr, this, nullptr);
    m_view = view;
    if (!view)
        return;
    connect(view, &CSbqView::channelsChanged, this, &CSbqPropertyCtrl::syncFromView);
    connect(view, &CSbqView::calibrationChanged, this, &CSbqPropertyCtrl::syncCalibration);
    // The chosen device id, empty for the system default, reaches the view before the items are
    // synced from it.
    view->SetInputDevice(m_inputDevice->valueData().toUtf8());
    syncFromView();
}

void CSbqPropertyCtrl::restoreSettings()
{
    // Set even when there is no view, so later changes are kept from now on.
    m_remember = true;
    if (!m_view)
        return;
    m_restoring = true;
    m_view->keepCalibrations();
    const platform::AppSettings settings;
    // An empty result, for a missing key or a value outside lowest..highest, leaves that item at
    // its default.
    auto stored = [&settings](const char* key, int lowest, int highest) {
        return settings.intValue(QString::fromLatin1(key), lowest, highest);
    };
    // The rate must also be one of kRateValues: 44100 is found at index 2 and chooses "44.1K",
    // while 32000 passes the range but is not found and changes nothing.
    if (const std::optional<int> rate = stored(kSampleRateKey, 0, 1000000)) {
        const auto* found = std::find(std::begin(kRateValues), std::end(kRateValues), *rate);
        if (found != std::end(kRateValues))
            m_sampleRate->choose(kRates.at(found - std::begin(kRateValues)));
    }
    if (const std::optional<int> mode = stored(kTriggerKey, 0, int(kTriggers.size()) - 1))
        qobject_cast<CListProp*>(property(DataTrigger))->choose(kTriggers.at(*mode));
    auto* level = qobject_cast<CSimBoundedNumberSubProp*>(property(DataTriggerLevel));
    // The level is checked against the property's own bounds; notifyChanged after setValue runs
    // the grid's change path so the new level reaches the view as an edit would.
    if (const std::optional<int> value = stored(kTriggerLevelKey, level->lower(), level->upper())) {
        level->setValue(*value);
        m_grid->notifyChanged(level);
    }
    // A box changes only when the stored value differs from its current one; onCheckBoxClicked is
    // called directly because setValue is no click, and keepSwitch writes nothing while restoring.
    for (const auto& [data, key] :
         {std::pair{DataShowMaximum, kShowMaximumKey}, {DataShowMinimum, kShowMinimumKey}}) {
        auto* box = qobject_cast<CCheckBoxProp*>(property(data));
        if (const std::optional<bool> on = settings.boolValue(QString::fromLatin1(key));
            on && *on != box->value()) {
            box->setValue(*on);
            onCheckBoxClicked(data, box);
        }
    }
    // Source 0 is the sound card, the default, so only another stored source is chosen.
    if (const std::optional<int> source = stored(kSourceKey, 0, int(kSources.size()) - 1);
        source && *source) {
        // A source that is not there now falls back to the sound card without a message.
        const auto sink = m_view->messageSink();
        // The view's message sink is muted just for the choice and then put back, so a refusal
        // stays silent; keep inside the DataSource case writes nothing here, so the stored source
        // survives for a later run.
        m_view->setMessageSink([](const QString&) {});
        m_source->choose(kSources.at(*source));
        m_view->setMessageSink(sink);
    }
    m_restoring = false;
}

void CSbqPropertyCtrl::keep(const char* key, int value)
{
    if (m_remember && !m_restoring)
        platform::AppSettings().setInt(QString::fromLatin1(key), value);
}

void CSbqPropertyCtrl::keepSwitch(const char* key, bool on)
{
    if (m_remember && !m_restoring)
        platform::AppSettings().setBool(QString::fromLatin1(key), on);
}

void CSbqPropertyCtrl::onPropertyChanged(CProperty* property)
{
    // Null for anything but a list; only the input-device case uses it.
    auto* list = qobject_cast<CListProp*>(property);
    const QString value = property->valueText();
    switch (property->data()) {
    case DataSampleRate: {
        const qsizetype index = kRates.indexOf(value);
        // Text outside the rate list changes nothing.
        if (index < 0)
            return;
        // Stored before the view is contacted, so paneSampleRate follows the choice even without a
        // view.
        m_paneSampleRate = kRateValues[index];
        keep(kSampleRateKey, m_paneSampleRate);
        if (m_view) {
            m_view->SetSampleRate(m_paneSampleRate);
            syncFromView(); // a restart that failed switched channels off
        }
        return;
    }
    case DataTrigger: {
        const qsizetype mode = kTriggers.indexOf(value);
        if (mode < 0)
            return;
        // The mode is kept even with no view set.
        keep(kTriggerKey, int(mode));
        if (m_view) {
            m_view->SetTriggerMode(int(mode));
            syncFromView();
        }
        return;
    }
    case DataSource: {
        const qsizetype source = kSources.indexOf(value);
        // Without a view the source is neither passed on nor kept.
        if (source < 0 || !m_view)
            return;
        // A refused choice leaves the sound card as the source, and the list shows it.
        m_view->SetSource(int(source));
        syncFromView();
        // Kept after the sync, so the source the view actually runs is stored: a refused USB
        // choice stores 0, the sound card.
        keep(kSourceKey, m_view->source());
        return;
    }
    case DataTriggerLevel:
        if (auto* number = qobject_cast<CSimBoundedNumberSubProp*>(property)) {
            keep(kTriggerLevelKey, number->value());
            if (m_view) {
                m_view->SetTriggerLevel(number->value());
                syncFromView();
            }
        }
        return;
    // A full-scale or probe edit rebuilds that channel's whole calibration from both of its items.
    case DataFullScaleKa1:
    case DataProbeKa1:
        calibrationEdited(0);
        return;
    case DataFullScaleCh2:
    case DataProbeCh2:
        calibrationEdited(1);
        return;
    case DataInputDevice:
        // Written whether or not restoreSettings ran; the default's empty id removes the key, so
        // refreshInputDevices then selects the default.
        if (list) {
            const QString id = list->valueData();
            platform::AppSettings settings;
            if (id.isEmpty())
                settings.remove(QString::fromLatin1(kInputDeviceKey));
            else
                settings.setValue(QString::fromLatin1(kInputDeviceKey), id);
            if (m_view) {
                m_view->SetInputDevice(id.toUtf8());
                syncFromView();
            }
        }
        return;
    default:
        return;
    }
}

void CSbqPropertyCtrl::onCheckBoxClicked(int data, CProperty* property)
{
    auto* box = qobject_cast<CCheckBoxProp*>(property);
    // A non-box property or a missing view changes nothing.
    if (!box || !m_view)
        return;
    switch (data) {
    // A refused switch, and CH2 of a source without it, leave the box off: it shows what runs.
    case DataLeftChannel:
        if (box->value())
            m_view->SwitchLeftOn();
        else
            m_view->SwitchLeftOff();
        break;
    case DataRightChannel:
        if (box->value())
            m_view->SwitchRightOn();
        else
            m_view->SwitchRightOff();
        break;
    // The extreme switches are kept and passed on, then return early: they change no channel, so
    // no resync is needed.
    case DataShowMaximum:
        keepSwitch(kShowMaximumKey, box->value());
        m_view->SetShowMaximum(box->value());
        return;
    case DataShowMinimum:
        keepSwitch(kShowMinimumKey, box->value());
        m_view->SetShowMinimum(box->value());
        return;
    default:
        return;
    }
    // Only the two channel cases get here, since the view may refuse the switch.
    syncFromView();
}

// "模块选择", "采样率" and the input are greyed while either channel is on.
void CSbqPropertyCtrl::updateEnabling()
{
    // Idle means no view, or both channels off.
    const bool idle = !m_view || (!m_view->leftOn() && !m_view->rightOn());
    m_source->setEnabled(idle);
    m_sampleRate->setEnabled(idle);
    m_inputDevice->setEnabled(idle);
    // Full-scale items are enabled only when the source's format uses a full scale; with no view
    // they stay enabled.
    const bool fullScale = !m_view || m_view->currentSource().format().fullScaleApplies;
    for (auto* item : m_fullScale)
        item->setEnabled(fullScale);
}

void CSbqPropertyCtrl::syncCalibration()
{
    if (!m_view)
        return;
    const SourceFormat format = m_view->currentSource().format();
    for (int c = 0; c < 2; ++c) {
        const CChannelCalibration calibration = m_view->calibration(CChannelPipeline::Channel(c));
        // Never calibrated: the source's own full scale.
        m_fullScale[c]->setValue(calibration.fullScaleMilliVolts.value_or(
            int(std::lround(format.scale.factor() * CChannelCalibration::kFullScaleSample))));
        // A probe factor outside 1, 10 and 100 leaves the item's text as it was.
        const auto* found = std::find(std::begin(kProbeValues), std::end(kProbeValues), calibration.probe);
        if (found != std::end(kProbeValues))
            m_probe[c]->setValue(kProbes.at(found - std::begin(kProbeValues)));
    }
    updateEnabling();
}

void CSbqPropertyCtrl::calibrationEdited(int channel)
{
    if (!m_view)
        return;
    const auto c = CChannelPipeline::Channel(channel);
    CChannelCalibration calibration = m_view->calibration(c);
    // The full scale is taken only where the source uses one; otherwise the calibration keeps its
    // old value. The probe is always taken.
    if (m_view->currentSource().format().fullScaleApplies)
        calibration.fullScaleMilliVolts = m_fullScale[channel]->value();
    const qsizetype probe = kProbes.indexOf(m_probe[channel]->valueText());
    if (probe >= 0)
        calibration.probe = kProbeValues[probe];
    m_view->setCalibration(c, calibration);
    // Resynced so the items show the calibration the view holds after setCalibration.
    syncCalibration();
}

// The items show what the view runs: its source, its channels, the trigger of its channels and the
// sound card's rate. Called after every change the pane makes (the view may refuse it or fall
// back) and whenever the view switches channels by itself.
void CSbqPropertyCtrl::syncFromView()
{
    if (m_view) {
        const int source = m_view->source();
        // A source number outside the list leaves the item as it was.
        if (source >= 0 && source < kSources.size())
            m_source->setValue(kSources.at(source));
        m_left->setValue(m_view->leftOn());
        m_right->setValue(m_view->rightOn());
        // The trigger items show the left channel's mode and level.
        const int mode = m_view->pipeline().triggerMode(CChannelPipeline::Left);
        if (mode >= 0 && mode < kTriggers.size())
            m_trigger->setValue(kTriggers.at(mode));
        m_level->setValue(m_view->pipeline().triggerLevel(CChannelPipeline::Left));
        syncCalibration();
        // A rate outside the list leaves both the item and m_paneSampleRate unchanged.
        const int rate = m_view->soundCard().sampleRate();
        for (int i = 0; i < kRates.size(); ++i) {
            if (kRateValues[i] == rate) {
                m_sampleRate->setValue(kRates.at(i));
                m_paneSampleRate = rate;
            }
        }
    }
    // Also runs with no view, which enables every item.
    updateEnabling();
}

} // namespace scope
