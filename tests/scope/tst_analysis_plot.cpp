// The analysis plot of the oscilloscope view for each analysis class with a tone and noise on both
// channels: titles, the curves the choice shows, vertical ranges in which those curves lie, the
// horizontal range, labels that fit and read the true lag, and info texts that belong to the
// analysis. The pictures are written to the build folder's tests/ for a look (analysis-<name>.png).
#include "FakeCaptureBackend.h"
#include "FakeShellFrame.h"
#include "instrument/scope/CSbqView.h"
#include "plot/CPfxPlot.h"
#include "plot/PlotPaint.h"
#include "plot/PlotText.h"

#include <QFontMetrics>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <random>

using scope::CSbqView;
using Item = scope::CAnalysisSelection::Item;

namespace {

// The analysis curves the plot draws: every visible one follows some other curve in the cycle of
// visible curves.
QStringList visibleCurves(const plot::CPfxPlot& plot)
{
    QStringList shown;
    for (const std::string& curve : scope::CAnalysisSelection::allCurves()) {
        QString next;
        if (plot.NextVisibleSeries(QString::fromStdString(curve), next) && !shown.contains(next))
            shown << next;
    }
    shown.sort();
    return shown;
}

} // namespace

class TstAnalysisPlot : public QObject
{
    Q_OBJECT

private slots:
    void eachClass_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("curve");
        QTest::addColumn<QString>("name");
        QTest::newRow("linear spectrum") << int(Item::LinearSpectrum) << "线性频谱"
                                         << "幅频(KA1)"
                                         << "spectrum";
        QTest::newRow("dB spectrum") << int(Item::DbSpectrum) << "对数频谱"
                                     << "幅频(KA1)"
                                     << "spectrum-db";
        QTest::newRow("phase spectrum") << int(Item::PhaseSpectrum) << "线性/相位 频谱"
                                        << "相频(KA1)"
                                        << "spectrum-phase";
        QTest::newRow("auto power") << int(Item::AutoLinearPower) << "自功率谱"
                                    << "功率谱(KA1)"
                                    << "auto-power";
        QTest::newRow("auto power dB") << int(Item::AutoDbPower) << "自功率谱"
                                       << "功率谱(KA1)"
                                       << "auto-power-db";
        QTest::newRow("auto-correlation") << int(Item::AutoCorrelation) << "自相关"
                                          << "相关(KA1)"
                                          << "auto-corr";
        QTest::newRow("cross power") << int(Item::CrossLinearPower) << "互功率谱"
                                     << "功率谱(KA1)"
                                     << "cross-power";
        QTest::newRow("cross power dB") << int(Item::CrossDbPower) << "互功率谱"
                                        << "功率谱(KA1)"
                                        << "cross-power-db";
        QTest::newRow("cross-correlation") << int(Item::CrossCorrelation) << "互相关"
                                           << "相关(KA1)"
                                           << "cross-corr";
    }

    void eachClass()
    {
        QFETCH(int, item);
        QFETCH(QString, title);
        QFETCH(QString, curve);
        QFETCH(QString, name);

        fake::FakeFrame frame;
        frame.window.resize(1000, 700);
        auto log = std::make_shared<fake::FakeLog>();
        CSbqView view(&frame, nullptr, std::make_unique<fake::FakeBackend>(log));
        view.setMessageSink([](const QString& text) { QFAIL(qPrintable(text)); });
        view.soundCard().setFormatQuery(
            [](const platform::CWaveFormat&, const platform::CWaveDevice&) { return true; });
        view.soundCard().setDevicePresence([](const QByteArray&) { return true; });
        view.resize(900, 500);
        view.show();
        QVERIFY(view.SwitchLeftOn());
        QVERIFY(view.SwitchRightOn());
        view.analyses().setWindowType(2);
        view.analyses().selectAnalysis(Item(item), true);
        plot::CPfxPlot* plot = view.analysisPlot();
        QVERIFY(!plot->isHidden());
        QCOMPARE(plot->titleRecord().text, title);

        // A full-scale 1 kHz tone (1000 mV) on KA1 and 800 mV, 60 degrees later, on CH2, with some
        // hiss.
        const int n = view.blockLength();
        std::mt19937 gen(5);
        std::normal_distribution<double> hiss(0.0, 30.0);
        std::vector<int32_t> ka1(static_cast<size_t>(n)), ch2(static_cast<size_t>(n));
        for (int block = 0; block < 3; ++block) {
            for (int i = 0; i < n; ++i) {
                const double t = double(block * n + i) / view.sampleRate();
                ka1[size_t(i)] = int32_t(std::lround(32767 * std::sin(2 * M_PI * 1000 * t) + hiss(gen)));
                ch2[size_t(i)] =
                    int32_t(std::lround(26214 * std::sin(2 * M_PI * 1000 * t + M_PI / 3) + hiss(gen)));
            }
            view.sourceBlock(scope::CChannelPipeline::Left, ka1.data(), n);
            view.sourceBlock(scope::CChannelPipeline::Right, ch2.data(), n);
        }

        const std::vector<int32_t> values = plot->seriesValues(curve);
        QVERIFY(!values.empty());
        const bool phase = curve.startsWith(QStringLiteral("相频"));
        const plot::PlotAxis& axis = phase ? plot->rightAxis() : plot->leftAxis();
        const int32_t top = *std::max_element(values.begin(), values.end());
        // The curve's peak lies inside the axis range and reaches at least a fifth of it.
        QVERIFY2(
            top <= axis.maximum && top >= axis.minimum + (axis.maximum - axis.minimum) / 5,
            qPrintable(QStringLiteral("peak %1 on %2 … %3").arg(top).arg(axis.minimum).arg(axis.maximum)));
        const bool spectrum = item <= int(Item::PhaseSpectrum);
        if (spectrum) {
            // The tone's frequency, not the nearest bin's (48000 × 171 ÷ 8192 = 1002 Hz).
            QCOMPARE(plot->look().infoLeft, QStringLiteral("KA1: 频率 1000 Hz"));
            QCOMPARE(plot->look().infoRight, QStringLiteral("CH2: 频率 1000 Hz"));
            QVERIFY(plot->look().infoCenter.startsWith(QStringLiteral("CH2-KA1相位差 1.05 rad / 60 度")));
        } else {
            // Power spectra and correlations give no frequency or phase readout.
            QCOMPARE(plot->look().infoLeft, QString());
            QCOMPARE(plot->look().infoRight, QString());
            QCOMPARE(plot->look().infoCenter, QString());
        }
        // The phase axis is there only with the phase curves.
        QCOMPARE(plot->rightAxis().enabled, phase || item == int(Item::PhaseSpectrum));

        // Horizontal range: one-sided spectra up to half the rate, lags on both sides of 0.
        const bool correlation = curve.startsWith(QStringLiteral("相关"));
        const plot::PlotXAxis& x = plot->xAxis();
        if (correlation) {
            QCOMPARE(x.setMinimum, std::int64_t(-n));
            QCOMPARE(x.setMaximum, std::int64_t(n));
            QCOMPARE(plot::text::xLabel(x, 0, plot->look().horizontalDivisions), QStringLiteral("-8200"));
        } else {
            QCOMPARE(x.setMinimum, std::int64_t(0));
            QCOMPARE(x.setMaximum, std::int64_t(view.sampleRate() / 2));
        }
        if (spectrum)
            QCOMPARE(int(values.size()), 8192 / 2);

        // Every value label fits between the widget's edge and the plot.
        const plot::PlotRect& r = plot->plotLayout().plot;
        for (const bool right : {false, true}) {
            const plot::PlotAxis& a = right ? plot->rightAxis() : plot->leftAxis();
            if (!a.enabled)
                continue;
            const QFontMetrics fm(plot::paint::makeFont(a.labelFace, a.labelHeight, 100));
            const int divisions = plot->look().verticalDivisions;
            for (int i = 0; i <= divisions; ++i) {
                const QString label = plot::text::valueLabel(plot::text::valueAt(a, i, divisions), a);
                const int room = right ? plot->width() - (r.right + 8) : r.left - 6;
                QVERIFY2(fm.horizontalAdvance(label) <= room,
                         qPrintable(label + QStringLiteral(" in %1 px").arg(room)));
            }
        }
        const QImage picture = plot->renderPicture();
        QVERIFY(
            picture.save(QStringLiteral(KA1_BIN_DIR "/../tests/analysis-") + name + QStringLiteral(".png")));
    }

    // Switching a channel on adds all of its analysis curves; only those of the chosen analysis are
    // drawn (a phase curve of zeros drew a line across the middle of the plot).
    void phaseCurvesOnlyWithAPhaseAnalysis()
    {
        fake::FakeFrame frame;
        auto log = std::make_shared<fake::FakeLog>();
        CSbqView view(&frame, nullptr, std::make_unique<fake::FakeBackend>(log));
        view.setMessageSink([](const QString& text) { QFAIL(qPrintable(text)); });
        view.soundCard().setFormatQuery(
            [](const platform::CWaveFormat&, const platform::CWaveDevice&) { return true; });
        view.soundCard().setDevicePresence([](const QByteArray&) { return true; });
        plot::CPfxPlot* plot = view.analysisPlot();
        const QStringList amplitudes{QStringLiteral("幅频(CH2)"), QStringLiteral("幅频(KA1)")};

        QVERIFY(view.SwitchLeftOn());
        QVERIFY(view.SwitchRightOn());
        QCOMPARE(visibleCurves(*plot), amplitudes);
        view.analyses().selectAnalysis(Item::PhaseSpectrum, true);
        QCOMPARE(visibleCurves(*plot),
                 (amplitudes + QStringList{QStringLiteral("相频(CH2)"), QStringLiteral("相频(KA1)")}));
        view.analyses().selectAnalysis(Item::PhaseSpectrum, false);
        view.SwitchRightOff();
        QVERIFY(view.SwitchRightOn());
        QCOMPARE(visibleCurves(*plot), amplitudes);
        // Another class: its curves alone, also for a channel switched on later.
        view.analyses().selectAnalysis(Item::AutoDbPower, true);
        view.SwitchLeftOff();
        QVERIFY(view.SwitchLeftOn());
        QCOMPARE(visibleCurves(*plot),
                 (QStringList{QStringLiteral("功率谱(CH2)"), QStringLiteral("功率谱(KA1)")}));
    }

    void horizontalRangeFollowsTheSource()
    {
        fake::FakeFrame frame;
        auto log = std::make_shared<fake::FakeLog>();
        CSbqView view(&frame, nullptr, std::make_unique<fake::FakeBackend>(log));
        view.setMessageSink([](const QString& text) { QFAIL(qPrintable(text)); });
        view.soundCard().setFormatQuery(
            [](const platform::CWaveFormat&, const platform::CWaveDevice&) { return true; });
        view.soundCard().setDevicePresence([](const QByteArray&) { return true; });
        plot::CPfxPlot* plot = view.analysisPlot();
        using Range = std::pair<std::int64_t, std::int64_t>;
        auto range = [plot] { return Range{plot->xAxis().setMinimum, plot->xAxis().setMaximum}; };

        // At start: the linear spectrum, one-sided, its range 0 … 500 and no phase axis.
        QCOMPARE(range(), (Range{0, view.sampleRate() / 2}));
        QCOMPARE(plot->leftAxis().minimum, std::int64_t(0));
        QCOMPARE(plot->leftAxis().maximum, std::int64_t(500));
        QVERIFY(!plot->rightAxis().enabled);

        // A correlation chosen before any channel is on gets its lags once one is.
        view.analyses().selectAnalysis(Item::AutoCorrelation, true);
        QCOMPARE(range(), (Range{-1000, 1000}));
        QVERIFY(view.SwitchLeftOn());
        const std::int64_t n = view.blockLength();
        QCOMPARE(range(), (Range{-n, n}));
        view.SwitchLeftOff();
        QCOMPARE(range(), (Range{-1000, 1000}));

        // A power spectrum keeps to half the rate when the rate changes.
        view.analyses().selectAnalysis(Item::AutoDbPower, true);
        view.SetSampleRate(96000);
        QCOMPARE(view.sampleRate(), 96000);
        QCOMPARE(range(), (Range{0, 48000}));
    }
};

QTEST_MAIN(TstAnalysisPlot)
#include "tst_analysis_plot.moc"
