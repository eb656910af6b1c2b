/*
 * Builds the generator's property grid and connects it to the generator view in both directions.
 * Each edited item arrives through the grid's propertyChanged signal and goes to applyChange,
 * which picks a view setter by the item's data identifier; keepSettings then writes it to the
 * application settings, but only after restoreSettings has turned remembering on. The view's
 * channelsChanged signal and the channel switches drive syncChannels, select and Refresh, which
 * reread the selected channel from the view so the items show what actually plays.
 * ApplyEnableStates works out each item's enabled state from the selection, the waveform, the link
 * lock and whether a channel plays.
 */
#include "instrument/generator/CHsfPropertyCtrl.h"

#include "instrument/generator/CHsfsqView.h"
#include "instrument/generator/engine/GeneratorUnits.h"
#include "instrument/properties/CCheckBoxProp.h"
#include "instrument/properties/CColorProp.h"
#include "instrument/properties/CListProp.h"
#include "instrument/properties/CPropertyGrid.h"
#include "instrument/properties/CSimBoundedNumberSubProp.h"
#include "platform/core/AppSettings.h"
#include "plot/CPlot.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <iterator>

using props::CCheckBoxProp;
using props::CColorProp;
using props::CListProp;
using props::CProperty;
using props::CPropertyGrid;
using props::CSimBoundedNumberSubProp;

namespace generator {

namespace {

// The order sets the waveform codes: the label at index i is code i + 1, both when applyChange
// sends a choice and when Refresh maps a code back to its label.
const QStringList kWaveforms{QStringLiteral("正弦波"),   QStringLiteral("正三角波"),
                             QStringLiteral("矩形波"),   QStringLiteral("上锯齿波"),
                             QStringLiteral("下锯齿波"), QStringLiteral("白噪声")};
// In each list the index of a label is the output mode passed to SetOutputMode and stored under
// kOutputKey; the first entry names the channel alone.
const QStringList kLeftOutputs{QStringLiteral("KA1"), QStringLiteral("KA1+CH2"), QStringLiteral("KA1-CH2"),
                               QStringLiteral("CH2-KA1"), QStringLiteral("KA1*CH2")};
const QStringList kRightOutputs{QStringLiteral("CH2"), QStringLiteral("KA1+CH2"), QStringLiteral("KA1-CH2"),
                                QStringLiteral("CH2-KA1"), QStringLiteral("KA1*CH2")};
// kRates and kRateValues are parallel, so a label's index picks its rate: "48K" at index 3 plays
// at 48000 Hz.
const QStringList kRates{QStringLiteral("11.025K"), QStringLiteral("22.05K"), QStringLiteral("44.1K"),
                         QStringLiteral("48K"), QStringLiteral("96K")};
constexpr int kRateValues[] = {11025, 22050, 44100, 48000, 96000};
// The default entry carries an empty id; applyChange turns that id into removing the remembered
// device.
const QString kDefaultOutput = QStringLiteral("系统默认");

QColor toQColor(plot::Colour c)
{
    return QColor(plot::redOf(c), plot::greenOf(c), plot::blueOf(c));
}

// Packs red into the low byte, green into the next and blue into the third, the layout toQColor
// reads back: QColor(210, 192, 254) becomes 0xFEC0D2.
plot::Colour toColour(const QColor& c)
{
    return plot::Colour(c.red()) | plot::Colour(c.green()) << 8 | plot::Colour(c.blue()) << 16;
}

} // namespace

CHsfPropertyCtrl::CHsfPropertyCtrl(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("属性设置"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_grid = new CPropertyGrid(this);
    layout->addWidget(m_grid);

    // Hands the item to the grid, which owns it, and casts the returned pointer back to the item's
    // own type so the members keep typed access.
    auto add = [this](QTreeWidgetItem* group, auto property) {
        using T = typename decltype(property)::element_type;
        return static_cast<T*>(m_grid->addProperty(group, std::move(property)));
    };

    QTreeWidgetItem* group = m_grid->addGroup(QStringLiteral("通道控制"));
    m_left = add(group, std::make_unique<CCheckBoxProp>(QStringLiteral("左通道"), false,
                                                        QStringLiteral("控制左通道"), DataLeft));
    m_right = add(group, std::make_unique<CCheckBoxProp>(QStringLiteral("右通道"), false,
                                                         QStringLiteral("控制右通道"), DataRight));

    group = m_grid->addGroup(QStringLiteral("线属性"));
    // Starts with a single empty choice; RebuildChannelList replaces it with the playing channels
    // each time the list is about to open.
    m_channel =
        add(group, std::make_unique<CListProp>(QStringLiteral("通道选择"), QString(), QStringList{QString()},
                                               QStringLiteral("选择要设置的通道选择的名字"), DataChannel));
    m_waveform =
        add(group, std::make_unique<CListProp>(QStringLiteral("波形"), kWaveforms.first(), kWaveforms,
                                               QStringLiteral("选择波形"), DataWaveform));
    m_duty =
        add(group, std::make_unique<CSimBoundedNumberSubProp>(QStringLiteral("矩形波占空比"), 50, 0, 100,
                                                              QStringLiteral("设置矩形波占空比"), DataDuty));
    m_peak = add(group, std::make_unique<CSimBoundedNumberSubProp>(QStringLiteral("峰值"), 10000, 0, 1000,
                                                                   QStringLiteral("设置峰值"), DataPeak));
    m_frequency =
        add(group, std::make_unique<CSimBoundedNumberSubProp>(QStringLiteral("频率"), 1000, 0, 20000,
                                                              QStringLiteral("设置频率"), DataFrequency));
    m_colour = add(group, std::make_unique<CColorProp>(QStringLiteral("颜色"), QColor(210, 192, 254),
                                                       QStringLiteral("选择线的颜色"), DataColour));
    m_width = add(group, std::make_unique<CSimBoundedNumberSubProp>(
                             QStringLiteral("线宽"), 1, 0, 5, QStringLiteral("设置线的宽度"), DataWidth));

    group = m_grid->addGroup(QStringLiteral("相位差"));
    // No member keeps this item; property(DataPhase) finds it again by its identifier.
    add(group, std::make_unique<CSimBoundedNumberSubProp>(QStringLiteral("相位差(CH2-KA1)"), 0, -180, 180,
                                                          QStringLiteral("设置两个声道输出信号的相位差"),
                                                          DataPhase));

    group = m_grid->addGroup(QStringLiteral("输出设置"));
    add(group, std::make_unique<CListProp>(QStringLiteral("左通道"), kLeftOutputs.first(), kLeftOutputs,
                                           QStringLiteral("设置左通道输出的属性"), DataOutputLeft));
    add(group, std::make_unique<CListProp>(QStringLiteral("右通道"), kRightOutputs.first(), kRightOutputs,
                                           QStringLiteral("设置右通道输出的属性"), DataOutputRight));

    group = m_grid->addGroup(QStringLiteral("声卡设置"));
    m_sampleRate =
        add(group, std::make_unique<CListProp>(QStringLiteral("采样率"), QStringLiteral("48K"), kRates,
                                               QStringLiteral("设置声卡的采样率"), DataSampleRate));
    m_outputDevice =
        add(group, std::make_unique<CListProp>(
                       QStringLiteral("输出设备"), kDefaultOutput, QStringList{kDefaultOutput},
                       QStringLiteral("选择声卡的输出设备\n系统默认：使用系统的默认输出"), DataOutputDevice));

    group = m_grid->addGroup(QStringLiteral("电压值校准(峰值/mV)"));
    add(group, std::make_unique<CSimBoundedNumberSubProp>(
                   QStringLiteral("峰值(mV)"), 1000, 1, 1000,
                   QStringLiteral("根据自己的声卡调整输出电压的显示峰值"), DataCalibration));

    m_channel->setAboutToOpen([this] { RebuildChannelList(); });
    // Fills the device list now and again on every change of the system's outputs; the
    // QMediaDevices object is a child of the pane, so the connection lasts as long as the pane.
    refreshOutputDevices();
    auto* devices = new QMediaDevices(this);
    connect(devices, &QMediaDevices::audioOutputsChanged, this, &CHsfPropertyCtrl::refreshOutputDevices);

    connect(m_grid, &CPropertyGrid::propertyChanged, this, &CHsfPropertyCtrl::onPropertyChanged);
    connect(m_grid, &CPropertyGrid::checkBoxClicked, this, &CHsfPropertyCtrl::onCheckBoxClicked);
    // With no view and nothing selected yet, this leaves the line items disabled.
    ApplyEnableStates();
}

CHsfPropertyCtrl::~CHsfPropertyCtrl() = default;

CProperty* CHsfPropertyCtrl::property(int data) const
{
    return m_grid->findByData(data);
}

void CHsfPropertyCtrl::setView(CHsfsqView* view)
{
    // Dropping every connection from the old view keeps its channelsChanged signal away from this
    // pane. The new view then gets the pane, the device the list shows now and a first sync.
    if (m_view)
        disconnect(m_view, nullptr, this, nullptr);
    m_view = view;
    if (!view)
        return;
    view->setPane(this);
    connect(view, &CHsfsqView::channelsChanged, this, &CHsfPropertyCtrl::syncChannels);
    view->SetOutputDevice(m_outputDevice->valueData().toUtf8());
    syncChannels();
}

void CHsfPropertyCtrl::refreshOutputDevices()
{
    // names and ids stay parallel. The default entry comes first with an empty id, so a device
    // that is not found leaves the default selected.
    QStringList names{kDefaultOutput};
    QStringList ids{QString()};
    const QString remembered =
        platform::AppSettings().value(QString::fromLatin1(kOutputDeviceKey)).toString();
    QString current = kDefaultOutput;
    for (const QAudioDevice& device : QMediaDevices::audioOutputs()) {
        QString name = device.description();
        // A second device with a description already in the list gets its id appended, so two
        // cards of the same name stay apart.
        if (names.contains(name))
            name += QStringLiteral(" (%1)").arg(QString::fromUtf8(device.id()));
        names << name;
        ids << QString::fromUtf8(device.id());
        if (!remembered.isEmpty() && QString::fromUtf8(device.id()) == remembered)
            current = name;
    }
    m_outputDevice->setChoices(names, ids);
    m_outputDevice->setValue(current);
}

void CHsfPropertyCtrl::RebuildChannelList()
{
    QStringList choices;
    if (m_view && m_view->isPlaying(CWaveSynthesizer::KA1))
        choices << QStringLiteral("KA1");
    if (m_view && m_view->isPlaying(CWaveSynthesizer::CH2))
        choices << QStringLiteral("CH2");
    if (choices.isEmpty())
        choices << QString();
    // The current choice survives only if it still plays. For example, with KA1 stopped and CH2
    // playing, "KA1" becomes "CH2"; with neither playing, the one empty choice is taken.
    const QString keep = m_channel->valueText();
    m_channel->setChoices(choices);
    m_channel->setValue(choices.contains(keep) ? keep : choices.first());
}

void CHsfPropertyCtrl::select(const QString& channel)
{
    m_selected = channel;
    // The list is rebuilt before the value is set, so a channel that has just started is already
    // among the choices.
    RebuildChannelList();
    m_channel->setValue(channel);
}

void CHsfPropertyCtrl::Refresh()
{
    // There is nothing to show without a view or a selected channel.
    if (!m_view || m_selected.isEmpty())
        return;
    const int code = m_view->ReadWaveform(m_selected);
    m_channel->setValue(m_selected);
    // Only codes 1 to the list's size map back to a label; the 0 that ReadWaveform returns for an
    // unknown name leaves the item as it is.
    if (code >= 1 && code <= kWaveforms.size())
        m_waveform->setValue(kWaveforms.at(code - 1));
    m_peak->setValue(m_view->ReadPeak(m_selected));
    m_frequency->setValue(m_view->ReadFrequency(m_selected));
    plot::CPlot* screen = m_view->screen();
    m_colour->setValue(toQColor(screen->GetSeriesColor(m_selected)));
    // A negative width from the plot is shown as 0.
    m_width->setValue(std::max(screen->GetSeriesWidth(m_selected), 0));
    // The duty of the channel shown, not of the one shown before it.
    const int which = m_selected.compare(QLatin1String("KA1"), Qt::CaseInsensitive) == 0 ? 0 : 1;
    // The duty is kept as a fraction and shown in percent: 0.25 shows as 25. Any name other than
    // KA1 reads CH2's duty.
    m_duty->setValue(int(std::lround(m_view->synthesizer().Settings().channel[which].duty * 100.0f)));
    m_duty->setEnabled(code == kSquare);
}

void CHsfPropertyCtrl::ApplyEnableStates()
{
    // The line items follow the selection. The duty item also needs the square wave, read back
    // from the view and not from the waveform item.
    const bool selected = !m_selected.isEmpty();
    for (CProperty* p :
         std::initializer_list<CProperty*>{m_waveform, m_duty, m_peak, m_frequency, m_colour, m_width})
        p->setEnabled(selected);
    const int code = selected && m_view ? m_view->ReadWaveform(m_selected) : 0;
    m_duty->setEnabled(selected && code == kSquare);
    const bool idle =
        !m_view || (!m_view->isPlaying(CWaveSynthesizer::KA1) && !m_view->isPlaying(CWaveSynthesizer::CH2));
    // The channel switches and the rate are locked while linked. The device stays locked as well
    // while any channel plays, because the device is taken only when the format is set up before a
    // start.
    m_left->setEnabled(!m_linkLock);
    m_right->setEnabled(!m_linkLock);
    m_sampleRate->setEnabled(!m_linkLock);
    m_outputDevice->setEnabled(!m_linkLock && idle);
    m_grid->update();
}

void CHsfPropertyCtrl::SetLinkLock(bool on)
{
    m_linkLock = on;
    ApplyEnableStates();
}

void CHsfPropertyCtrl::syncChannels()
{
    if (!m_view)
        return;
    const bool left = m_view->isPlaying(CWaveSynthesizer::KA1);
    const bool right = m_view->isPlaying(CWaveSynthesizer::CH2);
    m_left->setValue(left);
    m_right->setValue(right);
    // A selected channel that has stopped hands the selection to the other one if it plays;
    // otherwise the selection is cleared.
    if ((m_selected == QLatin1String("KA1") && !left) || (m_selected == QLatin1String("CH2") && !right))
        select(left ? QStringLiteral("KA1") : right ? QStringLiteral("CH2") : QString());
    Refresh();
    ApplyEnableStates();
}

bool CHsfPropertyCtrl::StartGeneratorChannel(Channel which)
{
    if (!m_view)
        return false;
    // Starts with the settings the synthesizer kept for the channel, so changes made while it was
    // silent take effect.
    const SynthChannel kept = m_view->synthesizer().Settings().channel[which];
    const bool started = m_view->Start(which, kept.waveform, kept.amplitude, kept.frequency);
    if (started)
        select(which == CWaveSynthesizer::KA1 ? QStringLiteral("KA1") : QStringLiteral("CH2"));
    (which == CWaveSynthesizer::KA1 ? m_left : m_right)->setValue(started);
    Refresh();
    ApplyEnableStates();
    return started;
}

void CHsfPropertyCtrl::StopGeneratorChannel(Channel which)
{
    if (!m_view)
        return;
    m_view->Stop(which);
    const bool other =
        m_view->isPlaying(which == CWaveSynthesizer::KA1 ? CWaveSynthesizer::CH2 : CWaveSynthesizer::KA1);
    // After the stop, the selection moves to the other channel if it still plays; otherwise it is
    // cleared.
    select(other ? (which == CWaveSynthesizer::KA1 ? QStringLiteral("CH2") : QStringLiteral("KA1"))
                 : QString());
    (which == CWaveSynthesizer::KA1 ? m_left : m_right)->setValue(false);
    Refresh();
    ApplyEnableStates();
}

void CHsfPropertyCtrl::onCheckBoxClicked(int data, CProperty* property)
{
    auto* box = qobject_cast<CCheckBoxProp*>(property);
    // Check boxes other than the two channel switches are ignored; the box's new value decides
    // between start and stop.
    if (!box || !m_view || (data != DataLeft && data != DataRight))
        return;
    const Channel which = data == DataLeft ? CWaveSynthesizer::KA1 : CWaveSynthesizer::CH2;
    if (box->value())
        StartGeneratorChannel(which);
    else
        StopGeneratorChannel(which);
}

void CHsfPropertyCtrl::onPropertyChanged(CProperty* property)
{
    // The view takes the change before it is kept, so keepSettings stores what the view accepted,
    // clamped or refused.
    applyChange(property);
    keepSettings();
}

void CHsfPropertyCtrl::applyChange(CProperty* property)
{
    if (!m_view)
        return;
    const QString value = property->valueText();
    auto* number = qobject_cast<CSimBoundedNumberSubProp*>(property);
    const int data = property->data();
    // needsChannel covers the identifiers from waveform to duty (2 to 7) and both output modes;
    // these are dropped while no channel is selected.
    const bool needsChannel =
        (data >= DataWaveform && data <= DataDuty) || data == DataOutputLeft || data == DataOutputRight;
    if (needsChannel && m_selected.isEmpty())
        return;
    switch (data) {
    case DataChannel:
        m_selected = value;
        Refresh();
        ApplyEnableStates();
        return;
    case DataWaveform: {
        const qsizetype index = kWaveforms.indexOf(value);
        // A label outside the list is ignored; index 0 becomes code 1.
        if (index < 0)
            return;
        m_view->SetWaveform(m_selected, int(index) + 1);
        m_duty->setEnabled(index + 1 == kSquare);
        return;
    }
    case DataPeak:
        if (number)
            m_view->SetPeak(m_selected, number->value());
        return;
    case DataFrequency:
        // SetFrequency refuses a frequency above half the rate and reports it; Refresh then puts
        // back the frequency that still plays.
        if (number && !m_view->SetFrequency(m_selected, number->value()))
            Refresh(); // refused: the item shows what plays
        return;
    case DataColour:
        m_view->screen()->SetSeriesColor(m_selected, toColour(m_colour->value()));
        return;
    case DataWidth:
        if (number)
            m_view->screen()->SetSeriesWidth(m_selected, number->value());
        return;
    case DataDuty:
        if (number)
            m_view->SetDuty(m_selected, GeneratorUnits::duty(number->value()));
        return;
    case DataPhase:
        if (number)
            m_view->SetPhase(number->value());
        return;
    case DataSampleRate: {
        const qsizetype index = kRates.indexOf(value);
        if (index < 0)
            return;
        // SetSampleRate restarts the playing channels at the new rate.
        m_view->SetSampleRate(kRateValues[index]);
        syncChannels(); // a restart that failed switched channels off
        return;
    }
    case DataCalibration:
        // A calibration below 1 is refused. On success the peak's upper bound becomes the
        // calibration, since full scale now shows as that many mV. Refresh then works out the peak
        // again from the unchanged amplitude.
        if (number && m_view->SetCalibration(number->value())) {
            m_peak->setBounds(0, number->value());
            Refresh();
        }
        return;
    case DataOutputLeft:
        // The list index is the mode; SetOutputMode ignores a mode outside its range.
        m_view->SetOutputMode(CWaveSynthesizer::KA1, int(kLeftOutputs.indexOf(value)));
        return;
    case DataOutputRight:
        m_view->SetOutputMode(CWaveSynthesizer::CH2, int(kRightOutputs.indexOf(value)));
        return;
    case DataOutputDevice: {
        auto* list = qobject_cast<CListProp*>(property);
        if (!list)
            return;
        const QString id = list->valueData();
        platform::AppSettings settings;
        // The default entry's empty id removes the key, so the next refreshOutputDevices selects
        // the default. The view only records the id, which takes effect at its next format setup.
        if (id.isEmpty())
            settings.remove(QString::fromLatin1(kOutputDeviceKey));
        else
            settings.setValue(QString::fromLatin1(kOutputDeviceKey), id);
        m_view->SetOutputDevice(id.toUtf8());
        return;
    }
    default:
        return;
    }
}

namespace {

QString channelKey(int which, const char* key)
{
    // For example, CH2 with kFrequencyKey gives "Generator/CH2/Frequency"; any number other than
    // KA1 names CH2.
    return QStringLiteral("Generator/%1/%2")
        .arg(which == CWaveSynthesizer::KA1 ? QLatin1String("KA1") : QLatin1String("CH2"),
             QLatin1String(key));
}

} // namespace

void CHsfPropertyCtrl::restoreSettings()
{
    // Remembering is turned on even without a view, so changes are kept once one is set.
    // m_restoring holds keepSettings off until every value is restored.
    m_remember = true;
    if (!m_view)
        return;
    m_restoring = true;
    const platform::AppSettings settings;
    // An empty result, for a missing key or a value outside [lowest, highest], leaves the current
    // value in place.
    auto stored = [&settings](const QString& key, int lowest, int highest) {
        return settings.intValue(key, lowest, highest);
    };
    if (const std::optional<int> rate = stored(QString::fromLatin1(kSampleRateKey), 0, 1000000)) {
        // Only a listed rate is taken: a stored 44100 chooses "44.1K", while 44000 is ignored.
        const auto* found = std::find(std::begin(kRateValues), std::end(kRateValues), *rate);
        if (found != std::end(kRateValues))
            m_sampleRate->choose(kRates.at(found - std::begin(kRateValues)));
    }
    // The bounded numbers as if typed: the view takes them and the items show them.
    auto restoreNumber = [&](int data, const char* key) {
        auto* number = qobject_cast<CSimBoundedNumberSubProp*>(property(data));
        if (const std::optional<int> value =
                stored(QString::fromLatin1(key), number->lower(), number->upper())) {
            number->setValue(*value);
            m_grid->notifyChanged(number);
        }
    };
    // The calibration comes before the channels, so the peaks that Refresh shows at the end use
    // it.
    restoreNumber(DataCalibration, kCalibrationKey);
    restoreNumber(DataPhase, kPhaseKey);

    for (const Channel which : {CWaveSynthesizer::KA1, CWaveSynthesizer::CH2}) {
        const QString name = which == CWaveSynthesizer::KA1 ? QStringLiteral("KA1") : QStringLiteral("CH2");
        if (const std::optional<int> code = stored(channelKey(which, kWaveformKey), kSine, kNoise))
            m_view->SetWaveform(name, *code);
        if (const std::optional<int> amplitude =
                stored(channelKey(which, kAmplitudeKey), 0, GeneratorUnits::kFullScale))
            m_view->SetAmplitude(which, *amplitude);
        const std::optional<int> hz = stored(channelKey(which, kFrequencyKey), 0, m_frequency->upper());
        // The frequency is checked against the rate just restored without calling SetFrequency, so
        // there is no message. At 11025 Hz, for example, a stored 8000 Hz is above half the rate
        // and is skipped.
        if (hz && CWaveSynthesizer::playable(*hz, m_view->sampleRate()))
            m_view->SetFrequency(name, *hz);
        if (const std::optional<int> percent = stored(channelKey(which, kDutyKey), 0, 100))
            m_view->SetDuty(name, GeneratorUnits::duty(*percent));
        const QStringList& outputs = which == CWaveSynthesizer::KA1 ? kLeftOutputs : kRightOutputs;
        if (const std::optional<int> mode =
                stored(channelKey(which, kOutputKey), 0, int(outputs.size()) - 1)) {
            m_view->SetOutputMode(which, *mode);
            qobject_cast<CListProp*>(
                property(which == CWaveSynthesizer::KA1 ? DataOutputLeft : DataOutputRight))
                ->setValue(outputs.at(*mode));
        }
    }
    // The flag is cleared before Refresh so that later edits are kept again.
    m_restoring = false;
    Refresh();
    ApplyEnableStates();
}

// Everything the view runs with, after each change of the user.
void CHsfPropertyCtrl::keepSettings()
{
    // Nothing is written before restoreSettings or during it, which keeps defaults from
    // overwriting the stored values.
    if (!m_remember || m_restoring || !m_view)
        return;
    platform::AppSettings settings;
    // Every value is written on each change, not only the one edited; the values come from the
    // view after it has accepted them.
    settings.setInt(QString::fromLatin1(kSampleRateKey), m_view->sampleRate());
    settings.setInt(QString::fromLatin1(kCalibrationKey), m_view->calibration());
    settings.setInt(QString::fromLatin1(kPhaseKey), m_view->phase());
    const CWaveSynthesizer synth = m_view->synthesizer().Settings();
    for (const Channel which : {CWaveSynthesizer::KA1, CWaveSynthesizer::CH2}) {
        const SynthChannel& c = synth.channel[which];
        settings.setInt(channelKey(which, kWaveformKey), c.waveform);
        settings.setInt(channelKey(which, kAmplitudeKey), c.amplitude);
        settings.setInt(channelKey(which, kFrequencyKey), c.frequency);
        // The fraction is stored as a rounded percent: 0.333 is stored as 33.
        settings.setInt(channelKey(which, kDutyKey), int(std::lround(c.duty * 100.0f)));
        settings.setInt(channelKey(which, kOutputKey), c.outputMode);
    }
}

} // namespace generator
