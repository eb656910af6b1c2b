// Demonstration mode, offscreen: the oscilloscope view with its demonstration source linked to the
// generator view (over the fake audio services). Choosing the mode links the generator, the
// oscilloscope's channel switches start and stop the generator's channels through its pane, and the
// played blocks reach the oscilloscope's pipeline at the generator's rate and block size.
#include "FakePlaybackBackend.h"
#include "instrument/generator/CHsfPropertyCtrl.h"
#include "instrument/generator/CHsfsqView.h"
#include "instrument/properties/CCheckBoxProp.h"
#include "instrument/properties/CListProp.h"
#include "instrument/scope/CDemoSource.h"
#include "instrument/scope/CSbqView.h"
#include "platform/core/AppSettings.h"
#include "plot/CPlot.h"
#include "tests/scope/FakeCaptureBackend.h"
#include "tests/scope/FakeShellFrame.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using fake::FakePlaybackBackend;
using fake::PlaybackLog;
using generator::CHsfPropertyCtrl;
using generator::CHsfsqView;
using generator::CWaveSynthesizer;
using scope::CChannelPipeline;
using scope::CSbqView;

namespace {

// The main window as far as the two views use it, handing out the generator's link.
class LinkingFrame : public fake::FakeFrame
{
public:
    api::GeneratorLink* generatorLink() override { return generator; }
    api::GeneratorLink* generator = nullptr;
};

} // namespace

class TestDemoMode : public QObject
{
    Q_OBJECT

    QTemporaryDir m_settings;
    std::unique_ptr<LinkingFrame> m_frame;
    std::shared_ptr<PlaybackLog> m_log;
    FakePlaybackBackend* m_fake = nullptr;
    std::unique_ptr<CHsfsqView> m_generator;
    std::unique_ptr<CHsfPropertyCtrl> m_pane;
    std::unique_ptr<CSbqView> m_scope;
    scope::CDemoSource* m_demo = nullptr;
    QStringList m_messages;

    bool pullBlocks(int count)
    {
        const uint64_t before = m_scope->blocksHandled();
        if (!m_fake->pull(count))
            return false;
        QCoreApplication::processEvents();
        return m_scope->blocksHandled() > before;
    }
    props::CCheckBoxProp* generatorBox(int data)
    {
        return qobject_cast<props::CCheckBoxProp*>(m_pane->property(data));
    }

private slots:
    void initTestCase() { platform::AppSettings::setStorageFolder(m_settings.path()); }

    void init()
    {
        m_messages.clear();
        m_frame = std::make_unique<LinkingFrame>();
        m_log = std::make_shared<PlaybackLog>();
        auto playback = std::make_unique<FakePlaybackBackend>(m_log);
        m_fake = playback.get();
        m_generator = std::make_unique<CHsfsqView>(m_frame.get(), nullptr, std::move(playback));
        m_generator->setFormatQuery(
            [](const platform::CWaveFormat&, const platform::CWaveDevice&) { return true; });
        m_generator->setMessageSink([this](const QString& text) { m_messages << text; });
        m_pane = std::make_unique<CHsfPropertyCtrl>();
        m_pane->setView(m_generator.get());
        m_frame->generator = m_generator.get();

        m_scope = std::make_unique<CSbqView>(
            m_frame.get(), nullptr, std::make_unique<fake::FakeBackend>(std::make_shared<fake::FakeLog>()));
        m_scope->setMessageSink([this](const QString& text) { m_messages << text; });
        m_scope->resize(800, 600);
        LinkingFrame* frame = m_frame.get();
        auto demo = std::make_unique<scope::CDemoSource>([frame] { return frame->generatorLink(); });
        m_demo = demo.get();
        m_scope->addSource(std::move(demo));
    }
    void cleanup()
    {
        m_scope.reset();
        m_generator.reset();
        m_pane.reset();
        m_frame.reset();
    }

    void refusedWhileTheGeneratorPlays()
    {
        generatorBox(CHsfPropertyCtrl::DataLeft)->clickedInBox();
        QVERIFY(m_generator->isPlaying(CWaveSynthesizer::KA1));
        QVERIFY(!m_scope->SetSource(CSbqView::Demonstration));
        QCOMPARE(m_messages, QStringList{QStringLiteral("你开启了函数发生器！请先关闭！")});
        QCOMPARE(m_scope->source(), int(CSbqView::SoundCard));
        QVERIFY(!m_generator->linked());
    }

    void generatedBlocksFeedTheOscilloscope()
    {
        QVERIFY(m_scope->SetSource(CSbqView::Demonstration));
        QVERIFY(m_generator->linked());
        QVERIFY(!generatorBox(CHsfPropertyCtrl::DataLeft)->isEnabled());
        QCOMPARE(m_demo->demoBlockBytes(), 48000);

        QVERIFY(m_scope->SwitchLeftOn());
        QVERIFY(m_generator->isPlaying(CWaveSynthesizer::KA1));
        QVERIFY(generatorBox(CHsfPropertyCtrl::DataLeft)->value());
        QCOMPARE(m_log->bufferBytes, int64_t(48000));
        QVERIFY(pullBlocks(3));
        // A 1000 Hz sine of amplitude 10000: 215.8 mV RMS at 1000 mV full scale, the whole block drawn.
        const auto& ka1 = m_scope->pipeline().readout(CChannelPipeline::Left);
        QVERIFY(ka1.valid);
        QVERIFY2(std::abs(ka1.rms * 1000.0 / 32767 - 215.8) < 0.5, qPrintable(QString::number(ka1.rms)));
        QCOMPARE(ka1.extremes.maximum, 10000);
        QCOMPARE(int(m_scope->screen()->seriesValues(QStringLiteral("KA1")).size()), 12000);
        QCOMPARE(m_scope->screen()->totalTime(), int64_t(250000000));
        // The trace is drawn on the screen in KA1's colour (0, 255, 255).
        m_scope->show();
        QCoreApplication::processEvents();
        const QImage picture = m_scope->grab().toImage();
        if (qEnvironmentVariableIsSet("KA1_DEMO_PICTURE"))
            picture.save(qEnvironmentVariable("KA1_DEMO_PICTURE"));
        int traced = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x)
                traced += picture.pixelColor(x, y) == QColor(0, 255, 255);
        }
        QVERIFY2(traced > 500, qPrintable(QString::number(traced)));

        // CH2 joins; the oscilloscope's switches drive the generator's.
        QVERIFY(m_scope->SwitchRightOn());
        QVERIFY(m_generator->isPlaying(CWaveSynthesizer::CH2));
        QVERIFY(pullBlocks(2));
        QVERIFY(m_scope->pipeline().readout(CChannelPipeline::Right).valid);
        m_scope->SwitchLeftOff();
        QVERIFY(!m_generator->isPlaying(CWaveSynthesizer::KA1));
        QVERIFY(!generatorBox(CHsfPropertyCtrl::DataLeft)->value());

        // Back to the sound card: the generator is silent and free again.
        QVERIFY(m_scope->SetSource(CSbqView::SoundCard));
        QVERIFY(!m_generator->linked());
        QVERIFY(!m_generator->isPlaying(CWaveSynthesizer::CH2));
        QVERIFY(generatorBox(CHsfPropertyCtrl::DataLeft)->isEnabled());
        QVERIFY(m_messages.isEmpty());
    }

    void generatorClosingEndsTheModeQuietly()
    {
        QVERIFY(m_scope->SetSource(CSbqView::Demonstration));
        QVERIFY(m_scope->SwitchLeftOn());
        m_frame->generator = nullptr;
        m_generator.reset();
        QVERIFY(!m_scope->leftOn());
        QVERIFY(!m_demo->linked());
        QVERIFY(m_messages.isEmpty());
        // Switching on again without a generator fails and leaves the channel off.
        QVERIFY(!m_scope->SwitchLeftOn());
        QVERIFY(!m_scope->leftOn());
    }
};

QTEST_MAIN(TestDemoMode)
#include "tst_demo_mode.moc"
