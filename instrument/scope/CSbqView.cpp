#include "instrument/scope/CSbqView.h"

#include "instrument/api/CommandIds.h"
#include "instrument/api/ShellFrame.h"
#include "instrument/scope/CSbqRecording.h"
#include "instrument/scope/CUsbSource.h"
#include "instrument/scope/engine/CAnalyzer.h"
#include "instrument/scope/engine/CTrigger.h"
#include "platform/audio/CCaptureBackend.h"
#include "plot/CPfxPlot.h"
#include "plot/CPlot.h"
#include "plot/PlotCommandTable.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QResizeEvent>
#include <QTimer>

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

    auto soundCard = std::make_unique<CSoundCardSource>(std::move(backend));
    m_soundCard = soundCard.get();
    m_current = m_soundCard;
    addSource(std::move(soundCard));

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
    m_pipeline.setScreen(m_screenSink.get());
    m_pipeline.setScale(ValueScale::soundCard(kFullScale));
    m_screen->SetInfoTextLeft(QString::fromStdString(m_pipeline.initialText(CChannelPipeline::Left)), false);
    m_screen->SetInfoTextRight(QString::fromStdString(m_pipeline.initialText(CChannelPipeline::Right)),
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
    m_analysis->SetXRange(0, m_current->format().sampleRate);
    m_analysis->hide();

    m_analyses = std::make_unique<CSbqAnalysis>(*this);
    m_pipeline.setFilters(&m_analyses->filters());
    m_pipeline.setAnalysis(m_analyses.get());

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
    host.shownChanged = [this] {
        layoutPlots();
        refreshIdleTexts();
    };
    m_recording = std::make_unique<CSbqRecording>(this, m_screen, std::move(host));

    // Device-change notifications for the USB module are registered by the module's link; nothing
    // here can fail, so the rest of the start-up always runs.
    layoutPlots();
}

CSbqView::~CSbqView()
{
    // Sources stop first: no block may reach a half-destroyed view.
    for (auto c : {CChannelPipeline::Left, CChannelPipeline::Right}) {
        if (m_current->isDelivering(c))
            m_current->stopChannel(c);
    }
    m_current->deselect();
    m_current = nullptr;
    m_soundCard = nullptr;
    m_sources.clear();
    m_pipeline.setScreen(nullptr);
    // The recording writes out its last batch and the loaded recording's temporary files go.
    m_recording.reset();
    m_pipeline.setFilters(nullptr);
    m_pipeline.setAnalysis(nullptr);
}

void CSbqView::addSource(std::unique_ptr<CChannelSource> source)
{
    if (!source)
        return;
    source->setReceiver(this);
    m_sources.push_back(std::move(source));
}

CChannelSource* CSbqView::findSource(int kind) const
{
    for (const auto& source : m_sources) {
        if (source->kind() == kind)
            return source.get();
    }
    return nullptr;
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
    CChannelSource* wanted = findSource(source);
    if (wanted == m_current) {
        UpdateStatusBar();
        return true;
    }
    // Leaving a source other than the sound card releases it (the module's link, the generator's
    // link); the sound card stands in, also when the new choice fails.
    if (m_current != m_soundCard) {
        switchBothOff();
        m_current->deselect();
        m_current = m_soundCard;
        applyFormat();
    }
    if (wanted == m_soundCard) {
        UpdateStatusBar();
        return true;
    }
    if (!wanted || !wanted->select()) {
        // Without a source of that kind (no module link, no generator view) the choice just fails;
        // the module is then reported missing.
        const QString why = wanted                ? wanted->errorText()
                            : source == UsbModule ? QStringLiteral("没有检测到USB模块！")
                                                  : QString();
        if (!why.isEmpty())
            message(why);
        UpdateStatusBar();
        return false;
    }
    switchBothOff();
    m_current = wanted;
    applyFormat();
    UpdateStatusBar();
    return true;
}

// The current source's block format on the screen and the analysis plot.
void CSbqView::applyFormat()
{
    const SourceFormat format = m_current->format();
    m_screen->look().valueScale = format.scale.factor();
    m_pipeline.setScale(format.scale);
    m_screen->SetTimeBase(format.timeBaseNs, true);
    m_analyses->updateXRange();
}

void CSbqView::SetSampleRate(int rate)
{
    soundCardChanged(m_soundCard->setSampleRate(rate));
}

void CSbqView::SetInputDevice(const QByteArray& id)
{
    if (m_soundCard->inputDevice() == id)
        return;
    soundCardChanged(m_soundCard->setInputDevice(id));
}

// After a new rate or device: a restart that failed has stopped the capture, so the channels that
// took it go off; the screen and the analysis follow the new rate.
void CSbqView::soundCardChanged(bool restarted)
{
    if (restarted)
        m_analyses->captureRestarted();
    if (!restarted) {
        message(m_soundCard->errorText());
        if (m_current == m_soundCard && (m_leftOn || m_rightOn)) {
            switchBothOff();
        }
    }
    if (m_current == m_soundCard) {
        if (m_soundCard->isReady())
            applyFormat();
        else
            m_analyses->updateXRange();
    }
    UpdateStatusBar();
}

void CSbqView::SetTriggerMode(int mode)
{
    m_pipeline.setTriggerMode(CChannelPipeline::Left, mode);
    m_pipeline.setTriggerMode(CChannelPipeline::Right, mode);
    UpdateStatusBar();
}

void CSbqView::SetTriggerLevel(int level)
{
    m_pipeline.setTriggerLevel(CChannelPipeline::Left, level);
    m_pipeline.setTriggerLevel(CChannelPipeline::Right, level);
}

void CSbqView::SetShowMaximum(bool show)
{
    auto options = m_pipeline.textOptions();
    options.showMaximum = show;
    m_pipeline.setTextOptions(options);
    refreshIdleTexts();
}

void CSbqView::SetShowMinimum(bool show)
{
    auto options = m_pipeline.textOptions();
    options.showMinimum = show;
    m_pipeline.setTextOptions(options);
    refreshIdleTexts();
}

// Without capture the screen's texts follow the switches at once (blocks rewrite them otherwise).
// A recording in the record view shows no texts of the live signals.
void CSbqView::refreshIdleTexts()
{
    if (m_leftOn || m_rightOn)
        return;
    if (m_recording && m_recording->isLoaded()) {
        m_screen->SetInfoTextLeft(QString());
        m_screen->SetInfoTextRight(QString());
        m_screen->SetInfoTextCenter(QString());
        return;
    }
    m_screen->SetInfoTextLeft(QString::fromStdString(m_pipeline.initialText(CChannelPipeline::Left)));
    m_screen->SetInfoTextRight(QString::fromStdString(m_pipeline.initialText(CChannelPipeline::Right)));
}

void CSbqView::SetTimeOp(int op)
{
    m_pipeline.setTimeOp(op);
    UpdateStatusBar();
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
    switchOff(CChannelPipeline::Left);
}

void CSbqView::SwitchRightOff()
{
    switchOff(CChannelPipeline::Right);
}

void CSbqView::addChannelSeries(Channel c, int count)
{
    const bool left = c == CChannelPipeline::Left;
    const QString name = QString::fromLatin1(channelName(c));
    m_screen->RemoveSeries(name);
    m_screen->AddSeries(left ? kKa1Colour : kCh2Colour, left ? -1 : 1, name, nullptr, count);
    const SourceFormat format = m_current->format();
    // The spectra are drawn below half the sample rate: N ÷ 2 bins.
    m_analysis->AddSeries(curveName("幅频", c), format.fftSize / 2, left ? kKa1Colour : kCh2Colour, nullptr,
                          -1);
    m_analysis->AddSeries(curveName("相频", c), format.fftSize / 2, left ? kYellow : kCh2Blue, nullptr, 1);
    m_analysis->AddSeries(curveName("功率谱", c), 1024, left ? kKa1Colour : kCh2Blue, nullptr, -1);
    m_analysis->AddSeries(curveName("相关", c), format.correlationCurveLength(), left ? kYellow : kCh2Blue,
                          nullptr, -1);
}

void CSbqView::removeChannelSeries(Channel c)
{
    m_screen->RemoveSeries(QString::fromLatin1(channelName(c)));
    for (const char* kind : {"幅频", "相频", "功率谱", "相关"})
        m_analysis->RemoveSeries(curveName(kind, c));
}

bool CSbqView::switchOn(Channel c)
{
    const bool left = c == CChannelPipeline::Left;
    if ((left && m_leftOn) || (!left && m_rightOn))
        return true;
    if (m_recording->isLoaded() || m_recording->isLoading()) {
        message(QStringLiteral("已载入文件请先将载入的文件关闭！"));
        return false;
    }
    if (!left && !m_current->format().offersCh2) {
        // A source of KA1 alone: CH2 stays off and takes no trigger.
        m_pipeline.setTriggerMode(c, CTrigger::None);
        UpdateStatusBar();
        return true;
    }
    if (!m_current->prepare()) {
        message(m_current->errorText());
        return false;
    }
    if (!m_leftOn && !m_rightOn)
        m_analyses->captureRestarted(); // capture starts: the filters start from rest
    applyFormat();
    const int n = m_current->format().blockLength;
    addChannelSeries(c, n);
    m_pipeline.switchOn(c, n);
    (left ? m_leftOn : m_rightOn) = true;
    m_analyses->channelSwitchedOn();
    if (!m_current->startChannel(c)) {
        // Undo the switch: the channel stays off and the user learns why.
        (left ? m_leftOn : m_rightOn) = false;
        m_pipeline.switchOff(c);
        removeChannelSeries(c);
        message(m_current->errorText());
        UpdateStatusBar();
        return false;
    }
    UpdateStatusBar();
    return true;
}

void CSbqView::switchOff(Channel c)
{
    const bool left = c == CChannelPipeline::Left;
    if (!(left ? m_leftOn : m_rightOn))
        return;
    (left ? m_leftOn : m_rightOn) = false;
    m_current->stopChannel(c);
    removeChannelSeries(c);
    m_pipeline.switchOff(c);
    m_analyses->channelSwitchedOff(c);
    UpdateStatusBar();
}

void CSbqView::switchBothOff()
{
    if (!m_leftOn && !m_rightOn)
        return;
    switchOff(CChannelPipeline::Left);
    switchOff(CChannelPipeline::Right);
    emit channelsChanged();
}

void CSbqView::sourceLost(const QString& text)
{
    if (!m_leftOn && !m_rightOn)
        return;
    switchBothOff();
    if (!text.isEmpty()) // empty: the source's owner has told the user already
        message(text);
}

void CSbqView::sourceFormatChanged()
{
    applyFormat();
    UpdateStatusBar();
}

void CSbqView::sourceNote(const QString& text)
{
    message(text);
}

// ---- blocks ------------------------------------------------------------------------------------

void CSbqView::sourceBlock(Channel c, int32_t* samples, int count)
{
    if (m_pipeline.display(c).empty())
        return;
    m_pipeline.processBlock(c, samples, count, !m_screen->isHidden(), !m_analysis->isHidden());
    // A block counts once its last channel is handled.
    if (c == CChannelPipeline::Right || !m_rightOn) {
        ++m_blocks;
        emit blockHandled();
    }
}

// ---- status bar --------------------------------------------------------------------------------

void CSbqView::UpdateStatusBar()
{
    if (!m_frame)
        return;
    CStatusText::State state;
    state.source = m_current->kind();
    state.sampleRate = m_current->format().sampleRate;
    state.leftTrigger = m_pipeline.triggerMode(CChannelPipeline::Left);
    state.rightTrigger = m_pipeline.triggerMode(CChannelPipeline::Right);
    state.timeOp = m_pipeline.timeOp();
    state.leftDelivering = m_current->isDelivering(CChannelPipeline::Left);
    state.rightDelivering = m_current->isDelivering(CChannelPipeline::Right);
    state.recording = m_recordingTimer != nullptr;
    m_analyses->fillStatus(state);
    QWidget* window = m_frame->frameWindow();
    const int width = window ? window->width() : this->width();
    const CStatusText::Panes panes = CStatusText::Build(state, width);
    for (int i = 0; i < api::ShellFrame::kStatusPaneCount; ++i) {
        const CStatusText::Pane& pane = panes.pane[i];
        QString text = QString::fromStdString(pane.text);
        // The module's name and port follow the source's texts.
        if (i == 0)
            if (auto* usb = dynamic_cast<CUsbSource*>(m_current))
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
        if (auto* usb = dynamic_cast<CUsbSource*>(m_current))
            usb->restartAutoRange();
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
        state.enabled = m_current->kind() == UsbModule;
        state.checked = false;
        return true;
    default:
        return false;
    }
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
    const plot::PlotCommandTable& table = plot::PlotCommandTable::instrument();
    const std::optional<plot::PlotBase::Command> operation = table.operation(command);
    if (!operation)
        return;
    // Tracking and area selection switch on both plots; zoom and move act on the focused one.
    if (plot::PlotCommandTable::isModeToggle(*operation)) {
        m_screen->runCommand(*operation);
        m_analysis->runCommand(*operation);
        return;
    }
    if (plot::PlotBase* target = focusedPlot())
        target->runCommand(*operation);
}

bool CSbqView::isPlotCommandChecked(int command) const
{
    return plot::PlotCommandTable::instrument().isChecked(*m_screen, command);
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
    if (m_frame)
        m_frame->updateCommandStates();
}

void CSbqView::setShowAnalysis(bool show)
{
    m_showAnalysis = show;
    layoutPlots();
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
