// The oscilloscope view over its channel sources: the sound card's set-up when devices are missing
// (fake audio service and device list), and another source taking over the view (a stand-in with
// the USB module's block format, a refusing one), switched through SetSource.
#include "FakeCaptureBackend.h"
#include "FakeShellFrame.h"
#include "StandInSource.h"
#include "dsp/filters/CFirFilter.h"
#include "instrument/api/CommandIds.h"
#include "instrument/scope/CChannelSource.h"
#include "instrument/scope/CSbqView.h"
#include "platform/audio/CWaveError.h"
#include "platform/core/AppSettings.h"
#include "plot/CPfxPlot.h"
#include "plot/CPlot.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <vector>

using fake::StandInSource;
using scope::CChannelPipeline;
using scope::CChannelSource;
using scope::CSbqView;
using scope::SourceFormat;

class TestChannelSource : public QObject
{
    Q_OBJECT

    QTemporaryDir m_settings;
    std::unique_ptr<fake::FakeFrame> m_frame;
    std::shared_ptr<fake::FakeLog> m_log;
    std::unique_ptr<CSbqView> m_view;
    QStringList m_messages;
    QList<QByteArray> m_present; // listed input devices; "" stands for a default input
    bool m_formatSupported = true;
    QByteArray m_askedDevice;

    StandInSource* addStandIn(int kind, SourceFormat format)
    {
        auto source = std::make_unique<StandInSource>(kind, format);
        StandInSource* raw = source.get();
        m_view->addSource(std::move(source));
        return raw;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_settings.isValid());
        platform::AppSettings::setStorageFolder(m_settings.path());
    }

    void init()
    {
        m_messages.clear();
        m_present = {QByteArray()};
        m_formatSupported = true;
        m_askedDevice = "not asked";
        m_frame = std::make_unique<fake::FakeFrame>();
        m_frame->window.resize(1000, 700);
        m_log = std::make_shared<fake::FakeLog>();
        m_view =
            std::make_unique<CSbqView>(m_frame.get(), nullptr, std::make_unique<fake::FakeBackend>(m_log));
        m_view->setMessageSink([this](const QString& text) { m_messages << text; });
        m_view->soundCard().setDevicePresence(
            [this](const QByteArray& id) { return m_present.contains(id); });
        m_view->soundCard().setFormatQuery(
            [this](const platform::CWaveFormat&, const platform::CWaveDevice& d) {
                m_askedDevice = d.id;
                return m_formatSupported;
            });
        m_view->resize(800, 500);
        m_view->show();
    }

    void cleanup()
    {
        m_view.reset();
        m_frame.reset();
    }

    // What switching KA1 on says when the sound card's input is missing, has gone or refuses the
    // format; a remembered input that has gone gives way to the default one, with one note.
    void soundCardSetUpSaysWhatIsMissing_data()
    {
        const QString noDevice = platform::CWaveError::Text(platform::CWaveError::NoDevice);
        const QString fellBack = QStringLiteral("所选的输入设备已不存在，改用系统默认的输入设备。");
        QTest::addColumn<QByteArray>("chosen");
        QTest::addColumn<QList<QByteArray>>("present");
        QTest::addColumn<bool>("formatSupported");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("on");
        QTest::addColumn<QByteArray>("captureDevice");
        QTest::newRow("no audio device") << QByteArray() << QList<QByteArray>{} << true
                                         << QStringList{noDevice} << false << QByteArray("not asked");
        QTest::newRow("remembered device gone") << QByteArray("headset") << QList<QByteArray>{QByteArray()}
                                                << true << QStringList{fellBack} << true << QByteArray();
        QTest::newRow("remembered device gone, none left")
            << QByteArray("headset") << QList<QByteArray>{} << true << QStringList{noDevice} << false
            << QByteArray("not asked");
        QTest::newRow("remembered device there")
            << QByteArray("headset") << QList<QByteArray>{QByteArray(), QByteArray("headset")} << true
            << QStringList{} << true << QByteArray("headset");
        QTest::newRow("format refused")
            << QByteArray() << QList<QByteArray>{QByteArray()} << false
            << QStringList{QStringLiteral("对不起，格式不支持")} << false << QByteArray();
    }
    void soundCardSetUpSaysWhatIsMissing()
    {
        QFETCH(QByteArray, chosen);
        QFETCH(QList<QByteArray>, present);
        QFETCH(bool, formatSupported);
        QFETCH(QStringList, messages);
        QFETCH(bool, on);
        QFETCH(QByteArray, captureDevice);
        m_view->SetInputDevice(chosen);
        m_present = present;
        m_formatSupported = formatSupported;
        QCOMPARE(m_view->SwitchLeftOn(), on);
        QCOMPARE(m_messages, messages);
        QCOMPARE(m_view->leftOn(), on);
        QCOMPARE(m_askedDevice, captureDevice);
        QCOMPARE(m_view->capture().IsOpen(), on);
        if (!on)
            return;
        QCOMPARE(m_view->capture().Device().id, captureDevice);
        QCOMPARE(m_view->inputDevice(), chosen); // the choice is kept for when the device is back
        // The note is given once, not at every switch.
        m_view->SwitchLeftOff();
        QVERIFY(m_view->SwitchLeftOn());
        QCOMPARE(m_messages, messages);
    }

    // A source of KA1 alone with its own rate, block length and value scale takes over the view,
    // delivers, is lost, and gives way to the sound card again.
    void anotherSourceTakesOverTheView()
    {
        StandInSource* module = addStandIn(CSbqView::UsbModule, SourceFormat::usbModule(50000000));
        QSignalSpy channels(m_view.get(), &CSbqView::channelsChanged);
        QVERIFY(m_view->SetSource(CSbqView::UsbModule));
        QVERIFY(module->selected);
        QCOMPARE(m_view->source(), int(CSbqView::UsbModule));
        QCOMPARE(m_view->fftSize(), 4096);
        QVERIFY(m_frame->texts[0].startsWith(QStringLiteral("USB模块  采样率 50000000")));
        api::CommandState state;
        QVERIFY(m_view->commandState(api::cmd::AutoRange, state));
        QVERIFY(state.enabled);

        QVERIFY(m_view->SwitchLeftOn());
        QVERIFY(m_view->SwitchRightOn()); // accepted, but there is no CH2
        QVERIFY(!m_view->rightOn());
        // CH2 keeps the trigger chosen for both channels, for a source that offers it again.
        QCOMPARE(m_view->pipeline().triggerMode(CChannelPipeline::Right), 0);
        QVERIFY(module->delivering[CChannelPipeline::Left]);
        QVERIFY(!module->delivering[CChannelPipeline::Right]);
        QVERIFY(!m_view->capture().IsOpen());
        QCOMPARE(m_view->pipeline().display(CChannelPipeline::Left).size(), size_t(4096));
        QCOMPARE(m_view->screen()->totalTime(), int64_t(81920));
        // The spectrum is one-sided: up to half the module's rate.
        QCOMPARE(m_view->analysisPlot()->xAxis().setMaximum, int64_t(25000000));

        module->deliver(CChannelPipeline::Left, std::vector<int32_t>(4096, 100));
        QCOMPARE(m_view->blocksHandled(), uint64_t(1));
        QCOMPARE(m_view->screen()->seriesValues(QStringLiteral("KA1")).size(), size_t(4096));
        // Value scale 1: the samples are already in input units.
        QVERIFY(m_view->screen()->look().infoLeft.startsWith(QStringLiteral("KA1: 最大值 100  最小值 0")));

        m_view->sourceLost(QStringLiteral("和USB模块的通信中断！请重新启动！"));
        QVERIFY(!m_view->leftOn());
        QVERIFY(!module->delivering[CChannelPipeline::Left]);
        QCOMPARE(channels.count(), 1);
        QCOMPARE(m_messages, QStringList{QStringLiteral("和USB模块的通信中断！请重新启动！")});

        QVERIFY(m_view->SetSource(CSbqView::SoundCard));
        QVERIFY(!module->selected);
        QCOMPARE(m_view->source(), int(CSbqView::SoundCard));
        QCOMPARE(m_view->sampleRate(), 48000);
        QCOMPARE(m_view->screen()->totalTime(), int64_t(170666666));
        QVERIFY(m_view->SwitchRightOn());
        QVERIFY(m_view->capture().IsRightActive());
    }

    // A refused choice tells why (when there is something to tell) and leaves the sound card as the
    // source, also when another source was active before.
    void refusedSourceLeavesTheSoundCard()
    {
        StandInSource* module = addStandIn(CSbqView::UsbModule, SourceFormat::usbModule(50000000));
        StandInSource* demo =
            addStandIn(CSbqView::Demonstration, SourceFormat::demonstration(48000, 4096, 4));
        demo->refusal = QStringLiteral("你开启了函数发生器！请先关闭！");
        QVERIFY(m_view->SetSource(CSbqView::UsbModule));
        QVERIFY(m_view->SwitchLeftOn());

        QVERIFY(!m_view->SetSource(CSbqView::Demonstration));
        QCOMPARE(m_messages, QStringList{QStringLiteral("你开启了函数发生器！请先关闭！")});
        QVERIFY(!module->selected);
        QVERIFY(!module->delivering[CChannelPipeline::Left]);
        QVERIFY(!m_view->leftOn());
        QCOMPARE(m_view->source(), int(CSbqView::SoundCard));
        QVERIFY(m_frame->texts[0].startsWith(QStringLiteral("声卡  ")));

        demo->refusal = QString();
        QVERIFY(!m_view->SetSource(CSbqView::Demonstration));
        QCOMPARE(m_messages.size(), 1);

        demo->refusal.reset();
        QVERIFY(m_view->SetSource(CSbqView::Demonstration));
        QVERIFY(m_view->SwitchRightOn());
        QCOMPARE(m_view->pipeline().display(CChannelPipeline::Right).size(), size_t(1024));
        QVERIFY(m_view->rightOn());
    }

    // The rate the channels run at is announced when it changes, chosen by the user or by the
    // source itself; a filter designed for another rate is marked in its channel's status pane.
    void rateChangesAnnouncedAndFilterMarked()
    {
        StandInSource* module = addStandIn(CSbqView::UsbModule, SourceFormat::usbModule(50000000));
        QSignalSpy spy(m_view.get(), &CSbqView::sampleRateChanged);
        dsp::CFirFilter filter;
        filter.SetSampleRate(48000);
        filter.SetCoefficients({1.0});
        m_view->analyses().setChannelFilter(0, filter);
        QCOMPARE(m_frame->texts[2], QStringLiteral("左通道  启动滤波"));

        m_view->SetSampleRate(11025);
        QVERIFY(m_view->SetSource(CSbqView::UsbModule));
        module->changeRate(1000000);
        module->changeRate(1000000);
        QVERIFY(m_view->SetSource(CSbqView::SoundCard));
        const QList<QList<QVariant>> expected{
            {11025, true}, {50000000, true}, {1000000, false}, {11025, true}};
        QCOMPARE(QList<QList<QVariant>>(spy.begin(), spy.end()), expected);
        QCOMPARE(m_frame->texts[2], QStringLiteral("左通道  启动滤波  设计采样率 48000 Hz"));
        m_view->SetSampleRate(48000);
        QCOMPARE(m_frame->texts[2], QStringLiteral("左通道  启动滤波"));
    }
};

QTEST_MAIN(TestChannelSource)
#include "tst_channel_source.moc"
