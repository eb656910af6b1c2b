// Calibrating a channel, offscreen: the oscilloscope in demonstration mode (linked to the generator
// view over the fake audio services) measures the generator's 1000 Hz sine of amplitude 10000, whose
// RMS is 10000 ÷ √2 sample units. Told that it truly has 500 mV RMS, the "校准" dialog asks for a
// full scale of 500 × 32767 × √2 ÷ 10000 = 2317 mV; applied, it is kept in the settings for the
// demonstration input, read back by new settings objects and a new view, and the screen's texts and
// the "测量" pane read 10000 ÷ √2 × 2317 ÷ 32767 mV. Signals that cannot calibrate are refused.
#include "FakePlaybackBackend.h"
#include "instrument/api/CommandIds.h"
#include "instrument/generator/CHsfPropertyCtrl.h"
#include "instrument/generator/CHsfsqView.h"
#include "instrument/properties/CListProp.h"
#include "instrument/properties/CSimBoundedNumberSubProp.h"
#include "instrument/scope/CCalibrationDlg.h"
#include "instrument/scope/CCalibrationStore.h"
#include "instrument/scope/CDemoSource.h"
#include "instrument/scope/CMeasurePane.h"
#include "instrument/scope/CSbqDataExport.h"
#include "instrument/scope/CSbqPropertyCtrl.h"
#include "instrument/scope/CSbqView.h"
#include "platform/core/AppSettings.h"
#include "plot/CPlot.h"
#include "tests/scope/FakeCaptureBackend.h"
#include "tests/scope/FakeShellFrame.h"

#include <QApplication>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cmath>

using generator::CHsfsqView;
using generator::CWaveSynthesizer;
using scope::CCalibrationDlg;
using scope::CChannelCalibration;
using scope::CChannelPipeline;
using scope::CMeasureStatistics;
using scope::CSbqPropertyCtrl;
using scope::CSbqView;

namespace {

class LinkingFrame : public fake::FakeFrame
{
public:
    api::GeneratorLink* generatorLink() override { return generator; }
    api::GeneratorLink* generator = nullptr;
};

const double kSineRms = 10000 / std::sqrt(2.0);
const int kFullScale = int(std::lround(500 * 32767 * std::sqrt(2.0) / 10000)); // 2317

// The number after "有效值 " in a screen text.
double rmsOf(const QString& text)
{
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("有效值 ([-0-9.]+)(V?)")).match(text);
    if (!m.hasMatch())
        return std::nan("");
    return m.captured(1).toDouble() * (m.captured(2).isEmpty() ? 1.0 : 1000.0);
}

} // namespace

class TestCalibrationDialog : public QObject
{
    Q_OBJECT

    QTemporaryDir m_settings;
    std::unique_ptr<LinkingFrame> m_frame;
    fake::FakePlaybackBackend* m_fake = nullptr;
    std::unique_ptr<CHsfsqView> m_generator;
    std::unique_ptr<CSbqView> m_scope;
    std::unique_ptr<CSbqPropertyCtrl> m_pane;
    std::unique_ptr<scope::CMeasurePane> m_measures;

    void makeScope()
    {
        m_scope = std::make_unique<CSbqView>(
            m_frame.get(), nullptr, std::make_unique<fake::FakeBackend>(std::make_shared<fake::FakeLog>()));
        m_scope->setMessageSink([](const QString& text) { qWarning("message: %s", qPrintable(text)); });
        m_scope->resize(800, 600);
        LinkingFrame* frame = m_frame.get();
        m_scope->addSource(std::make_unique<scope::CDemoSource>([frame] { return frame->generatorLink(); }));
        m_pane = std::make_unique<CSbqPropertyCtrl>();
        m_pane->setView(m_scope.get());
        m_pane->restoreSettings(); // the calibrations are kept from now on
        m_measures = std::make_unique<scope::CMeasurePane>();
        m_scope->setMeasurePane(m_measures.get());
    }
    void dropScope()
    {
        m_measures.reset();
        m_pane.reset();
        m_scope.reset();
    }
    bool pullBlocks(int count)
    {
        const uint64_t before = m_scope->blocksHandled();
        if (!m_fake->pull(count))
            return false;
        QCoreApplication::processEvents();
        return m_scope->blocksHandled() > before;
    }
    // Demonstration mode with KA1 on and a few blocks measured.
    void runDemonstration()
    {
        QVERIFY(m_scope->SetSource(CSbqView::Demonstration));
        QVERIFY(m_scope->SwitchLeftOn());
        QVERIFY(pullBlocks(3));
    }

private slots:
    void initTestCase() { platform::AppSettings::setStorageFolder(m_settings.path()); }

    void init()
    {
        platform::AppSettings().store().clear();
        m_frame = std::make_unique<LinkingFrame>();
        auto playback = std::make_unique<fake::FakePlaybackBackend>(std::make_shared<fake::PlaybackLog>());
        m_fake = playback.get();
        m_generator = std::make_unique<CHsfsqView>(m_frame.get(), nullptr, std::move(playback));
        m_generator->setFormatQuery(
            [](const platform::CWaveFormat&, const platform::CWaveDevice&) { return true; });
        m_frame->generator = m_generator.get();
        makeScope();
    }
    void cleanup()
    {
        dropScope();
        m_generator.reset();
        m_frame.reset();
    }

    void roundTrip()
    {
        runDemonstration();
        // Before: the default full scale, 1000 mV.
        QVERIFY(std::abs(rmsOf(m_scope->screen()->look().infoLeft) - kSineRms * 1000 / 32767) < 0.05);

        CCalibrationDlg dialog(m_scope.get());
        dialog.setChannel(0);
        dialog.setTrueRms(500.0);
        QVERIFY(!dialog.applyButton()->isEnabled());
        dialog.measureButton()->click();
        QCOMPARE(dialog.result(), std::optional<int>(kFullScale));
        QVERIFY2(dialog.resultText().contains(QString::number(kFullScale)), qPrintable(dialog.resultText()));
        // Shown, not applied yet.
        QVERIFY(!m_scope->calibration(CChannelPipeline::Left).fullScaleMilliVolts);
        QVERIFY(dialog.applyButton()->isEnabled());
        dialog.applyButton()->click();
        QCOMPARE(dialog.result(), std::optional<int>(kFullScale));
        QCOMPARE(m_scope->calibration(CChannelPipeline::Left).fullScaleMilliVolts,
                 std::optional<int>(kFullScale));
        QCOMPARE(m_scope->calibration(CChannelPipeline::Left).probe, 1);
        QVERIFY(!m_scope->calibration(CChannelPipeline::Right).fullScaleMilliVolts);
        // The settings pane shows it.
        QCOMPARE(qobject_cast<props::CSimBoundedNumberSubProp*>(
                     m_pane->property(CSbqPropertyCtrl::DataFullScaleKa1))
                     ->value(),
                 kFullScale);

        // The readouts and the pane read the true RMS from the next blocks on.
        m_measures->reset();
        QVERIFY(pullBlocks(2));
        // The true 500 mV, within the rounding of the full scale to whole mV.
        const double expected = 500.0;
        const double tolerance = expected * 0.5 / kFullScale;
        QVERIFY2(std::abs(rmsOf(m_scope->screen()->look().infoLeft) - expected) <= tolerance,
                 qPrintable(m_scope->screen()->look().infoLeft));
        const auto& rms = m_measures->statistics(0).statistic(CMeasureStatistics::Rms);
        QVERIFY(rms.current);
        QVERIFY2(std::abs(*rms.current - expected) <= tolerance, qPrintable(QString::number(*rms.current)));

        // New settings objects read it back, under the key of the demonstration input.
        QCOMPARE(platform::AppSettings().intValue(QStringLiteral("Scope/Calibration/demo/KA1/FullScale"), 1,
                                                  1000000),
                 std::optional<int>(kFullScale));
        QCOMPARE(scope::CCalibrationStore::load(QStringLiteral("demo"), 0).fullScaleMilliVolts,
                 std::optional<int>(kFullScale));
        // The sound card's input was never calibrated: 1000 mV ×1.
        QCOMPARE(scope::CCalibrationStore::load(QStringLiteral("soundcard-default"), 0),
                 CChannelCalibration{});

        // A new view takes it when the demonstration input is chosen again.
        dropScope();
        makeScope();
        QVERIFY(!m_scope->calibration(CChannelPipeline::Left).fullScaleMilliVolts);
        runDemonstration();
        QCOMPARE(m_scope->calibration(CChannelPipeline::Left).fullScaleMilliVolts,
                 std::optional<int>(kFullScale));
        QVERIFY(std::abs(rmsOf(m_scope->screen()->look().infoLeft) - expected) <= tolerance);
        // Back on the sound card: its own, never calibrated.
        QVERIFY(m_scope->SetSource(CSbqView::SoundCard));
        QCOMPARE(m_scope->calibration(CChannelPipeline::Left), CChannelCalibration{});
    }

    // The probe from the settings pane: readouts ×10 in volts, the axis ten times coarser; the
    // dialog keeps the probe and asks for a tenth of the full scale.
    void probeFromThePane()
    {
        runDemonstration();
        const int stepBefore = m_scope->screen()->leftAxis().stepIndex;
        auto* probe = qobject_cast<props::CListProp*>(m_pane->property(CSbqPropertyCtrl::DataProbeKa1));
        probe->choose(QStringLiteral("×10"));
        QCOMPARE(m_scope->calibration(CChannelPipeline::Left).probe, 10);
        QCOMPARE(m_scope->screen()->leftAxis().stepIndex, stepBefore + 3);
        QVERIFY(pullBlocks(2));
        const QString text = m_scope->screen()->look().infoLeft;
        QVERIFY2(text.contains(QStringLiteral("V")), qPrintable(text));
        QVERIFY2(std::abs(rmsOf(text) - kSineRms * 10000 / 32767) < 1.0, qPrintable(text));
        QCOMPARE(scope::CCalibrationStore::load(QStringLiteral("demo"), 0).probe, 10);
        // The "测量" pane: KA1's levels in V, CH2's in mV.
        QTableWidget* ka1 = m_measures->table(0);
        QCOMPARE(ka1->verticalHeaderItem(CMeasureStatistics::Rms)->text(), QStringLiteral("有效值 (V)"));
        QCOMPARE(m_measures->table(1)->verticalHeaderItem(CMeasureStatistics::Rms)->text(),
                 QStringLiteral("有效值 (mV)"));
        // The exported span: KA1's column in mV of the ×10 probe (CH2 is off).
        QString why;
        const std::string csv = m_scope->dataExport().tracesTable(why);
        const QStringList rows = QString::fromStdString(csv).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY2(rows.size() > 100, qPrintable(why));
        QCOMPARE(rows[0], QStringLiteral("t_s,KA1_mV"));
        double largest = 0;
        for (qsizetype i = 1; i < rows.size(); ++i)
            largest = std::max(largest, rows[i].section(QLatin1Char(','), 1, 1).toDouble());
        QVERIFY2(std::abs(largest - 10000 * 10000.0 / 32767) < 1.0, qPrintable(QString::number(largest)));
        const double shown =
            QLocale().toDouble(ka1->item(CMeasureStatistics::Rms, scope::CMeasurePane::Current)->text());
        QVERIFY2(std::abs(shown - kSineRms * 10 / 32767) < 0.002,
                 qPrintable(ka1->item(CMeasureStatistics::Rms, 0)->text()));

        CCalibrationDlg dialog(m_scope.get());
        dialog.setTrueRms(500.0);
        QVERIFY(dialog.measure());
        QCOMPARE(dialog.result(), std::optional<int>(int(std::lround(50 * 32767 * std::sqrt(2.0) / 10000))));
    }

    // The settings pane's button and the menu command open the dialog on the view.
    void openedFromThePaneAndTheMenu()
    {
        for (int way = 0; way < 2; ++way) {
            QString title;
            QTimer::singleShot(0, this, [&title] {
                if (QWidget* dialog = QApplication::activeModalWidget()) {
                    if (dialog->objectName() == QStringLiteral("CalibrationDialog"))
                        title = dialog->windowTitle();
                    dialog->close();
                }
            });
            if (way == 0)
                m_pane->findChild<QPushButton*>(QStringLiteral("calibrate"))->click();
            else
                QVERIFY(m_scope->handleCommand(api::cmd::Calibrate));
            QCOMPARE(title, QStringLiteral("校准"));
        }
        api::CommandState state;
        QVERIFY(m_scope->commandState(api::cmd::Calibrate, state) && state.enabled);
    }

    void refusals_data()
    {
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("amplitude"); // of KA1's sine
        QTest::addColumn<QString>("reason");
        QTest::newRow("channel off") << 1 << 10000 << QStringLiteral("请先打开该通道");
        QTest::newRow("silence") << 0 << 0 << QStringLiteral("静音");
        QTest::newRow("clipping") << 0 << 32767 << QStringLiteral("削波");
    }
    void refusals()
    {
        QFETCH(int, channel);
        QFETCH(int, amplitude);
        QFETCH(QString, reason);
        runDemonstration();
        m_generator->SetAmplitude(CWaveSynthesizer::KA1, amplitude);
        QVERIFY(pullBlocks(2));
        CCalibrationDlg dialog(m_scope.get());
        dialog.setChannel(channel);
        dialog.setTrueRms(500.0);
        QVERIFY(!dialog.measure());
        QVERIFY2(dialog.messageText().contains(reason), qPrintable(dialog.messageText()));
        QVERIFY(!dialog.result());
        QVERIFY(!dialog.applyButton()->isEnabled());
        dialog.accept();
        QCOMPARE(m_scope->calibration(CChannelPipeline::Left), CChannelCalibration{});
        QCOMPARE(m_scope->calibration(CChannelPipeline::Right), CChannelCalibration{});
    }
};

QTEST_MAIN(TestCalibrationDialog)
#include "tst_calibration_dialog.moc"
