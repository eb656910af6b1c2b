// The settings pane and the oscilloscope view together, offscreen, over a fake audio service:
// greying, the check-box rules, the bounded number, refused switches, a lost capture, and the
// pane's items against what runs through source switches, refusals and fallbacks.
#include "FakeCaptureBackend.h"
#include "FakeShellFrame.h"
#include "StandInSource.h"
#include "instrument/api/CommandIds.h"
#include "instrument/api/ShellFrame.h"
#include "instrument/properties/CCheckBoxProp.h"
#include "instrument/properties/CListProp.h"
#include "instrument/properties/CPropertyGrid.h"
#include "instrument/properties/CSimBoundedNumberSubProp.h"
#include "instrument/scope/CSbqPropertyCtrl.h"
#include "instrument/scope/CSbqView.h"
#include "platform/core/AppSettings.h"
#include "plot/CPfxPlot.h"
#include "plot/CPlot.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using scope::CChannelPipeline;
using scope::CSbqPropertyCtrl;
using scope::CSbqView;

using fake::FakeFrame;

// Each test function gets a fresh frame, backend, view and settings pane from init() and loses
// them in cleanup(), so no test sees another's channel switches, messages or trigger level; only
// the settings folder set in initTestCase() lasts for the whole run.
class TestSbqPane : public QObject
{
    Q_OBJECT

    QTemporaryDir m_settings;
    // Owned here; the view is given a raw pointer to it in init(), which is why cleanup() resets
    // the view before the frame.
    std::unique_ptr<FakeFrame> m_frame;
    // Shared with the backend; tests read its start count and set startResult to make the next
    // capture start fail.
    std::shared_ptr<fake::FakeLog> m_log;
    // Non-owning: the backend itself moves into the view, so this pointer is usable only until
    // cleanup() destroys the view; tests use it to feed blocks or to report a failure.
    fake::FakeBackend* m_fake = nullptr;
    std::unique_ptr<CSbqView> m_view;
    std::unique_ptr<CSbqPropertyCtrl> m_pane;
    // Collected from the view's message sink; tests compare the exact list, so init() must clear
    // it before each test.
    QStringList m_messages;
    // Messages from the property grid, such as the bounds error of the trigger level, kept apart
    // from the view's so each list can be checked on its own.
    QStringList m_gridMessages;
    // The answer the format query lambda gives the sound card; a test sets it false to see a
    // channel refused, and init() sets it back to true.
    bool m_formatSupported = true;

    // Looks the property up by its data id and casts it; qobject_cast yields null if the property
    // is not a check box, so callers rely on the id naming a CCheckBoxProp.
    props::CCheckBoxProp* box(int data)
    {
        return qobject_cast<props::CCheckBoxProp*>(m_pane->property(data));
    }
    props::CListProp* list(int data) { return qobject_cast<props::CListProp*>(m_pane->property(data)); }

    // Clicks the centre of the box's check rectangle with the mouse, the path that actually
    // switches a channel; spaceTogglesWithoutSwitching shows that a key press or a click beside
    // the box only flips the shown value.
    void clickBox(int data)
    {
        props::CCheckBoxProp* b = box(data);
        QTest::mouseClick(b->editor(), Qt::LeftButton, {}, b->checkRect().center());
    }

private slots:
    // Points the app settings at a temporary folder before any view exists, so settings stored
    // elsewhere on the machine do not reach the tests and the tests leave none behind.
    void initTestCase()
    {
        QVERIFY(m_settings.isValid());
        platform::AppSettings::setStorageFolder(m_settings.path());
    }

    // Order matters: the backend pointer is taken before the move into the view, the sinks and
    // sound-card queries are set before any click, and setView runs once both widgets exist;
    // waiting for the pane to be exposed lets mouse clicks reach its editors.
    void init()
    {
        m_messages.clear();
        m_gridMessages.clear();
        m_formatSupported = true;
        m_frame = std::make_unique<FakeFrame>();
        m_frame->window.resize(1000, 700);
        m_log = std::make_shared<fake::FakeLog>();
        auto backend = std::make_unique<fake::FakeBackend>(m_log);
        m_fake = backend.get();
        m_view = std::make_unique<CSbqView>(m_frame.get(), nullptr, std::move(backend));
        m_view->setMessageSink([this](const QString& text) { m_messages << text; });
        // Device presence always answers true here, so whether a sound-card format is accepted is
        // steered by m_formatSupported alone.
        m_view->soundCard().setFormatQuery(
            [this](const platform::CWaveFormat&, const platform::CWaveDevice&) { return m_formatSupported; });
        m_view->soundCard().setDevicePresence([](const QByteArray&) { return true; });
        m_view->resize(800, 500);
        m_view->show();
        m_pane = std::make_unique<CSbqPropertyCtrl>();
        m_pane->grid()->setMessageSink([this](const QString& text) { m_gridMessages << text; });
        m_pane->resize(260, 500);
        m_pane->show();
        m_pane->setView(m_view.get());
        QVERIFY(QTest::qWaitForWindowExposed(m_pane.get()));
    }

    // The pane was given the view and the view the frame, so each is destroyed before what it was
    // given.
    void cleanup()
    {
        m_pane.reset();
        m_view.reset();
        m_frame.reset();
    }

    // Before any channel is on, every readout shows 0 and each frequency shows "—"; activating the
    // view shows the scope panes once in the frame and fills the status texts, the first beginning
    // with the source, the rate 48000 and the rising-edge trigger.
    void initialTexts()
    {
        QCOMPARE(m_view->windowTitle(), QStringLiteral("数字存储示波器"));
        QCOMPARE(m_view->screen()->look().infoLeft, QStringLiteral("KA1: 最大值 0  最小值 0"));
        QCOMPARE(m_view->screen()->look().infoRight, QStringLiteral("CH2: 最大值 0  最小值 0"));
        QCOMPARE(m_view->analysisPlot()->look().infoLeft, QStringLiteral("KA1: 频率 —"));
        QCOMPARE(m_view->analysisPlot()->look().infoRight, QStringLiteral("CH2: 频率 —"));
        QVERIFY(m_view->analysisPlot()->isHidden());
        m_view->onViewActivated();
        QCOMPARE(m_frame->scopePanesShown, 1);
        QVERIFY(m_frame->texts[0].startsWith(QStringLiteral("声卡  采样率 48000  触发条件：上升沿  ")));
        QCOMPARE(m_frame->texts[2], QStringLiteral("左通道  没有启动滤波"));
        QCOMPARE(m_frame->widths[0], 500);
    }

    // A mouse click on KA1 starts the capture once, adds the KA1 trace and its spectrum series,
    // and greys source and sample rate while the trigger stays editable; the second click undoes
    // all of it and closes the capture.
    void channelOnGreysSourceAndRate()
    {
        clickBox(CSbqPropertyCtrl::DataLeftChannel);
        QVERIFY(m_view->leftOn());
        QVERIFY(box(CSbqPropertyCtrl::DataLeftChannel)->value());
        QVERIFY(!m_pane->property(CSbqPropertyCtrl::DataSource)->isEnabled());
        QVERIFY(!m_pane->property(CSbqPropertyCtrl::DataSampleRate)->isEnabled());
        QVERIFY(m_pane->property(CSbqPropertyCtrl::DataTrigger)->isEnabled());
        QCOMPARE(m_log->starts.load(), 1);
        QVERIFY(m_view->screen()->hasSeries(QStringLiteral("KA1")));
        QVERIFY(m_view->analysisPlot()->hasSeries(QStringLiteral("幅频(KA1)")));

        clickBox(CSbqPropertyCtrl::DataLeftChannel);
        QVERIFY(!m_view->leftOn());
        QVERIFY(m_pane->property(CSbqPropertyCtrl::DataSource)->isEnabled());
        QVERIFY(m_pane->property(CSbqPropertyCtrl::DataSampleRate)->isEnabled());
        QVERIFY(!m_view->screen()->hasSeries(QStringLiteral("KA1")));
        QVERIFY(!m_view->capture().IsOpen());
    }

    // The space key and a double click beside the box only flip the shown value: leftOn stays
    // false and no capture is started, unlike clickBox.
    void spaceTogglesWithoutSwitching()
    {
        props::CCheckBoxProp* b = box(CSbqPropertyCtrl::DataLeftChannel);
        b->editor()->setFocus();
        QTest::keyClick(b->editor(), Qt::Key_Space);
        QVERIFY(b->value());
        QVERIFY(!m_view->leftOn());
        QCOMPARE(m_log->starts.load(), 0);
        // A double click beside the box toggles quietly too.
        QTest::mouseDClick(b->editor(), Qt::LeftButton, {}, QPoint(b->editor()->width() - 5, 5));
        QVERIFY(!b->value());
        QVERIFY(!m_view->leftOn());
    }

    // 40000 lies outside the range, so the grid reports the bounds, keeps the typed text and
    // leaves both the property value and the pipeline's level at 0.
    void triggerLevelBounds()
    {
        auto* level = qobject_cast<props::CSimBoundedNumberSubProp*>(
            m_pane->property(CSbqPropertyCtrl::DataTriggerLevel));
        QLineEdit* edit = level->lineEdit();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("40000"));
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(m_gridMessages, QStringList{QStringLiteral("Value must be between -32768 and 32767.")});
        QCOMPARE(edit->text(), QStringLiteral("40000"));
        QCOMPARE(level->value(), 0);
        QCOMPARE(m_view->pipeline().triggerLevel(scope::CChannelPipeline::Left), 0);

        // The text already shown changes nothing.
        m_gridMessages.clear();
        edit->setText(QStringLiteral("0"));
        QTest::keyClick(edit, Qt::Key_Return);
        QVERIFY(m_gridMessages.isEmpty());

        // Leading blanks and trailing letters are tolerated: "  -1200xyz" is read as -1200, and
        // the one level is applied to both channels.
        edit->setText(QStringLiteral("  -1200xyz"));
        QTest::keyClick(edit, Qt::Key_Return);
        QVERIFY(m_gridMessages.isEmpty());
        QCOMPARE(level->value(), -1200);
        QCOMPARE(m_view->pipeline().triggerLevel(scope::CChannelPipeline::Left), -1200);
        QCOMPARE(m_view->pipeline().triggerLevel(scope::CChannelPipeline::Right), -1200);
    }

    // The parser skips leading blanks, takes an optional sign and then digits, gives 0 when no
    // digit follows, and clamps to the 32-bit int range although it returns int64_t; twenty nines
    // give 2147483647, and with a minus sign -2147483648.
    void parseLikeAtoi()
    {
        using P = props::CSimBoundedNumberSubProp;
        QCOMPARE(P::ParseLeadingInteger(QStringLiteral("  +12abc")), int64_t(12));
        QCOMPARE(P::ParseLeadingInteger(QStringLiteral("abc")), int64_t(0));
        QCOMPARE(P::ParseLeadingInteger(QStringLiteral("-")), int64_t(0));
        QCOMPARE(P::ParseLeadingInteger(QStringLiteral("99999999999999999999")), int64_t(2147483647));
        QCOMPARE(P::ParseLeadingInteger(QStringLiteral("-99999999999999999999")), int64_t(-2147483648LL));
    }

    // Turning the maximum off leaves only the minimum in KA1's readout; turning the minimum off
    // too leaves "CH2:" with no figures, so each switch acts on both channels. With the maximum
    // back on and one block fed, KA1 shows a maximum and the RMS but still no minimum.
    void extremesSwitches()
    {
        clickBox(CSbqPropertyCtrl::DataShowMaximum);
        QCOMPARE(m_view->screen()->look().infoLeft, QStringLiteral("KA1: 最小值 0"));
        clickBox(CSbqPropertyCtrl::DataShowMinimum);
        QCOMPARE(m_view->screen()->look().infoRight, QStringLiteral("CH2:"));
        clickBox(CSbqPropertyCtrl::DataShowMaximum);
        clickBox(CSbqPropertyCtrl::DataLeftChannel);
        m_fake->feed(fake::frames(8192, 1000));
        QTRY_COMPARE(m_view->blocksHandled(), uint64_t(1));
        QVERIFY(m_view->screen()->look().infoLeft.startsWith(QStringLiteral("KA1: 最大值 280 有效值 ")));
    }

    // What the pane shows is what runs, after every source switch, refusal and fallback: the source,
    // each channel's switch against its delivery, the trigger mode and level of both channels.
    void paneShowsWhatRuns()
    {
        // Two extra sources are added: a module at 50000000 and a generator whose refusal text
        // makes choosing it fail with that message.
        auto module = std::make_unique<fake::StandInSource>(CSbqView::UsbModule,
                                                            scope::SourceFormat::usbModule(50000000));
        fake::StandInSource* usb = module.get();
        m_view->addSource(std::move(module));
        auto generator = std::make_unique<fake::StandInSource>(
            CSbqView::Demonstration, scope::SourceFormat::demonstration(48000, 48000, 4));
        generator->refusal = QStringLiteral("你开启了函数发生器！请先关闭！");
        m_view->addSource(std::move(generator));
        auto* level = qobject_cast<props::CSimBoundedNumberSubProp*>(
            m_pane->property(CSbqPropertyCtrl::DataTriggerLevel));
        // Picks a list entry by its UTF-8 text, the same way a user would in the drop-down.
        auto choose = [this](int data, const char* text) { list(data)->choose(QString::fromUtf8(text)); };

        // The label serves as the failure message; the steps run in order on one view, so each
        // check after a step sees everything done before it.
        struct Step {
            const char* what;
            std::function<void()> act;
        };
        // The sequence walks through refusals and fallbacks: CH2 is refused by the module, losing
        // the module falls back to the sound card with its message, and the generator is refused
        // twice, the second time ending on the sound card.
        const Step steps[] = {
            {"falling edge", [&] { choose(CSbqPropertyCtrl::DataTrigger, "下降沿"); }},
            {"module chosen", [&] { choose(CSbqPropertyCtrl::DataSource, "USB模块"); }},
            {"KA1 on the module", [&] { clickBox(CSbqPropertyCtrl::DataLeftChannel); }},
            {"CH2 refused by the module", [&] { clickBox(CSbqPropertyCtrl::DataRightChannel); }},
            {"module lost", [&] { usb->lose(QStringLiteral("和USB模块的通信中断！请重新启动！")); }},
            {"sound card back", [&] { choose(CSbqPropertyCtrl::DataSource, "声卡"); }},
            {"CH2 on the sound card",
             [&] {
                 clickBox(CSbqPropertyCtrl::DataRightChannel);
                 // CH2 = 4096 − i falls through 0 between frames 4096 and 4097: a falling edge at
                 // level 0 starts the trace at frame 4095 (no trigger would start it at 0).
                 m_fake->feed(fake::frames(8192, -4096));
                 QTRY_COMPARE(m_view->blocksHandled(), uint64_t(1));
                 // The offset 4095 shows that the falling-edge trigger chosen in the first step
                 // still holds after the source switches and the loss of the module.
                 QCOMPARE(m_view->pipeline().lastOffset(CChannelPipeline::Right), 4095);
             }},
            {"CH2 off", [&] { clickBox(CSbqPropertyCtrl::DataRightChannel); }},
            {"generator refused", [&] { choose(CSbqPropertyCtrl::DataSource, "演示模式"); }},
            {"module again", [&] { choose(CSbqPropertyCtrl::DataSource, "USB模块"); }},
            {"level 500",
             [&] {
                 // Set through the line edit, so the level passes the grid's parsing and bound
                 // check before it reaches both channels' pipelines.
                 level->lineEdit()->setText(QStringLiteral("500"));
                 QTest::keyClick(level->lineEdit(), Qt::Key_Return);
             }},
            {"KA1 on the module again", [&] { clickBox(CSbqPropertyCtrl::DataLeftChannel); }},
            {"KA1 off", [&] { clickBox(CSbqPropertyCtrl::DataLeftChannel); }},
            {"generator refused: back to the sound card",
             [&] { choose(CSbqPropertyCtrl::DataSource, "演示模式"); }},
            {"no trigger", [&] { choose(CSbqPropertyCtrl::DataTrigger, "不触发"); }},
            {"both on",
             [&] {
                 clickBox(CSbqPropertyCtrl::DataLeftChannel);
                 clickBox(CSbqPropertyCtrl::DataRightChannel);
             }},
        };
        // Both lists are indexed by numbers from the view, m_view->source() and the pipeline's
        // trigger mode, so their order must follow those values.
        const QStringList sources{QStringLiteral("声卡"), QStringLiteral("USB模块"),
                                  QStringLiteral("演示模式")};
        const QStringList triggers{QStringLiteral("上升沿"), QStringLiteral("下降沿"),
                                   QStringLiteral("不触发")};
        // After every step: the source list shows the running source, each channel's box agrees
        // both with whether the source delivers it and with whether the pipeline has it on, both
        // channels carry the shown trigger mode and level, and the source list is editable exactly
        // when no channel is on.
        for (const Step& step : steps) {
            step.act();
            const char* what = step.what;
            QVERIFY2(list(CSbqPropertyCtrl::DataSource)->valueText() == sources.value(m_view->source()),
                     what);
            for (auto c : {CChannelPipeline::Left, CChannelPipeline::Right}) {
                const bool shown = box(c == CChannelPipeline::Left ? CSbqPropertyCtrl::DataLeftChannel
                                                                   : CSbqPropertyCtrl::DataRightChannel)
                                       ->value();
                QVERIFY2(shown == m_view->currentSource().isDelivering(c), what);
                QVERIFY2(shown == m_view->pipeline().isOn(c), what);
                QVERIFY2(triggers.indexOf(list(CSbqPropertyCtrl::DataTrigger)->valueText()) ==
                             m_view->pipeline().triggerMode(c),
                         what);
                QVERIFY2(level->value() == m_view->pipeline().triggerLevel(c), what);
            }
            QVERIFY2(m_pane->property(CSbqPropertyCtrl::DataSource)->isEnabled() ==
                         !(m_view->leftOn() || m_view->rightOn()),
                     what);
        }
        // End state: back on the sound card, with the level 500 set earlier still in force, and
        // three messages: the lost module and the generator's two refusals; the module's refusal
        // of CH2 adds none.
        QCOMPARE(m_view->source(), int(CSbqView::SoundCard));
        QCOMPARE(m_view->pipeline().triggerLevel(CChannelPipeline::Right), 500);
        QCOMPARE(m_messages, (QStringList{QStringLiteral("和USB模块的通信中断！请重新启动！"),
                                          QStringLiteral("你开启了函数发生器！请先关闭！"),
                                          QStringLiteral("你开启了函数发生器！请先关闭！")}));
    }

    // Choosing no trigger shows in the first status text and sets CH2's pipeline mode to 2 as
    // well, the position of that entry in the trigger list.
    void noTriggerShowsInStatusBar()
    {
        list(CSbqPropertyCtrl::DataTrigger)->choose(QStringLiteral("不触发"));
        QVERIFY(m_frame->texts[0].contains(QStringLiteral("触发条件：不触发  ")));
        QCOMPARE(m_view->pipeline().triggerMode(scope::CChannelPipeline::Right), 2);
    }

    // With the format query answering false the click is refused with one message, the box goes
    // back to unchecked and the source list stays editable.
    void refusedFormatLeavesTheChannelOff()
    {
        m_formatSupported = false;
        clickBox(CSbqPropertyCtrl::DataRightChannel);
        QCOMPARE(m_messages, QStringList{QStringLiteral("对不起，格式不支持")});
        QVERIFY(!box(CSbqPropertyCtrl::DataRightChannel)->value());
        QVERIFY(!m_view->rightOn());
        QVERIFY(m_pane->property(CSbqPropertyCtrl::DataSource)->isEnabled());
    }

    // A failing capture start is reported with the error's own text and leaves the channel off,
    // with no KA1 series and the sample rate still editable; once startResult is cleared, the next
    // click starts the channel.
    void captureThatCannotStartLeavesTheChannelOff()
    {
        m_log->startResult = platform::CWaveError::OpenError;
        clickBox(CSbqPropertyCtrl::DataLeftChannel);
        QCOMPARE(m_messages, QStringList{platform::CWaveError::Text(platform::CWaveError::OpenError)});
        QVERIFY(!box(CSbqPropertyCtrl::DataLeftChannel)->value());
        QVERIFY(!m_view->leftOn());
        QVERIFY(!m_view->screen()->hasSeries(QStringLiteral("KA1")));
        QVERIFY(m_pane->property(CSbqPropertyCtrl::DataSampleRate)->isEnabled());
        // Once the service works again the channel starts.
        m_log->startResult = platform::CWaveError::NoError;
        clickBox(CSbqPropertyCtrl::DataLeftChannel);
        QVERIFY(m_view->leftOn());
    }

    // Choosing the module when none has been added is refused with a message and the list goes
    // back to the sound card; choosing the generator also snaps back, and the auto-range command
    // reports itself disabled.
    void sourcesThatAreNotThereAreRefused()
    {
        list(CSbqPropertyCtrl::DataSource)->choose(QStringLiteral("USB模块"));
        QCOMPARE(m_messages, QStringList{QStringLiteral("没有检测到USB模块！")});
        QCOMPARE(list(CSbqPropertyCtrl::DataSource)->valueText(), QStringLiteral("声卡"));
        QCOMPARE(m_view->source(), int(CSbqView::SoundCard));
        list(CSbqPropertyCtrl::DataSource)->choose(QStringLiteral("演示模式"));
        QCOMPARE(list(CSbqPropertyCtrl::DataSource)->valueText(), QStringLiteral("声卡"));
        api::CommandState state;
        QVERIFY(m_view->commandState(api::cmd::AutoRange, state));
        QVERIFY(!state.enabled);
    }

    void blocksReachTheScreen()
    {
        clickBox(CSbqPropertyCtrl::DataLeftChannel);
        clickBox(CSbqPropertyCtrl::DataRightChannel);
        // Turning on the second channel starts no second capture: the one start serves both
        // channels.
        QCOMPARE(m_log->starts.load(), 1);
        // One block of 8192 frames: a ramp from −4096 upward, crossing 0 at frame 4096.
        m_fake->feed(fake::frames(8192, -4096));
        // The block is handled asynchronously after feed returns, so QTRY polls until the count
        // reaches 1.
        QTRY_COMPARE(m_view->blocksHandled(), uint64_t(1));
        const auto ka1 = m_view->screen()->seriesValues(QStringLiteral("KA1"));
        QCOMPARE(int(ka1.size()), 8192);
        QCOMPARE(ka1[0], -1); // the last sample below 0 (−0.03 mV reads 0)
        // The readouts are those of the whole block, not of the part drawn after the trigger.
        QVERIFY(m_view->screen()->look().infoLeft.startsWith(
            QStringLiteral("KA1: 最大值 124  最小值 -125 有效值 ")));
        QVERIFY(m_view->screen()->look().infoCenter.startsWith(QStringLiteral(" 功率系数 ")));
        QVERIFY(m_frame->hasIcon[1]);
    }

    // A fatal error from the backend switches both channels off in the view and in the pane, makes
    // the source list editable again and gives one message, beginning with the sound-card capture
    // interruption text.
    void lostCaptureSwitchesChannelsOff()
    {
        clickBox(CSbqPropertyCtrl::DataLeftChannel);
        clickBox(CSbqPropertyCtrl::DataRightChannel);
        m_fake->fail(platform::CWaveError::FatalError);
        QTRY_VERIFY(!m_view->leftOn());
        QVERIFY(!m_view->rightOn());
        QVERIFY(!box(CSbqPropertyCtrl::DataLeftChannel)->value());
        QVERIFY(!box(CSbqPropertyCtrl::DataRightChannel)->value());
        QVERIFY(m_pane->property(CSbqPropertyCtrl::DataSource)->isEnabled());
        QCOMPARE(m_messages.size(), 1);
        QVERIFY(m_messages.front().startsWith(QStringLiteral("声卡采集中断")));
    }

    // Each row names a layout command and which of the two plots it must leave visible; layouts()
    // also checks that only the chosen command reports itself checked.
    void layouts_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<bool>("screenShown");
        QTest::addColumn<bool>("analysisShown");
        QTest::newRow("single") << api::cmd::SingleDisplay << true << false;
        QTest::newRow("top/bottom") << api::cmd::SplitTopBottom << true << true;
        QTest::newRow("left/right") << api::cmd::SplitLeftRight << true << true;
    }
    void layouts()
    {
        QFETCH(int, command);
        QFETCH(bool, screenShown);
        QFETCH(bool, analysisShown);
        QVERIFY(m_view->handleCommand(command));
        QCOMPARE(!m_view->screen()->isHidden(), screenShown);
        QCOMPARE(!m_view->analysisPlot()->isHidden(), analysisShown);
        for (int c : {api::cmd::SingleDisplay, api::cmd::SplitTopBottom, api::cmd::SplitLeftRight}) {
            api::CommandState state;
            QVERIFY(m_view->commandState(c, state));
            QCOMPARE(state.checked, c == command);
        }
        // In the top/bottom split of the 800×500 view, the screen ends at 250 while the analysis
        // plot begins at 248, so the two overlap by two pixels.
        if (command == api::cmd::SplitTopBottom) {
            QCOMPARE(m_view->screen()->geometry(), QRect(0, 0, 800, 250));
            QCOMPARE(m_view->analysisPlot()->geometry(), QRect(0, 248, 800, 248));
        }
    }

    // Without a click the commands act on the shown plot once the view is activated; a plot that
    // took the focus stays their target after the focus went elsewhere (the settings pane).
    void plotCommandsGoToTheChosenPlot()
    {
        // ZoomInVertical lowers a plot's vertical step index by one, which is how the test tells
        // which plot received the routed command.
        const int before = m_view->screen()->leftAxis().stepIndex;
        m_view->analysisPlot()->clearFocus();
        m_view->screen()->clearFocus();
        m_view->onViewActivated();
        m_view->routePlotCommand(api::cmd::ZoomInVertical);
        QCOMPARE(m_view->screen()->leftAxis().stepIndex, before - 1);

        // In the split layout the analysis plot takes the focus and loses it again, yet it stays
        // the target: the zoom lowers its step while the screen keeps the step from the first
        // part.
        m_view->setLayoutMode(CSbqView::TopBottomLayout);
        m_view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_view.get()));
        const int analysisBefore = m_view->analysisPlot()->leftAxis().stepIndex;
        m_view->analysisPlot()->setFocus();
        QTRY_VERIFY(m_view->analysisPlot()->hasFocus());
        m_view->analysisPlot()->clearFocus();
        m_view->routePlotCommand(api::cmd::ZoomInVertical);
        QCOMPARE(m_view->analysisPlot()->leftAxis().stepIndex, analysisBefore - 1);
        QCOMPARE(m_view->screen()->leftAxis().stepIndex, before - 1);

        // Routing mouse tracking flips its checked state and leaves both plots with the same
        // readout setting.
        const bool tracking = m_view->isPlotCommandChecked(api::cmd::MouseTracking);
        m_view->routePlotCommand(api::cmd::MouseTracking);
        QCOMPARE(m_view->isPlotCommandChecked(api::cmd::MouseTracking), !tracking);
        QCOMPARE(m_view->analysisPlot()->readoutOn(), m_view->screen()->readoutOn());
    }
};

// QTEST_MAIN creates the QApplication the widgets need and runs the private slots in order,
// calling init() and cleanup() around each test function.
QTEST_MAIN(TestSbqPane)
#include "tst_sbqpane.moc"
