#include "instrument/scope/CSbqView.h"

#include "instrument/api/CommandIds.h"
#include "instrument/api/ShellFrame.h"
#include "instrument/recording/engine/Ctempfile.h"
#include "instrument/scope/CCalibrationDlg.h"
#include "instrument/scope/CCalibrationStore.h"
#include "instrument/scope/CMeasurePane.h"
#include "instrument/scope/CSbqDataExport.h"
#include "instrument/scope/CSbqRecording.h"
#include "instrument/scope/CUsbSource.h"
#include "instrument/scope/engine/CAnalyzer.h"
#include "platform/audio/CCaptureBackend.h"
#include "plot/CPfxPlot.h"
#include "plot/CPlot.h"

#include <QAction>
#include <QFileInfo>
#include <QIcon>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QResizeEvent>
#include <QTimer>

#include <algorithm>

namespace scope {

namespace {

using Channel = CChannelPipeline::Channel;

// Colours 0xBBGGRR.
constexpr plot::Colour kKa1Colour = 0xFFFF00; // 0,255,255
constexpr plot::Colour kCh2Colour = 0x0000FF; // 255,0,0
constexpr plot::Colour kYellow = 0x00FFFF;    // 255,255,0
constexpr plot::Colour kCh2Blue = 0xFF7A00;   // 0,122,255

const char* channelName(Channel c)
{
    return c == CChannelPipeline::Left ? "KA1" : "CH2";
}

QString curveName(const char* kind, Channel c)
{
    return QStringLiteral("%1(%2)").arg(QString::fromUtf8(kind), QString::fromLatin1(channelName(c)));
}

// Status-bar lamps: a lit green lamp while the channel is delivered, a dark one otherwise.
QIcon lampIcon(bool on)
{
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

// A recording dot that breathes: frame k of 4.
QIcon recordingFrame(int k)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const double r = 3.0 + (k % 4) * 1.2;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(220, 30, 30));
    p.drawEllipse(QPointF(8, 8), r, r);
    return QIcon(pixmap);
}

} // namespace

CSbqView::CSbqView(api::ShellFrame* frame, QWidget* parent,
                   std::unique_ptr<platform::CCaptureBackend> backend)
    : QWidget(parent), m_frame(frame)
{
    setWindowTitle(QStringLiteral("数字存储示波器"));
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);

    m_acquisition = std::make_unique<CAcquisition>(std::make_unique<CSoundCardSource>(std::move(backend)),
                                                   static_cast<CAcquisition::Client&>(*this));

    // The screen.
    m_screen = new plot::CPlot(this);
    m_screen->setObjectName(QStringLiteral("screen"));
    m_screen->setFocusPolicy(Qt::StrongFocus);
    m_screen->SetTitle(QStringLiteral("数字存储示波器"), false);
    m_screen->leftAxis().title = QStringLiteral("100mV/格");
    m_screen->rightAxis().title = QStringLiteral("100mV/格");
    m_screen->look().legendVisible = true;
    m_screen->setHoldEnabled(true);
    m_screenSink = std::make_unique<CPlotScreenSink>(m_screen);
    pipeline().setScreen(m_screenSink.get());
    m_screenSink->setObserver([this](const std::string& name, const int32_t* values, int count) {
        measureShown(name, values, count);
    });
    m_screen->SetInfoTextLeft(QString::fromStdString(pipeline().initialText(CChannelPipeline::Left)), false);
    m_screen->SetInfoTextRight(QString::fromStdString(pipeline().initialText(CChannelPipeline::Right)),
                               false);

    // The analysis plot, hidden until a layout or an analysis shows it.
    m_analysis = new plot::CPfxPlot(this);
    m_analysis->setObjectName(QStringLiteral("analysis"));
    m_analysis->setFocusPolicy(Qt::StrongFocus);
    m_analysis->SetTitle(QStringLiteral("线性频谱"), false);
    m_analysis->SetXTitle(QStringLiteral("频率/Hz"), false);
    m_analysis->SetYTitle(QStringLiteral("幅频"), false);
    m_analysis->SetY2Title(QStringLiteral("相频/rad"), false);
    // Nothing measured yet: no frequency to show.
    m_analysis->SetInfoTextLeft(QString::fromStdString(CAnalyzer::FrequencyText("KA1", std::nullopt)), false);
    m_analysis->SetInfoTextRight(QString::fromStdString(CAnalyzer::FrequencyText("CH2", std::nullopt)),
                                 false);
    m_analysis->SetXRange(0, sampleRate());
    m_analysis->hide();

    m_analyses = std::make_unique<CSbqAnalysis>(*this);
    pipeline().setFilters(&m_analyses->filters());
    pipeline().setAnalysis(m_analyses.get());

    connect(m_screen, &plot::PlotBase::rightButtonPressed, this,
            [this](const QPoint& pos) { showContextMenu(m_screen, pos); });
    connect(m_analysis, &plot::PlotBase::rightButtonPressed, this,
            [this](const QPoint& pos) { showContextMenu(m_analysis, pos); });
    connect(m_screen, &plot::PlotBase::interactionModeChanged, this, [this] {
        if (m_frame)
            m_frame->updateCommandStates();
    });
    m_screen->installEventFilter(this);
    m_analysis->installEventFilter(this);
    // The status-bar pane widths are computed from the window's width, so they follow its resizing.
    if (QWidget* window = m_frame ? m_frame->frameWindow() : nullptr)
        window->installEventFilter(this);

    CSbqRecording::Host host;
    host.message = [this](const QString& text) { message(text); };
    host.animation = [this](bool on) { setRecordingAnimation(on); };
    host.statusChanged = [this] {
        UpdateStatusBar();
        if (m_frame)
            m_frame->updateCommandStates();
    };
    host.shownChanged = [this] { recordingShownChanged(); };
    host.windowShown = [this] {
        analyseRecording();
        measureRecording();
    };
    m_recording = std::make_unique<CSbqRecording>(this, m_screen, std::move(host));
    m_dataExport = std::make_unique<CSbqDataExport>(*this, [this](const QString& text) { message(text); });

    // Device-change notifications for the USB module are registered by the module's link; nothing
    // here can fail, so the rest of the start-up always runs.
    m_rate = sampleRate();
    layoutPlots();
}

CSbqView::~CSbqView()
{
    // Sources stop first: no block may reach a half-destroyed view.
    m_acquisition->release();
    pipeline().setScreen(nullptr);
    // The recording writes out its last batch and the loaded recording's temporary files go.
    m_recording.reset();
    pipeline().setFilters(nullptr);
    pipeline().setAnalysis(nullptr);
    m_acquisition.reset();
}

void CSbqView::addSource(std::unique_ptr<CChannelSource> source)
{
    m_acquisition->addSource(std::move(source));
}

void CSbqView::message(const QString& text)
{
    if (m_messageSink) {
        m_messageSink(text);
        return;
    }
    QWidget* parent = m_frame ? m_frame->frameWindow() : window();
    QMessageBox::warning(parent, QStringLiteral("KA1"), text, QMessageBox::Ok);
}

// ---- sources and rates -------------------------------------------------------------------------

bool CSbqView::SetSource(int source)
{
    const bool chosen = m_acquisition->selectSource(source);
    loadCalibrations();
    followRate(true);
    UpdateStatusBar();
    return chosen;
}

// The current source's block format on the screen and the analysis plot (the pipeline has it).
void CSbqView::formatApplied(const SourceFormat& format)
{
    m_screen->look().valueScale = format.scale.factor();
    applyScreenScales();
    m_screen->SetTimeBase(format.timeBaseNs, true);
    m_analyses->updateXRange();
    UpdateStatusBar();
}

// The sound card's rate changed before it was set up: the analysis plot's range follows.
void CSbqView::rateChanged()
{
    m_analyses->updateXRange();
}

void CSbqView::SetSampleRate(int rate)
{
    m_acquisition->setSampleRate(rate);
    followRate(true);
    UpdateStatusBar();
}

// Tells the analysis pane when the rate the channels run at changes (filters designed for another
// rate are marked, and one that runs is questioned when the user made the change).
void CSbqView::followRate(bool chosen)
{
    const int rate = sampleRate();
    if (rate == m_rate)
        return;
    m_rate = rate;
    emit sampleRateChanged(rate, chosen);
}

void CSbqView::SetInputDevice(const QByteArray& id)
{
    m_acquisition->setInputDevice(id);
    loadCalibrations();
    UpdateStatusBar();
}

QString CSbqView::calibrationDevice() const
{
    return CCalibrationStore::deviceName(source(), inputDevice());
}

void CSbqView::Calibrate()
{
    CCalibrationDlg dialog(this, m_frame && m_frame->frameWindow() ? m_frame->frameWindow() : window());
    dialog.exec();
}

void CSbqView::keepCalibrations()
{
    m_keepCalibrations = true;
    loadCalibrations();
}

void CSbqView::loadCalibrations()
{
    if (!m_keepCalibrations)
        return;
    const QString device = calibrationDevice();
    bool changed = false;
    for (auto c : {CChannelPipeline::Left, CChannelPipeline::Right}) {
        const CChannelCalibration kept = CCalibrationStore::load(device, c);
        if (!(kept == calibration(c))) {
            applyCalibration(c, kept);
            changed = true;
        }
    }
    if (changed)
        emit calibrationChanged();
}

void CSbqView::setCalibration(Channel c, const CChannelCalibration& calibration)
{
    if (m_keepCalibrations)
        CCalibrationStore::save(calibrationDevice(), c, calibration);
    if (calibration == this->calibration(c))
        return;
    applyCalibration(c, calibration);
    emit calibrationChanged();
}

void CSbqView::applyCalibration(Channel c, const CChannelCalibration& calibration)
{
    const int oldProbe = this->calibration(c).probe;
    m_acquisition->setCalibration(c, calibration);
    // A probe ten times larger shows the same trace at ten times the volts per division: three steps
    // of the 1-2-5 ladder per decade.
    const bool left = c == CChannelPipeline::Left;
    for (int p = oldProbe; p < calibration.probe; p *= 10)
        for (int i = 0; i < 3; ++i)
            m_screen->ZoomVoltsOut(left);
    for (int p = oldProbe; p > calibration.probe; p /= 10)
        for (int i = 0; i < 3; ++i)
            m_screen->ZoomVoltsIn(left);
    applyScreenScales();
    refreshIdleTexts();
}

void CSbqView::applyScreenScales()
{
    const double source = m_acquisition->format().scale.factor();
    for (auto c : {CChannelPipeline::Left, CChannelPipeline::Right}) {
        // The combination is measured under KA1's name, in KA1's calibration.
        if (m_measurePane)
            m_measurePane->setVolts(c, pipeline().inVolts(c));
        if (source > 0.0)
            m_screen->SetSeriesValueScale(QString::fromLatin1(channelName(c)),
                                          pipeline().scale(c).factor() / source);
    }
}

void CSbqView::captureRestarted()
{
    m_analyses->captureRestarted();
}

void CSbqView::SetTriggerMode(int mode)
{
    pipeline().setTriggerMode(CChannelPipeline::Left, mode);
    pipeline().setTriggerMode(CChannelPipeline::Right, mode);
    UpdateStatusBar();
}

void CSbqView::SetTriggerLevel(int level)
{
    pipeline().setTriggerLevel(CChannelPipeline::Left, level);
    pipeline().setTriggerLevel(CChannelPipeline::Right, level);
}

void CSbqView::SetShowMaximum(bool show)
{
    auto options = pipeline().textOptions();
    options.showMaximum = show;
    pipeline().setTextOptions(options);
    refreshIdleTexts();
}

void CSbqView::SetShowMinimum(bool show)
{
    auto options = pipeline().textOptions();
    options.showMinimum = show;
    pipeline().setTextOptions(options);
    refreshIdleTexts();
}

// Without capture the screen's texts follow the switches at once (blocks rewrite them otherwise).
// A recording in the record view shows no texts of the live signals.
void CSbqView::refreshIdleTexts()
{
    if (leftOn() || rightOn())
        return;
    if (m_recording && m_recording->isLoaded()) {
        m_screen->SetInfoTextLeft(QString());
        m_screen->SetInfoTextRight(QString());
        m_screen->SetInfoTextCenter(QString());
        return;
    }
    m_screen->SetInfoTextLeft(QString::fromStdString(pipeline().initialText(CChannelPipeline::Left)));
    m_screen->SetInfoTextRight(QString::fromStdString(pipeline().initialText(CChannelPipeline::Right)));
}

void CSbqView::SetTimeOp(int op)
{
    // The "测量" tables start again: KA1's measures the combination from now on (or KA1 again), and
    // CH2 is not drawn while a combination is, so its last values would stand there stale.
    if (op != pipeline().timeOp() && m_measurePane) {
        m_measurePane->clearChannel(0);
        m_measurePane->clearChannel(1);
    }
    pipeline().setTimeOp(op);
    UpdateStatusBar();
}

// ---- a loaded recording in the analyses ----------------------------------------------------------

SourceFormat CSbqView::analysisFormat() const
{
    if (const recording::Ctempfile* store = m_recording ? m_recording->loadedStore() : nullptr)
        return SourceFormat::soundCard(int(store->format().samplesPerSec), kCaptureBytes, 4, kFullScale);
    return m_acquisition->format();
}

bool CSbqView::analysisHasSignal() const
{
    return leftOn() || rightOn() || (m_recording && m_recording->isLoaded());
}

void CSbqView::recordingShownChanged()
{
    const bool loaded = m_recording->isLoaded();
    if (loaded != m_recordingCurves) {
        // Channels are off while a recording is shown: the analysis curves are the recording's.
        m_recordingCurves = loaded;
        for (auto c : {CChannelPipeline::Left, CChannelPipeline::Right}) {
            m_analyses->channelSwitchedOff(c);
            removeAnalysisSeries(c);
            if (loaded && (c == CChannelPipeline::Left || m_recording->loadedChannels() == 2))
                addAnalysisSeries(c, analysisFormat());
        }
        if (!loaded)
            m_replay[0] = m_replay[1] = {};
        m_analyses->updateXRange();
        // The tables start again with the recording (and read "—" once it is gone).
        if (m_measurePane) {
            m_measurePane->clearChannel(0);
            m_measurePane->clearChannel(1);
        }
    }
    layoutPlots();
    refreshIdleTexts();
}

// The "测量" pane on a replayed recording: each channel on the span the screen shows (the first
// kMaxMeasuredSpan samples of a longer one), at the recording's rate and the sound card's scale.
void CSbqView::measureRecording()
{
    if (!m_measurePane || !m_recording->isLoaded())
        return;
    const SourceFormat format = analysisFormat();
    const bool two = m_recording->loadedChannels() == 2;
    std::vector<int32_t> spans[2];
    spans[0].resize(size_t(kMaxMeasuredSpan));
    if (two)
        spans[1].resize(size_t(kMaxMeasuredSpan));
    const int n =
        m_recording->readShownSpan(spans[0].data(), two ? spans[1].data() : nullptr, kMaxMeasuredSpan);
    if (n <= 0)
        return;
    for (int c = 0; c < (two ? 2 : 1); ++c)
        m_measurePane->addMeasures(
            c, m_measurements.measure(spans[c].data(), n, format.sampleRate, format.scale.factor()));
}

void CSbqView::analyseRecording()
{
    if (!m_recording->isLoaded() || m_analysis->isHidden())
        return;
    const SourceFormat format = analysisFormat();
    const bool two = m_recording->loadedChannels() == 2;
    for (int c = 0; c < 2; ++c)
        m_replay[c].resize(c == 0 || two ? size_t(format.blockLength) : 0);
    const int n = m_recording->readShownSpan(m_replay[0].data(), two ? m_replay[1].data() : nullptr,
                                             format.blockLength);
    if (n > 0)
        m_analyses->analyseRecording(format, m_replay[0].data(), two ? m_replay[1].data() : nullptr, n);
}

// ---- channels ----------------------------------------------------------------------------------

bool CSbqView::SwitchLeftOn()
{
    return switchOn(CChannelPipeline::Left);
}

bool CSbqView::SwitchRightOn()
{
    return switchOn(CChannelPipeline::Right);
}

void CSbqView::SwitchLeftOff()
{
    m_acquisition->switchOff(CChannelPipeline::Left);
}

void CSbqView::SwitchRightOff()
{
    m_acquisition->switchOff(CChannelPipeline::Right);
}

void CSbqView::addChannelSeries(Channel c, int count)
{
    const bool left = c == CChannelPipeline::Left;
    const QString name = QString::fromLatin1(channelName(c));
    m_screen->RemoveSeries(name);
    m_screen->AddSeries(left ? kKa1Colour : kCh2Colour, left ? -1 : 1, name, nullptr, count);
    applyScreenScales();
    addAnalysisSeries(c, m_acquisition->format());
}

void CSbqView::removeChannelSeries(Channel c)
{
    m_screen->RemoveSeries(QString::fromLatin1(channelName(c)));
    removeAnalysisSeries(c);
}

void CSbqView::addAnalysisSeries(Channel c, const SourceFormat& format)
{
    const bool left = c == CChannelPipeline::Left;
    // The spectra are drawn below half the sample rate: N ÷ 2 bins.
    m_analysis->AddSeries(curveName("幅频", c), format.fftSize / 2, left ? kKa1Colour : kCh2Colour, nullptr,
                          -1);
    m_analysis->AddSeries(curveName("相频", c), format.fftSize / 2, left ? kYellow : kCh2Blue, nullptr, 1);
    m_analysis->AddSeries(curveName("功率谱", c), 1024, left ? kKa1Colour : kCh2Blue, nullptr, -1);
    m_analysis->AddSeries(curveName("相关", c), format.correlationCurveLength(), left ? kYellow : kCh2Blue,
                          nullptr, -1);
    // New curves start visible: only those of the chosen analysis may stay so (the zeros of a phase
    // curve would draw a line across the middle of the plot).
    m_analyses->applyCurveVisibility();
}

void CSbqView::removeAnalysisSeries(Channel c)
{
    for (const char* kind : {"幅频", "相频", "功率谱", "相关"})
        m_analysis->RemoveSeries(curveName(kind, c));
}

bool CSbqView::switchOn(Channel c)
{
    if (m_acquisition->isOn(c))
        return true;
    if (m_recording->isLoaded() || m_recording->isLoading()) {
        message(QStringLiteral("已载入文件请先将载入的文件关闭！"));
        return false;
    }
    const bool on = m_acquisition->switchOn(c);
    UpdateStatusBar();
    return on;
}

void CSbqView::channelSwitchedOn(Channel c, int length)
{
    addChannelSeries(c, length);
    m_analyses->channelSwitchedOn();
}

void CSbqView::channelSwitchedOff(Channel c)
{
    removeChannelSeries(c);
    if (m_measurePane)
        m_measurePane->clearChannel(c == CChannelPipeline::Left ? 0 : 1);
    m_analyses->channelSwitchedOff(c);
    UpdateStatusBar();
}

void CSbqView::channelsStopped()
{
    emit channelsChanged();
}

void CSbqView::setMeasurePane(CMeasurePane* pane)
{
    m_measurePane = pane;
    applyScreenScales();
}

void CSbqView::measureShown(const std::string& name, const int32_t* values, int count)
{
    if (!m_measurePane || count <= 0)
        return;
    const bool ch2 = name == "CH2";
    const Span span = shownSpan(ch2, count);
    // In the channel's calibration (the combined signal is KA1's).
    const double scale = pipeline().scale(ch2 ? CChannelPipeline::Right : CChannelPipeline::Left).factor();
    m_measurePane->addMeasures(
        ch2 ? 1 : 0,
        m_measurements.measure(values + span.first, span.count, m_acquisition->format().sampleRate, scale));
}

CSbqView::Span CSbqView::shownSpan(bool ch2, int count) const
{
    if (count <= 0)
        return {};
    // The frame after the trigger point: past its end the screen draws zeros, which are no signal.
    const Channel drawn = ch2 || pipeline().timeOp() != CChannelPipeline::NoOp ? CChannelPipeline::Right
                                                                               : CChannelPipeline::Left;
    const int64_t valid = std::clamp<int64_t>(count - pipeline().lastOffset(drawn), 0, count);
    // The time window the screen shows, as parts of the frame (visible in 1e-8, start in 1e-9).
    const int64_t first =
        std::clamp<int64_t>(int64_t(double(count) * double(m_screen->startFraction()) / 1e9), 0, valid);
    int64_t length = int64_t(double(count) * double(m_screen->visibleFraction()) / 1e8 + 0.5);
    length = std::clamp<int64_t>(length, 0, valid - first);
    return {first, int(length)};
}

bool CSbqView::screenShown() const
{
    return !m_screen->isHidden();
}

bool CSbqView::analysisShown() const
{
    return !m_analysis->isHidden();
}

// The source changed its own format (the module's range control picked another rate): the marks
// of filters designed for another rate move, but nobody is asked.
void CSbqView::sourceChangedFormat()
{
    followRate(false);
}

// ---- status bar --------------------------------------------------------------------------------

void CSbqView::UpdateStatusBar()
{
    if (!m_frame)
        return;
    const CChannelSource& current = m_acquisition->current();
    CStatusText::State state;
    state.source = current.kind();
    state.sampleRate = current.format().sampleRate;
    state.leftTrigger = pipeline().triggerMode(CChannelPipeline::Left);
    state.rightTrigger = pipeline().triggerMode(CChannelPipeline::Right);
    state.timeOp = pipeline().timeOp();
    state.leftDelivering = current.isDelivering(CChannelPipeline::Left);
    state.rightDelivering = current.isDelivering(CChannelPipeline::Right);
    state.recording = m_recordingTimer != nullptr;
    m_analyses->fillStatus(state);
    if (const recording::Ctempfile* store = m_recording ? m_recording->loadedStore() : nullptr) {
        const recording::PcmFormat& f = store->format();
        CStatusText::LoadedFile file;
        file.path = m_recording->recordPath().toStdString();
        file.channels = f.channels;
        file.samplesPerSecond = int(f.samplesPerSec);
        file.bitsPerSample = f.bitsPerSample;
        file.dataBytes = (long long)(store->total() * f.blockAlign);
        file.averageBytesPerSecond = f.avgBytesPerSec;
        state.loadedFile = file;
    }
    QWidget* window = m_frame->frameWindow();
    const int width = window ? window->width() : this->width();
    const CStatusText::Panes panes = CStatusText::Build(state, width);
    for (int i = 0; i < api::ShellFrame::kStatusPaneCount; ++i) {
        const CStatusText::Pane& pane = panes.pane[i];
        QString text = QString::fromStdString(pane.text);
        // The module's name and port follow the source's texts.
        if (i == 0)
            if (auto* usb = dynamic_cast<const CUsbSource*>(&current))
                text += usb->statusText();
        m_frame->setStatusPaneText(i, text);
        m_frame->setStatusPaneWidth(i, pane.width);
        if (pane.icon == CStatusText::LampOn || pane.icon == CStatusText::LampOff)
            m_frame->setStatusPaneIcon(i, lampIcon(pane.icon == CStatusText::LampOn));
        else if (i != api::ShellFrame::StatusRecording || !pane.animation)
            m_frame->setStatusPaneIcon(i, QIcon());
    }
}

// The recording animation of status pane 5: a frame every 500 ms while a recording runs.
void CSbqView::setRecordingAnimation(bool on)
{
    if (on == (m_recordingTimer != nullptr))
        return;
    if (!on) {
        delete m_recordingTimer;
        m_recordingTimer = nullptr;
        UpdateStatusBar();
        return;
    }
    m_recordingTimer = new QTimer(this);
    m_recordingFrame = 0;
    connect(m_recordingTimer, &QTimer::timeout, this, [this] {
        if (m_frame)
            m_frame->setStatusPaneIcon(api::ShellFrame::StatusRecording, recordingFrame(m_recordingFrame++));
    });
    m_recordingTimer->start(500);
    UpdateStatusBar();
}

// ---- shell -------------------------------------------------------------------------------------

void CSbqView::onViewActivated()
{
    if (m_frame)
        m_frame->ShowScopePanes();
    // As a form gives its first control the focus: the plot commands act on the screen (or the plot
    // chosen last) without a click first.
    if (plot::PlotBase* target = focusedPlot())
        target->setFocus(Qt::OtherFocusReason);
    UpdateStatusBar();
}

bool CSbqView::handleCommand(int command)
{
    if (m_recording->handleCommand(command))
        return true;
    switch (command) {
    case api::cmd::SingleDisplay:
        setLayoutMode(SingleLayout);
        return true;
    case api::cmd::SplitTopBottom:
        setLayoutMode(TopBottomLayout);
        return true;
    case api::cmd::SplitLeftRight:
        setLayoutMode(LeftRightLayout);
        return true;
    case api::cmd::AutoRange:
        // Restarts the module's automatic range; only reachable while the module is the source.
        if (auto* usb = dynamic_cast<CUsbSource*>(&m_acquisition->current()))
            usb->restartAutoRange();
        return true;
    case api::cmd::ExportData:
        m_dataExport->exportTable(focusedPlot());
        return true;
    case api::cmd::CopyData:
        m_dataExport->copyTable(focusedPlot());
        return true;
    case api::cmd::Calibrate:
        Calibrate();
        return true;
    default:
        return false;
    }
}

bool CSbqView::commandState(int command, api::CommandState& state) const
{
    if (m_recording->commandState(command, state))
        return true;
    switch (command) {
    case api::cmd::SingleDisplay:
    case api::cmd::SplitTopBottom:
    case api::cmd::SplitLeftRight:
        state.enabled = true;
        state.checked = m_layout == command - api::cmd::SingleDisplay;
        return true;
    case api::cmd::AutoRange:
        state.enabled = source() == UsbModule;
        state.checked = false;
        return true;
    case api::cmd::ExportData:
    case api::cmd::CopyData:
        // What the plot in use shows: the screen's channels or a recording, or an analysis of them.
        state.enabled = analysisHasSignal() && focusedPlot() != nullptr;
        state.checked = false;
        return true;
    case api::cmd::Calibrate:
        state.enabled = true;
        state.checked = false;
        return true;
    default:
        return false;
    }
}

api::FileOpenResult CSbqView::openFile(const QString& path, std::function<void(bool opened)> done)
{
    const QFileInfo info(path);
    const QString extension = info.suffix().toLower();
    if (info.isFile() && extension == QLatin1String("fdd")) {
        if (!m_filterFileOpener)
            return {};
        QString error;
        if (!m_filterFileOpener(path, error))
            return {api::FileOpenResult::Refused, error};
        return {api::FileOpenResult::Opened, {}};
    }
    if (info.isFile() && (extension == QLatin1String("bmp") || extension == QLatin1String("png")))
        return m_recording->openImage(path);
    if (info.isDir() || extension == QLatin1String("wav") || extension == QLatin1String("txt") ||
        extension == QLatin1String("hex"))
        return m_recording->openRecording(path, std::move(done));
    return {};
}

// The plot with the keyboard focus, else the plot chosen last while it is shown, else the shown
// plot (the screen first).
plot::PlotBase* CSbqView::focusedPlot() const
{
    if (m_screen->hasFocus())
        return m_screen;
    if (m_analysis->hasFocus())
        return m_analysis;
    if (m_commandPlot && !m_commandPlot->isHidden())
        return m_commandPlot;
    if (!m_screen->isHidden())
        return m_screen;
    return m_analysis->isHidden() ? nullptr : m_analysis;
}

bool CSbqView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn && (watched == m_screen || watched == m_analysis))
        m_commandPlot = static_cast<plot::PlotBase*>(watched);
    if (event->type() == QEvent::Resize && m_frame && watched == m_frame->frameWindow())
        UpdateStatusBar();
    return QWidget::eventFilter(watched, event);
}

void CSbqView::routePlotCommand(int command)
{
    const std::optional<plot::PlotOperation> operation = api::cmd::plotOperation(command);
    if (!operation)
        return;
    // Tracking and area selection switch on both plots; zoom and move act on the focused one.
    if (plot::isModeToggle(*operation)) {
        m_screen->run(*operation);
        m_analysis->run(*operation);
        return;
    }
    if (plot::PlotBase* target = focusedPlot())
        target->run(*operation);
}

bool CSbqView::isPlotCommandChecked(int command) const
{
    const std::optional<plot::PlotOperation> operation = api::cmd::plotOperation(command);
    return operation && m_screen->isChecked(*operation);
}

// Context menu 345 "示波器弹出菜单": the plot commands and the layouts, as the frame's actions.
void CSbqView::showContextMenu(plot::PlotBase* plot, const QPoint& pos)
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("示波器弹出菜单"));
    menu->setTitle(QStringLiteral("示波器弹出菜单"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const int groups[][6] = {
        {api::cmd::ZoomArea, api::cmd::ZoomInHorizontal, api::cmd::ZoomOutHorizontal,
         api::cmd::ZoomInVertical, api::cmd::ZoomOutVertical, 0},
        {api::cmd::MoveLeft, api::cmd::MoveRight, api::cmd::MoveUp, api::cmd::MoveDown, 0, 0},
        {api::cmd::MouseTracking, api::cmd::AreaSelection, 0, 0, 0, 0},
        {api::cmd::SingleDisplay, api::cmd::SplitTopBottom, api::cmd::SplitLeftRight, 0, 0, 0},
        {api::cmd::ExportData, api::cmd::CopyData, api::cmd::SaveImage, 0, 0, 0},
    };
    for (const auto& group : groups) {
        if (!menu->isEmpty())
            menu->addSeparator();
        for (int command : group) {
            if (command == 0)
                break;
            if (QAction* action = m_frame ? m_frame->commandAction(command) : nullptr)
                menu->addAction(action);
        }
    }
    if (menu->isEmpty()) {
        delete menu;
        return;
    }
    menu->popup(plot->mapToGlobal(pos));
}

// ---- layout ------------------------------------------------------------------------------------

void CSbqView::setLayoutMode(int layout)
{
    if (layout < SingleLayout || layout > LeftRightLayout)
        return;
    m_layout = layout;
    layoutPlots();
    analyseRecording();
    if (m_frame)
        m_frame->updateCommandStates();
}

void CSbqView::setShowAnalysis(bool show)
{
    m_showAnalysis = show;
    layoutPlots();
    // A new choice, or the plot just shown: a shown recording is analysed at once.
    analyseRecording();
}

void CSbqView::layoutPlots()
{
    // An image shown in place of the plots: they are hidden, with their texts of the live signals.
    if (m_recording && m_recording->imageShown()) {
        m_screen->hide();
        m_analysis->hide();
        return;
    }
    const int w = width();
    const int h = height();
    switch (m_layout) {
    case SingleLayout:
        if (!m_showAnalysis) {
            m_screen->show();
            m_analysis->hide();
            m_screen->setGeometry(0, 0, w, h);
        } else {
            m_analysis->show();
            m_screen->hide();
            m_analysis->setGeometry(0, 0, w, h);
        }
        break;
    case TopBottomLayout:
        m_screen->show();
        m_analysis->show();
        m_screen->setGeometry(0, 0, w, h / 2);
        m_analysis->setGeometry(0, h / 2 - 2, w, h / 2 - 2);
        break;
    case LeftRightLayout:
        m_screen->show();
        m_analysis->show();
        m_screen->setGeometry(0, 0, w / 2, h);
        m_analysis->setGeometry(w / 2 - 2, 0, w / 2 + 2, h);
        break;
    default:
        break;
    }
}

void CSbqView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_firstResize) {
        m_firstResize = false;
        m_analysis->setGeometry(0, 0, width(), height());
    }
    layoutPlots();
}

} // namespace scope
