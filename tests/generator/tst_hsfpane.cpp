// The generator's settings pane and view together, offscreen, over the fake audio service: the
// status texts, unit conversions, enable states, the channel list, the rate restart, the link lock
// and refused or lost playback.
#include "FakePlaybackBackend.h"
#include "instrument/api/CommandIds.h"
#include "instrument/api/ScopeLink.h"
#include "instrument/generator/CHsfPropertyCtrl.h"
#include "instrument/generator/CHsfsqView.h"
#include "instrument/properties/CCheckBoxProp.h"
#include "instrument/properties/CListProp.h"
#include "instrument/properties/CPropertyGrid.h"
#include "instrument/properties/CSimBoundedNumberSubProp.h"
#include "platform/core/AppSettings.h"
#include "plot/CPlot.h"
#include "tests/scope/FakeShellFrame.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

using fake::FakeFrame;
using fake::FakePlaybackBackend;
using fake::PlaybackLog;
using generator::CHsfPropertyCtrl;
using generator::CHsfsqView;
using generator::CWaveSynthesizer;
using P = generator::CHsfPropertyCtrl;

namespace {

// The oscilloscope's side of the link, recording what arrives.
struct RecordingScope : api::ScopeLink {
    // Records only the channel index and frame count of each forwarded block; the samples
    // themselves are ignored.
    std::vector<std::pair<int, int>> blocks; // channel, count
    // Counts calls in which the generator tells the oscilloscope it has gone.
    int unlinked = 0;
    void generatedBlock(int channel, int32_t*, int count) override { blocks.emplace_back(channel, count); }
    void generatorUnlinked() override { ++unlinked; }
};

} // namespace

// Each test builds a fresh view and pane over a fake frame and fake playback service, then drives
// the pane's properties the way a user would. Checks cover the synthesizer settings, the frame's
// status texts and the fake's open/close counts.
class TestHsfPane : public QObject
{
    Q_OBJECT

    QTemporaryDir m_settings;
    std::unique_ptr<FakeFrame> m_frame;
    std::shared_ptr<PlaybackLog> m_log;
    // Not owned here; it belongs to the view once moved in, and it is used to pull buffers and
    // inject failures.
    FakePlaybackBackend* m_fake = nullptr;
    std::unique_ptr<CHsfsqView> m_view;
    std::unique_ptr<CHsfPropertyCtrl> m_pane;
    // Collects messages from both the view and the pane's grid in arrival order, so tests can
    // check exact lists.
    QStringList m_messages;
    // Read by the format query on every call, so a test can make the output refuse a format
    // mid-test.
    bool m_formatAccepted = true;

    // These helpers return null if the property at that id is not of the cast type.
    props::CCheckBoxProp* box(int data)
    {
        return qobject_cast<props::CCheckBoxProp*>(m_pane->property(data));
    }
    props::CListProp* list(int data) { return qobject_cast<props::CListProp*>(m_pane->property(data)); }
    props::CSimBoundedNumberSubProp* number(int data)
    {
        return qobject_cast<props::CSimBoundedNumberSubProp*>(m_pane->property(data));
    }
    // The QVERIFY inside a void helper only returns from the helper, so the calling test keeps
    // running after a null box.
    void click(int data)
    {
        props::CCheckBoxProp* b = box(data);
        QVERIFY(b);
        b->clickedInBox();
    }
    // Commits the typed text the way leaving the field would, returning whether the bounded number
    // accepted it.
    bool type(int data, const QString& text)
    {
        props::CSimBoundedNumberSubProp* n = number(data);
        n->lineEdit()->setText(text);
        return n->endEdit();
    }

private slots:
    // Keeps remembered settings, such as the output device, in a temporary folder so runs do not
    // affect each other.
    void initTestCase() { platform::AppSettings::setStorageFolder(m_settings.path()); }

    void init()
    {
        m_messages.clear();
        m_formatAccepted = true;
        m_frame = std::make_unique<FakeFrame>();
        m_frame->window.resize(1200, 800);
        m_log = std::make_shared<PlaybackLog>();
        auto backend = std::make_unique<FakePlaybackBackend>(m_log);
        m_fake = backend.get();
        m_view = std::make_unique<CHsfsqView>(m_frame.get(), nullptr, std::move(backend));
        m_view->setMessageSink([this](const QString& text) { m_messages << text; });
        m_view->setFormatQuery(
            [this](const platform::CWaveFormat&, const platform::CWaveDevice&) { return m_formatAccepted; });
        // Every output device is reported present, so only the format query and the fake decide
        // whether playback opens.
        m_view->setDevicePresence([](const QByteArray&) { return true; });
        m_view->resize(800, 600);
        m_pane = std::make_unique<CHsfPropertyCtrl>();
        m_pane->grid()->setMessageSink([this](const QString& text) { m_messages << text; });
        m_pane->setView(m_view.get());
    }
    void cleanup()
    {
        m_view.reset(); // the views go before the panes, as in the main window
        m_pane.reset();
        m_frame.reset();
    }

    // Frame 12 at 1000 Hz and 48000 Hz is a quarter of a 48-frame period, so the left sample there
    // is the full 10000. Frame 0 of the silent right channel is 0.
    void tickingLeftStartsTheDefaultSine()
    {
        click(P::DataLeft);
        QVERIFY(m_view->isPlaying(CWaveSynthesizer::KA1));
        QCOMPARE(m_log->opens.load(), 1);
        QCOMPARE(m_log->bufferBytes, int64_t(48000));
        // The status sits in frame slot 2 and is 1200 × 3 / 8 − 16 = 434 pixels wide.
        QCOMPARE(m_frame->texts[2], QStringLiteral("左通道:正弦波  1000Hz 305mV     输出:KA1"));
        QCOMPARE(m_frame->texts[0], QStringLiteral("采样率 48000  相位差 0"));
        QCOMPARE(m_frame->widths[2], 1200 * 3 / 8 - 16);
        QVERIFY(m_frame->hasIcon[1]);
        QCOMPARE(m_pane->selectedChannel(), QStringLiteral("KA1"));
        // Amplitude 10000 at 1000 mV full scale is 305.18 mV. The peak field shows 306 while the
        // status shows 305mV, so the two round the same value differently.
        QCOMPARE(number(P::DataPeak)->value(), 306);
        QCOMPARE(number(P::DataFrequency)->value(), 1000);
        QCOMPARE(list(P::DataWaveform)->valueText(), QStringLiteral("正弦波"));
        QVERIFY(!number(P::DataDuty)->isEnabled());
        QVERIFY(number(P::DataPeak)->isEnabled());
        // What plays: the 10000-unit sine, also on the screen.
        QVERIFY(m_fake->pull(1));
        QCoreApplication::processEvents();
        const auto played = FakePlaybackBackend::samples(*m_log);
        QCOMPARE(played[2 * 12], int16_t(10000));
        QCOMPARE(played[1], int16_t(0));
        // A width of −1 means the channel's series is gone from the screen. Any other value means
        // it is drawn.
        QVERIFY(m_view->screen()->GetSeriesWidth(QStringLiteral("KA1")) >= 0);

        click(P::DataLeft);
        QVERIFY(!m_view->isPlaying(CWaveSynthesizer::KA1));
        QCOMPARE(m_log->closes.load(), 1);
        QCOMPARE(m_pane->selectedChannel(), QString());
        QVERIFY(!number(P::DataPeak)->isEnabled());
        QCOMPARE(m_view->screen()->GetSeriesWidth(QStringLiteral("KA1")), -1);
    }

    // Typing 500 mV gives 500 × 32767 / 1000 = 16383.5, stored as 16383. The status then reads
    // 16383 back as 499mV.
    void peakFrequencyAndDutyReachTheSynthesizer()
    {
        click(P::DataLeft);
        QVERIFY(type(P::DataPeak, QStringLiteral("500")));
        QCOMPARE(m_view->ReadAmplitude(CWaveSynthesizer::KA1), 16383);
        QCOMPARE(m_view->ReadPeak(QStringLiteral("ka1")), 500);
        // Channel names are matched without regard to case. An unknown name gives −1.
        QCOMPARE(m_view->ReadPeak(QStringLiteral("XY")), -1);
        // Above the calibration: the bounded-number message, nothing changes.
        QVERIFY(!type(P::DataPeak, QStringLiteral("1001")));
        QCOMPARE(m_messages.last(), QStringLiteral("Value must be between 0 and 1000."));
        QCOMPARE(m_view->ReadAmplitude(CWaveSynthesizer::KA1), 16383);

        list(P::DataWaveform)->choose(QStringLiteral("矩形波"));
        QVERIFY(number(P::DataDuty)->isEnabled());
        QVERIFY(type(P::DataDuty, QStringLiteral("25")));
        QVERIFY(type(P::DataFrequency, QStringLiteral("250")));
        const CWaveSynthesizer s = m_view->synthesizer().Settings();
        QCOMPARE(s.channel[0].waveform, int(generator::kSquare));
        // A duty of 25 percent is stored as the fraction 0.25 and shown as 25:75.
        QCOMPARE(s.channel[0].duty, 0.25f);
        QCOMPARE(s.channel[0].frequency, 250);
        QCOMPARE(m_frame->texts[2],
                 QStringLiteral("左通道:矩形波    占空比 25:75  250Hz 499mV     输出:KA1"));
        // Only the square waveform enables the duty field.
        list(P::DataWaveform)->choose(QStringLiteral("白噪声"));
        QVERIFY(!number(P::DataDuty)->isEnabled());

        // Selecting a channel whose waveform is not square disables the duty again.
        list(P::DataWaveform)->choose(QStringLiteral("矩形波"));
        click(P::DataRight);
        QCOMPARE(m_pane->selectedChannel(), QStringLiteral("CH2"));
        QVERIFY(!number(P::DataDuty)->isEnabled());
        list(P::DataChannel)->choose(QStringLiteral("KA1"));
        QVERIFY(number(P::DataDuty)->isEnabled());
        // Reselecting KA1 reloads its own settings into the pane, its 250 Hz frequency included.
        QCOMPARE(number(P::DataFrequency)->value(), 250);
    }

    void channelListOffersThePlayingChannels()
    {
        m_pane->RebuildChannelList();
        // With nothing playing, the list holds one empty choice.
        QCOMPARE(list(P::DataChannel)->choices(), QStringList{QString()});
        click(P::DataRight);
        m_pane->RebuildChannelList();
        QCOMPARE(list(P::DataChannel)->choices(), QStringList{QStringLiteral("CH2")});
        click(P::DataLeft);
        // Opening the list rebuilds it from the playing channels, in KA1, CH2 order.
        list(P::DataChannel)->openList(); // rebuilt just before it opens
        QCOMPARE(list(P::DataChannel)->choices(),
                 (QStringList{QStringLiteral("KA1"), QStringLiteral("CH2")}));
        // Without a selected channel the line settings are ignored.
        click(P::DataLeft);
        click(P::DataRight);
        QCOMPARE(m_pane->selectedChannel(), QString());
        list(P::DataWaveform)->choose(QStringLiteral("白噪声"));
        // With no channel selected, the waveform choice reaches no channel and KA1 keeps its sine.
        QCOMPARE(m_view->ReadWaveform(QStringLiteral("KA1")), int(generator::kSine));
    }

    void outputModesAndPhaseShowInTheStatus()
    {
        click(P::DataLeft);
        list(P::DataOutputLeft)->choose(QStringLiteral("KA1-CH2"));
        QVERIFY(type(P::DataPhase, QStringLiteral("-90")));
        // The KA1-CH2 output mode is stored as kLeftMinusRight, and the phase is kept as signed
        // degrees.
        QCOMPARE(m_view->synthesizer().Settings().channel[0].outputMode, int(generator::kLeftMinusRight));
        QCOMPARE(m_view->synthesizer().Settings().phaseDegrees, int16_t(-90));
        QVERIFY(m_frame->texts[2].endsWith(QStringLiteral("    输出:KA1-CH2")));
        QCOMPARE(m_frame->texts[0], QStringLiteral("采样率 48000  相位差 -90"));
        // CH2's status is in frame slot 4 and shows CH2's own output mode.
        QVERIFY(m_frame->texts[4].endsWith(QStringLiteral("    输出:CH2")));
        // CH2 silent: KA1 − CH2 is KA1 unchanged.
        QVERIFY(m_fake->pull(1));
        QCOMPARE(FakePlaybackBackend::samples(*m_log)[2 * 12], int16_t(10000));
    }

    // Changing the rate while playing reopens the device (a second open) and keeps waveform,
    // frequency and amplitude. The 48000-byte buffer becomes 96000 bytes, a quarter second of
    // 16-bit stereo in both cases. A fresh start at 22050 Hz later asks for 48000 bytes.
    void rateChangeRestartsWithSettingsKept()
    {
        click(P::DataLeft);
        list(P::DataWaveform)->choose(QStringLiteral("上锯齿波"));
        QVERIFY(type(P::DataFrequency, QStringLiteral("440")));
        list(P::DataSampleRate)->choose(QStringLiteral("96K"));
        QCOMPARE(m_log->opens.load(), 2);
        QCOMPARE(m_log->format.samplesPerSec, 96000u);
        QCOMPARE(m_log->bufferBytes, int64_t(96000));
        QVERIFY(m_view->isPlaying(CWaveSynthesizer::KA1));
        QVERIFY(box(P::DataLeft)->value());
        const CWaveSynthesizer s = m_view->synthesizer().Settings();
        QCOMPARE(s.channel[0].waveform, int(generator::kRisingSaw));
        QCOMPARE(s.channel[0].frequency, 440);
        QCOMPARE(s.channel[0].amplitude, 10000);
        QCOMPARE(m_frame->texts[0], QStringLiteral("采样率 96000  相位差 0"));

        // A rate the output refuses: the channel goes off and the pane shows it.
        m_formatAccepted = false;
        list(P::DataSampleRate)->choose(QStringLiteral("11.025K"));
        QCOMPARE(m_messages.last(), QStringLiteral("Format non support!"));
        QVERIFY(!m_view->isPlaying(CWaveSynthesizer::KA1));
        QVERIFY(!box(P::DataLeft)->value());
        // Accepts either the lamp still being shown or the status keeping the last settings.
        QVERIFY(!m_frame->hasIcon[1] || m_frame->texts[2].contains(QStringLiteral("440Hz")));

        // Idle: the rate is used at the next start.
        m_formatAccepted = true;
        list(P::DataSampleRate)->choose(QStringLiteral("22.05K"));
        // An idle rate change opens nothing; the rate only takes effect at the next start.
        QCOMPARE(m_log->opens.load(), 2);
        click(P::DataRight);
        QCOMPARE(m_log->format.samplesPerSec, 22050u);
        QCOMPARE(m_log->bufferBytes, int64_t(48000));
    }

    // At 11025 Hz half the rate is 5512.5 Hz, so 5512 is accepted and 5513 is refused. The refusal
    // leaves the synthesizer, the field and playback unchanged.
    void frequencyAboveHalfTheRateIsRefused()
    {
        list(P::DataSampleRate)->choose(QStringLiteral("11.025K"));
        click(P::DataLeft);
        QVERIFY(type(P::DataFrequency, QStringLiteral("5512")));
        QCOMPARE(m_view->synthesizer().Settings().channel[0].frequency, 5512);
        QVERIFY(m_messages.isEmpty());
        type(P::DataFrequency, QStringLiteral("5513"));
        QCOMPARE(m_messages,
                 QStringList{QStringLiteral("频率 5513 Hz 高于采样率 11025 Hz 的一半，无法产生！")});
        QCOMPARE(m_view->synthesizer().Settings().channel[0].frequency, 5512);
        QCOMPARE(number(P::DataFrequency)->value(), 5512);
        QVERIFY(m_view->isPlaying(CWaveSynthesizer::KA1));

        // 9000 Hz plays at 48000 Hz; back at 11025 Hz it cannot, and the channel goes off.
        list(P::DataSampleRate)->choose(QStringLiteral("48K"));
        QVERIFY(type(P::DataFrequency, QStringLiteral("9000")));
        QVERIFY(m_view->isPlaying(CWaveSynthesizer::KA1));
        // A rate change that puts the current 9000 Hz above half the new rate stops the channel
        // and unticks it.
        list(P::DataSampleRate)->choose(QStringLiteral("11.025K"));
        QCOMPARE(m_messages.last(), QStringLiteral("频率 9000 Hz 高于采样率 11025 Hz 的一半，无法产生！"));
        QVERIFY(!m_view->isPlaying(CWaveSynthesizer::KA1));
        QVERIFY(!box(P::DataLeft)->value());
    }

    void refusedOrLostPlaybackLeavesNothingTicked_data()
    {
        QTest::addColumn<bool>("formatRefused");
        QTest::addColumn<QString>("message");
        QTest::newRow("format refused") << true << QStringLiteral("Format non support!");
        QTest::newRow("device fails to open")
            << false << platform::CWaveError::Text(platform::CWaveError::NoDevice);
    }
    void refusedOrLostPlaybackLeavesNothingTicked()
    {
        QFETCH(bool, formatRefused);
        QFETCH(QString, message);
        m_formatAccepted = !formatRefused;
        // One row refuses the format through the query. The other accepts it but makes the fake's
        // open fail with NoDevice. Either way exactly one message is expected.
        m_log->openResult =
            formatRefused ? int(platform::CWaveError::NoError) : int(platform::CWaveError::NoDevice);
        click(P::DataLeft);
        QCOMPARE(m_messages, QStringList{message});
        QVERIFY(!box(P::DataLeft)->value());
        QVERIFY(!m_view->isPlaying(CWaveSynthesizer::KA1));
        QCOMPARE(m_pane->selectedChannel(), QString());
        QCOMPARE(m_view->screen()->GetSeriesWidth(QStringLiteral("KA1")), -1);
        QVERIFY(m_frame->hasIcon[1]); // the lamp shows "off"
        QVERIFY(!m_view->synthesizer().IsOpen());
    }

    void lostPlaybackSwitchesBothOff()
    {
        click(P::DataLeft);
        click(P::DataRight);
        // The failure is reported later on this thread, so events must be processed before both
        // boxes read off.
        m_fake->fail(platform::CWaveError::FatalError);
        QCoreApplication::processEvents();
        QVERIFY(!box(P::DataLeft)->value());
        QVERIFY(!box(P::DataRight)->value());
        QCOMPARE(m_messages, QStringList{platform::CWaveError::Text(platform::CWaveError::FatalError)});
        QVERIFY(!m_view->synthesizer().IsOpen());
    }

    void calibrationBelowOneIsRefused()
    {
        click(P::DataLeft);
        // Calibration is bounded from 1 to 1000 mV, and a refused value leaves 1000.
        QVERIFY(!type(P::DataCalibration, QStringLiteral("0")));
        QCOMPARE(m_messages.last(), QStringLiteral("Value must be between 1 and 1000."));
        QCOMPARE(m_view->calibration(), 1000);
        QVERIFY(type(P::DataCalibration, QStringLiteral("500")));
        QCOMPARE(m_view->calibration(), 500);
        QCOMPARE(number(P::DataPeak)->upper(), 500);
        // At 500 mV full scale, 10000 units are 152.59 mV: the field shows 153 and the status
        // 152mV. The peak's upper bound follows the calibration.
        QCOMPARE(number(P::DataPeak)->value(), 153); // 10000 units at 500 mV full scale
        QCOMPARE(m_frame->texts[2], QStringLiteral("左通道:正弦波  1000Hz 152mV     输出:KA1"));
        // The view refuses a zero calibration directly as well, not only through the field.
        QVERIFY(!m_view->SetCalibration(0));
    }

    void linkIsRefusedWhilePlayingAndLocksThePane()
    {
        RecordingScope scope;
        click(P::DataLeft);
        // Linking is refused while a channel plays and leaves the pane enabled.
        QVERIFY(!m_view->linkScope(&scope));
        QVERIFY(!m_view->linked());
        QVERIFY(box(P::DataLeft)->isEnabled());
        click(P::DataLeft);

        QVERIFY(m_view->linkScope(&scope));
        // While linked, the channel boxes and the rate list are disabled so only the oscilloscope
        // drives playback.
        QVERIFY(!box(P::DataLeft)->isEnabled());
        QVERIFY(!box(P::DataRight)->isEnabled());
        QVERIFY(!list(P::DataSampleRate)->isEnabled());
        QCOMPARE(m_view->outputFormat().blockBytes, 48000);
        QCOMPARE(m_view->outputFormat().samplesPerSecond, 48000);

        // The oscilloscope starts CH2 through the pane: ticked, selected, every block forwarded.
        QVERIFY(m_view->startGeneratorChannel(CWaveSynthesizer::CH2));
        QVERIFY(box(P::DataRight)->value());
        QCOMPARE(m_pane->selectedChannel(), QStringLiteral("CH2"));
        QVERIFY(m_fake->pull(3));
        QCoreApplication::processEvents();
        QCOMPARE(int(scope.blocks.size()), 3);
        // Channel 1 is CH2, and each 48000-byte block holds 12000 stereo frames.
        QCOMPARE(scope.blocks[0], std::make_pair(1, 12000));
        m_view->stopGeneratorChannel(CWaveSynthesizer::CH2);
        QVERIFY(!box(P::DataRight)->value());

        m_view->unlinkScope();
        QVERIFY(box(P::DataLeft)->isEnabled());
        QVERIFY(list(P::DataSampleRate)->isEnabled());
        // Unlinking from this side does not call the scope's generatorUnlinked.
        QCOMPARE(scope.unlinked, 0);
    }

    void plotCommandsActOnTheScreen()
    {
        // Mouse tracking's checked state mirrors the screen's readout, and routing the command
        // toggles both.
        const bool tracking = m_view->isPlotCommandChecked(api::cmd::MouseTracking);
        QCOMPARE(tracking, m_view->screen()->readoutOn());
        m_view->routePlotCommand(api::cmd::MouseTracking);
        QCOMPARE(m_view->isPlotCommandChecked(api::cmd::MouseTracking), !tracking);
        QCOMPARE(m_view->screen()->readoutOn(), !tracking);
        const int before = m_view->screen()->timeIndex();
        m_view->routePlotCommand(api::cmd::ZoomInHorizontal);
        QVERIFY(m_view->screen()->timeIndex() != before);
    }

    void outputDeviceIsRemembered()
    {
        props::CListProp* devices = list(P::DataOutputDevice);
        // The default choice comes first and stands for an empty device id.
        QCOMPARE(devices->choices().first(), QStringLiteral("系统默认"));
        devices->setChoices({QStringLiteral("系统默认"), QStringLiteral("Speakers")},
                            {QString(), QStringLiteral("speakers-id")});
        devices->choose(QStringLiteral("Speakers"));
        QCOMPARE(m_view->outputDevice(), QByteArray("speakers-id"));
        QCOMPARE(platform::AppSettings().value(QString::fromLatin1(P::kOutputDeviceKey)).toString(),
                 QStringLiteral("speakers-id"));
        devices->choose(QStringLiteral("系统默认"));
        QVERIFY(m_view->outputDevice().isEmpty());
        // Choosing the default removes the remembered key instead of storing an empty id.
        QVERIFY(!platform::AppSettings().value(QString::fromLatin1(P::kOutputDeviceKey)).isValid());
    }
};

// A full application object, since the views and panes are widgets.
QTEST_MAIN(TestHsfPane)
#include "tst_hsfpane.moc"
