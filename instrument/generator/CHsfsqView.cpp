/*
 * Runs the function generator's window. It owns a CCreatWave that plays the two channels and a
 * plot that shows the last block of each channel. The setters turn pane values (channel names, mV,
 * percent) into synthesizer settings under CCreatWave's lock, reset a phase where the waveform or
 * frequency changes, and mark the channels concerned to send their next block so the plot follows.
 * Start checks the frequency, sets up the output format once per rate or device, adds the
 * channel's series and opens playback. Blocks come back through onBlock, which draws them and
 * passes a copy to a linked oscilloscope, and every change ends by rebuilding the frame's status
 * panes.
 */
#include "instrument/generator/CHsfsqView.h"

#include "instrument/api/CommandIds.h"
#include "instrument/api/ScopeLink.h"
#include "instrument/api/ShellFrame.h"
#include "instrument/generator/CHsfPropertyCtrl.h"
#include "instrument/generator/engine/CHsfStatusText.h"
#include "instrument/generator/engine/GeneratorUnits.h"
#include "platform/audio/CWaveError.h"
#include "plot/CPlot.h"

#include <QIcon>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QResizeEvent>

#include <algorithm>

namespace generator {

namespace {

constexpr plot::Colour kKa1Colour = 0xFF00FF; // 255,0,255
constexpr plot::Colour kCh2Colour = 0x0000FF; // 255,0,0

// Indexed by channel number, KA1 first.
const char* const kNames[] = {"KA1", "CH2"};

// Status-bar lamps: a lit green lamp while the channel plays, a dark one otherwise.
QIcon lampIcon(bool on)
{
    // Draws onto a transparent 16×16 pixmap so that only the lamp shows in the status pane.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(60, 60, 60));
    p.setBrush(on ? QColor(40, 210, 60) : QColor(120, 120, 120));
    p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
    if (on) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(220, 255, 220));
        p.drawEllipse(QRectF(5, 5, 4, 4));
    }
    return QIcon(pixmap);
}

} // namespace

CHsfsqView::CHsfsqView(api::ShellFrame* frame, QWidget* parent,
                       std::unique_ptr<platform::CPlaybackBackend> backend)
    : QWidget(parent), m_frame(frame), m_formatQuery(&platform::CWaveDevice::QueryOutputFormat),
      m_lookUp([](const QByteArray& id) {
          platform::CWaveDevice device;
          device.id = id;
          return device.findOutput(nullptr);
      })
{
    setWindowTitle(QStringLiteral("函数发生器"));
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);

    CCreatWave::Handlers handlers;
    // The handlers capture this; the destructor resets m_wave before the other members go, so no
    // handler runs on a destroyed view.
    handlers.left = [this](const std::vector<int32_t>& block) { onBlock(CWaveSynthesizer::KA1, block); };
    handlers.right = [this](const std::vector<int32_t>& block) { onBlock(CWaveSynthesizer::CH2, block); };
    handlers.lost = [this](int code) { onPlaybackLost(code); };
    m_wave = std::make_unique<CCreatWave>(this, std::move(handlers), std::move(backend));
    // Both channels start as the sine a switched-on channel plays, so that the status bar shows
    // what switching a channel on will play.
    m_wave->Update([](CWaveSynthesizer& s) {
        for (SynthChannel& c : s.channel) {
            c.amplitude = kDefaultAmplitude;
            c.frequency = kDefaultFrequency;
        }
    });

    m_screen = new plot::CPlot(this);
    m_screen->setObjectName(QStringLiteral("screen"));
    m_screen->setFocusPolicy(Qt::StrongFocus);
    m_screen->SetTitle(QStringLiteral("函数发生器"), false);
    m_screen->leftAxis().title = QStringLiteral("100mV/格");
    m_screen->rightAxis().title = QStringLiteral("100mV/格");
    m_screen->look().legendVisible = true;
    // valueScale turns sample units into mV: a full-scale sample shows as m_calibration mV.
    m_screen->look().valueScale = double(m_calibration) / GeneratorUnits::kFullScale;
    // A span of N bytes holds N/4 stereo 16-bit frames, which last N/4 × 10⁹ / rate ns;
    // setupFormat recomputes this with the format's real blockAlign.
    m_screen->SetTimeBase(int64_t(kDisplaySpan / 4) * 1000000000LL / m_sampleRate, false);
    connect(m_screen, &plot::PlotBase::rightButtonPressed, this, &CHsfsqView::showContextMenu);
    connect(m_screen, &plot::PlotBase::interactionModeChanged, this, [this] {
        if (m_frame)
            m_frame->updateCommandStates();
    });
}

CHsfsqView::~CHsfsqView()
{
    // The frame may be closing too: nothing more goes to its status bar or to the pane.
    m_closing = true;
    // The pane is cleared and the link is dropped before the stops. The members are reset before
    // generatorUnlinked is called, so a call back from the oscilloscope finds the view already
    // unlinked.
    m_pane = nullptr;
    m_formatReady = false;
    if (m_linked && m_scope) {
        api::ScopeLink* scope = m_scope;
        m_linked = false;
        m_scope = nullptr;
        scope->generatorUnlinked();
    }
    Stop(CWaveSynthesizer::KA1);
    Stop(CWaveSynthesizer::CH2);
    // Close the device before the screen goes: no block may reach a half-destroyed view.
    m_wave.reset();
}

void CHsfsqView::message(const QString& text)
{
    // A sink, when set, takes every message in place of the warning box.
    if (m_messageSink) {
        m_messageSink(text);
        return;
    }
    QMessageBox::warning(m_frame ? m_frame->frameWindow() : this, QStringLiteral("KA1"), text);
}

void CHsfsqView::setDevicePresence(DevicePresence presence)
{
    // The presence callback's answer is reduced to NoError or NoDevice.
    m_lookUp = [presence = std::move(presence)](const QByteArray& id) {
        return presence(id) ? platform::CWaveError::NoError : platform::CWaveError::NoDevice;
    };
}

int CHsfsqView::channelOf(const QString& name)
{
    // The match ignores case, and any other name, the empty one included, gives -1, which the
    // callers ignore.
    if (name.compare(QLatin1String("KA1"), Qt::CaseInsensitive) == 0)
        return CWaveSynthesizer::KA1;
    if (name.compare(QLatin1String("CH2"), Qt::CaseInsensitive) == 0)
        return CWaveSynthesizer::CH2;
    return -1;
}

// Builds the 16-bit stereo format at the chosen rate and checks that the output takes it.
bool CHsfsqView::setupFormat()
{
    // The format is set up once and cached; SetSampleRate, SetOutputDevice and the destructor
    // clear m_formatReady, so the next start queries the device again.
    if (m_formatReady)
        return true;
    const platform::CWaveFormat format = platform::CWaveFormat::pcm16(uint32_t(m_sampleRate));
    if (!m_formatQuery(format, m_device)) {
        // No output at all (no audio server, one that does not answer, a device that has gone) is
        // told as such.
        const int found = m_lookUp(m_device.id);
        message(found != platform::CWaveError::NoError ? platform::CWaveError::Text(found)
                                                       : QStringLiteral("Format non support!"));
        return false;
    }
    m_format = format;
    m_wave->SetDevice(m_device);
    m_wave->SetFormat(format);
    // The time base is recomputed with the format's own blockAlign.
    m_screen->SetTimeBase(int64_t(kDisplaySpan / format.blockAlign) * 1000000000LL / m_sampleRate, true);
    m_formatReady = true;
    return true;
}

void CHsfsqView::markSendOnce(Channel which)
{
    // The other output depends on this channel when its mode combines the two.
    const CWaveSynthesizer s = m_wave->Settings();
    // The settings are copied first to read the other channel's output mode.
    m_wave->SetSendOnce(which, true);
    const Channel other = which == CWaveSynthesizer::KA1 ? CWaveSynthesizer::CH2 : CWaveSynthesizer::KA1;
    if (s.channel[other].outputMode != kOwnChannel)
        m_wave->SetSendOnce(other, true);
}

// A period must last two samples at least: a frequency above half the rate is refused.
bool CHsfsqView::acceptFrequency(int hz)
{
    if (CWaveSynthesizer::playable(hz, m_sampleRate))
        return true;
    message(QStringLiteral("频率 %1 Hz 高于采样率 %2 Hz 的一半，无法产生！").arg(hz).arg(m_sampleRate));
    return false;
}

// The order matters: the frequency and the format are checked before anything changes, and the
// series exists before the first block can arrive.
bool CHsfsqView::Start(Channel which, int waveform, int amplitude, int frequency)
{
    if (!acceptFrequency(frequency)) {
        UpdateStatusBar();
        return false;
    }
    if (!setupFormat()) {
        UpdateStatusBar();
        return false;
    }
    const QString name = QString::fromLatin1(kNames[which]);
    // The number of frames in one display span, one plot point each.
    const int points = kDisplaySpan / m_format.blockAlign;
    m_screen->RemoveSeries(name);
    m_screen->AddSeries(which == CWaveSynthesizer::KA1 ? kKa1Colour : kCh2Colour,
                        which == CWaveSynthesizer::KA1 ? -1 : 1, name, nullptr, points);
    m_wave->Update([&](CWaveSynthesizer& s) {
        s.channel[which].amplitude = amplitude;
        s.channel[which].waveform = waveform;
        // The phase restarts at 0; the frequency goes to StartChannel instead.
        s.channel[which].phase = 0;
    });
    markSendOnce(which);
    // KA1 plays in buffers of a quarter second, CH2 in buffers of the display span; while linked
    // both use the display span, so the oscilloscope gets blocks of the size it was told.
    const int bufferBytes = m_linked || which == CWaveSynthesizer::CH2 ? kDisplaySpan : m_sampleRate;
    if (!m_wave->StartChannel(which, frequency, bufferBytes)) {
        // On failure the series just added is removed and the back end's text is shown, or the
        // generic open error if it gave none.
        m_screen->RemoveSeries(name);
        const QString text = m_wave->GetErrorText();
        message(text.isEmpty() ? platform::CWaveError::Text(platform::CWaveError::OpenError) : text);
        UpdateStatusBar();
        return false;
    }
    UpdateStatusBar();
    return true;
}

void CHsfsqView::Stop(Channel which)
{
    // m_wave is null once the destructor has reset it.
    if (!m_wave)
        return;
    m_wave->StopChannel(which);
    m_screen->RemoveSeries(QString::fromLatin1(kNames[which]));
    UpdateStatusBar();
}

bool CHsfsqView::isPlaying(Channel which) const
{
    return m_wave->IsPlaying(which);
}

void CHsfsqView::SetWaveform(const QString& channel, int code)
{
    const int which = channelOf(channel);
    // An unknown channel or a code outside kSine to kNoise is ignored without a message.
    if (which < 0 || code < kSine || code > kNoise)
        return;
    m_wave->Update([&](CWaveSynthesizer& s) {
        s.channel[which].phase = 0;
        s.channel[which].waveform = code;
    });
    markSendOnce(Channel(which));
    UpdateStatusBar();
}

void CHsfsqView::SetPeak(const QString& channel, int peakMv)
{
    const int which = channelOf(channel);
    if (which < 0)
        return;
    // The mV peak becomes sample units through the current calibration.
    const int32_t amplitude = GeneratorUnits::amplitude(peakMv, m_calibration);
    m_wave->Update([&](CWaveSynthesizer& s) { s.channel[which].amplitude = amplitude; });
    markSendOnce(Channel(which));
    UpdateStatusBar();
}

void CHsfsqView::SetAmplitude(Channel which, int amplitude)
{
    m_wave->Update([&](CWaveSynthesizer& s) {
        // The raw amplitude is clamped to 0 to full scale.
        s.channel[which].amplitude = std::clamp(amplitude, 0, GeneratorUnits::kFullScale);
    });
    markSendOnce(which);
    UpdateStatusBar();
}

bool CHsfsqView::SetFrequency(const QString& channel, int hz)
{
    const int which = channelOf(channel);
    if (which < 0)
        return false;
    // A negative frequency counts as 0 for both the check and the stored value.
    if (!acceptFrequency(std::max(hz, 0)))
        return false;
    m_wave->Update([&](CWaveSynthesizer& s) {
        s.channel[which].phase = 0;
        s.channel[which].frequency = std::max(hz, 0);
    });
    markSendOnce(Channel(which));
    UpdateStatusBar();
    return true;
}

void CHsfsqView::SetDuty(const QString& channel, float duty)
{
    const int which = channelOf(channel);
    if (which < 0)
        return;
    m_wave->Update([&](CWaveSynthesizer& s) { s.channel[which].duty = std::clamp(duty, 0.0f, 1.0f); });
    markSendOnce(Channel(which));
    UpdateStatusBar();
}

void CHsfsqView::SetPhase(int degrees)
{
    // The difference is clamped to ±180 degrees. CH2's phase restarts so that the new offset holds
    // from its next block, and both channels are marked because the two outputs can show it.
    m_phase = std::clamp(degrees, -180, 180);
    m_wave->Update([&](CWaveSynthesizer& s) {
        s.phaseDegrees = int16_t(m_phase);
        s.channel[CWaveSynthesizer::CH2].phase = 0;
    });
    m_wave->SetSendOnce(CWaveSynthesizer::KA1, true);
    m_wave->SetSendOnce(CWaveSynthesizer::CH2, true);
    UpdateStatusBar();
}

void CHsfsqView::SetOutputMode(Channel which, int mode)
{
    // Only this channel is marked: a change of its own mode alters its output alone.
    if (mode < kOwnChannel || mode > kProduct)
        return;
    m_wave->Update([&](CWaveSynthesizer& s) { s.channel[which].outputMode = mode; });
    m_wave->SetSendOnce(which, true);
    UpdateStatusBar();
}

void CHsfsqView::SetSampleRate(int rate)
{
    m_sampleRate = rate;
    // The cached format is dropped even when nothing plays, so the next start builds it at the new
    // rate.
    m_formatReady = false;
    UpdateStatusBar();
    const bool played[2] = {isPlaying(CWaveSynthesizer::KA1), isPlaying(CWaveSynthesizer::CH2)};
    if (!played[0] && !played[1])
        return;
    // The settings are copied before the stops so each channel restarts with the waveform,
    // amplitude and frequency it had.
    const CWaveSynthesizer kept = m_wave->Settings();
    // Stopping the last channel closes the stream and joins its worker thread, so the channels
    // start again on a fresh stream at the new rate.
    Stop(CWaveSynthesizer::KA1);
    Stop(CWaveSynthesizer::CH2);
    bool lost = false;
    for (int which = CWaveSynthesizer::KA1; which <= CWaveSynthesizer::CH2; ++which) {
        if (!played[which])
            continue;
        const SynthChannel& c = kept.channel[which];
        lost |= !Start(Channel(which), c.waveform, c.amplitude, c.frequency);
    }
    // A restart that failed leaves its channel off; channelsChanged lets the pane untick it.
    if (lost)
        emit channelsChanged();
}

bool CHsfsqView::SetCalibration(int calibrationMv)
{
    // A calibration below 1 is refused. The amplitudes stay in sample units, so only their display
    // in mV changes.
    if (calibrationMv < 1)
        return false;
    m_calibration = calibrationMv;
    m_screen->look().valueScale = double(m_calibration) / GeneratorUnits::kFullScale;
    m_screen->update();
    UpdateStatusBar();
    return true;
}

void CHsfsqView::SetOutputDevice(const QByteArray& id)
{
    // Only the id is recorded; the device is checked and used at the next setupFormat.
    m_device = platform::CWaveDevice();
    m_device.id = id;
    m_formatReady = false;
}

int CHsfsqView::ReadPeak(const QString& channel) const
{
    const int which = channelOf(channel);
    // -1 marks an unknown channel name.
    if (which < 0)
        return -1;
    return GeneratorUnits::panePeak(m_wave->Settings().channel[which].amplitude, m_calibration);
}

int CHsfsqView::ReadFrequency(const QString& channel) const
{
    const int which = channelOf(channel);
    return which < 0 ? 0 : m_wave->Settings().channel[which].frequency;
}

int CHsfsqView::ReadWaveform(const QString& channel) const
{
    const int which = channelOf(channel);
    return which < 0 ? 0 : m_wave->Settings().channel[which].waveform;
}

int CHsfsqView::ReadAmplitude(Channel which) const
{
    return m_wave->Settings().channel[which].amplitude;
}

bool CHsfsqView::link(bool on, api::ScopeLink* scope)
{
    // Linking is refused while a channel plays, because the buffer size is chosen when the device
    // opens.
    if (isPlaying(CWaveSynthesizer::KA1) || isPlaying(CWaveSynthesizer::CH2))
        return false;
    m_linked = on;
    m_scope = on ? scope : nullptr;
    if (on)
        setupFormat(); // a refusal is reported; the channels' starts will say it again
    m_wave->SetContinuousFeed(on);
    if (m_pane)
        m_pane->SetLinkLock(on);
    return true;
}

bool CHsfsqView::linkScope(api::ScopeLink* scope)
{
    return scope != nullptr && link(true, scope);
}

void CHsfsqView::unlinkScope()
{
    if (!m_linked)
        return;
    // StopGeneratorChannel goes through the pane when there is one, so its switches untick too.
    m_linked = false; // so that a stop below cannot forward anything
    if (m_pane) {
        m_pane->StopGeneratorChannel(CWaveSynthesizer::KA1);
        m_pane->StopGeneratorChannel(CWaveSynthesizer::CH2);
    } else {
        Stop(CWaveSynthesizer::KA1);
        Stop(CWaveSynthesizer::CH2);
    }
    link(false, nullptr);
}

api::GeneratorLink::OutputFormat CHsfsqView::outputFormat() const
{
    // Stereo 16-bit frames of 4 bytes, sent in blocks of the display span, which is the buffer
    // size Start uses while linked.
    OutputFormat f;
    f.samplesPerSecond = m_sampleRate;
    f.channels = 2;
    f.bitsPerSample = 16;
    f.blockAlign = 4;
    f.blockBytes = kDisplaySpan;
    return f;
}

bool CHsfsqView::startGeneratorChannel(int channel)
{
    if (channel != CWaveSynthesizer::KA1 && channel != CWaveSynthesizer::CH2)
        return false;
    if (m_pane)
        return m_pane->StartGeneratorChannel(Channel(channel));
    // Without a pane, the channel starts as the default sine.
    return Start(Channel(channel), kSine, kDefaultAmplitude, kDefaultFrequency);
}

void CHsfsqView::stopGeneratorChannel(int channel)
{
    if (channel != CWaveSynthesizer::KA1 && channel != CWaveSynthesizer::CH2)
        return;
    if (m_pane)
        m_pane->StopGeneratorChannel(Channel(channel));
    else
        Stop(Channel(channel));
}

void CHsfsqView::onBlock(Channel which, const std::vector<int32_t>& block)
{
    if (!isPlaying(which))
        return; // a block posted before the channel stopped
    m_screen->SetSeriesData(QString::fromLatin1(kNames[which]), block);
    // Emitted after the series has the new samples.
    emit blockShown(which);
    if (m_linked && m_scope) {
        // The oscilloscope may change the samples in place: it gets a copy of its own.
        std::vector<int32_t> copy = block;
        m_scope->generatedBlock(which, copy.data(), int(copy.size()));
    }
}

void CHsfsqView::onPlaybackLost(int code)
{
    // Both channels stop; channelsChanged then updates the pane's switches before the error is
    // shown.
    Stop(CWaveSynthesizer::KA1);
    Stop(CWaveSynthesizer::CH2);
    emit channelsChanged();
    message(platform::CWaveError::Text(code));
}

void CHsfsqView::UpdateStatusBar()
{
    // Nothing is written to the frame while the view is closing.
    if (!m_frame || !m_wave || m_closing)
        return;
    const CWaveSynthesizer s = m_wave->Settings();
    CHsfStatusText::State state;
    state.sampleRate = m_sampleRate;
    state.phase = m_phase;
    state.calibration = m_calibration;
    CHsfStatusText::Channel* channels[2] = {&state.ka1, &state.ch2};
    for (int which = 0; which < 2; ++which) {
        const SynthChannel& c = s.channel[which];
        *channels[which] = {c.waveform, c.frequency, c.amplitude, c.duty, c.outputMode, c.playing};
    }
    QWidget* window = m_frame->frameWindow();
    // The panes are built for the frame window's width, or the view's own width without one.
    const int width = window ? window->width() : this->width();
    const CHsfStatusText::Panes panes = CHsfStatusText::Build(state, width);
    for (int i = 0; i < api::ShellFrame::kStatusPaneCount; ++i) {
        const CHsfStatusText::Pane& pane = panes.pane[i];
        m_frame->setStatusPaneText(i, QString::fromStdString(pane.text));
        // A hidden pane gets width 0 and is not removed.
        m_frame->setStatusPaneWidth(i, pane.hidden ? 0 : pane.width);
        if (pane.icon != CHsfStatusText::NoIcon)
            m_frame->setStatusPaneIcon(i, lampIcon(pane.icon == CHsfStatusText::LampOn));
        else
            m_frame->setStatusPaneIcon(i, QIcon());
    }
}

void CHsfsqView::onViewActivated()
{
    if (m_frame)
        m_frame->ShowGeneratorPanes();
    // The plot takes focus so that its keyboard commands work right after activation.
    m_screen->setFocus(Qt::OtherFocusReason);
    UpdateStatusBar();
}

void CHsfsqView::routePlotCommand(int command)
{
    // Commands without a plot operation are ignored.
    if (const std::optional<plot::PlotOperation> operation = api::cmd::plotOperation(command))
        m_screen->run(*operation);
}

bool CHsfsqView::isPlotCommandChecked(int command) const
{
    const std::optional<plot::PlotOperation> operation = api::cmd::plotOperation(command);
    return operation && m_screen->isChecked(*operation);
}

// Context menu 346 "函数发生器弹出": full screen, tracking and selection, zoom and move submenus, as
// the frame's actions.
void CHsfsqView::showContextMenu(const QPoint& pos)
{
    if (!m_frame)
        return;
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("函数发生器弹出"));
    menu->setTitle(QStringLiteral("函数发生器弹出"));
    // The menu deletes itself once closed; it only borrows the frame's actions, so their checked
    // and enabled states are shared.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    auto add = [this](QMenu* to, int command) {
        if (QAction* action = m_frame->commandAction(command))
            to->addAction(action);
    };
    add(menu, api::cmd::FullScreen);
    menu->addSeparator();
    add(menu, api::cmd::MouseTracking);
    add(menu, api::cmd::AreaSelection);
    menu->addSeparator();
    QMenu* zoom = menu->addMenu(QStringLiteral("缩放"));
    for (int command : {api::cmd::ZoomArea, api::cmd::ZoomInHorizontal, api::cmd::ZoomOutHorizontal,
                        api::cmd::ZoomInVertical, api::cmd::ZoomOutVertical})
        add(zoom, command);
    QMenu* move = menu->addMenu(QStringLiteral("移动"));
    for (int command : {api::cmd::MoveLeft, api::cmd::MoveRight, api::cmd::MoveUp, api::cmd::MoveDown})
        add(move, command);
    menu->popup(m_screen->mapToGlobal(pos));
}

void CHsfsqView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The plot always fills the whole view.
    m_screen->setGeometry(rect());
}

} // namespace generator
