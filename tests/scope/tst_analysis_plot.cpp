// The analysis plot of the oscilloscope view for each analysis class with a tone and noise on both
// channels: titles, the curves the choice shows and vertical ranges in which those curves lie. The
// pictures are written to the build folder's tests/ for a look (analysis-<name>.png).
#include "FakeCaptureBackend.h"
#include "FakeShellFrame.h"
#include "instrument/scope/CSbqView.h"
#include "plot/CPfxPlot.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <random>

using scope::CSbqView;
using Item = scope::CAnalysisSelection::Item;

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

        // A 1 kHz tone of 500 mV on KA1 and 250 mV, 60 degrees later, on CH2, with some hiss.
        const int n = view.blockLength();
        std::mt19937 gen(5);
        std::normal_distribution<double> hiss(0.0, 30.0);
        std::vector<int32_t> ka1(static_cast<size_t>(n)), ch2(static_cast<size_t>(n));
        for (int block = 0; block < 3; ++block) {
            for (int i = 0; i < n; ++i) {
                const double t = double(block * n + i) / view.sampleRate();
                ka1[size_t(i)] = int32_t(std::lround(16384 * std::sin(2 * M_PI * 1000 * t) + hiss(gen)));
                ch2[size_t(i)] =
                    int32_t(std::lround(8192 * std::sin(2 * M_PI * 1000 * t + M_PI / 3) + hiss(gen)));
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
        if (item <= int(Item::PhaseSpectrum)) {
            QCOMPARE(plot->look().infoLeft, QStringLiteral("KA1: 频率 1002 Hz")); // 48000 × 171 ÷ 8192
            QVERIFY(plot->look().infoCenter.startsWith(QStringLiteral("CH2-KA1相位差 1.05 rad / 60 度")));
        }
        const QImage picture = plot->renderPicture();
        QVERIFY(
            picture.save(QStringLiteral(KA1_BIN_DIR "/../tests/analysis-") + name + QStringLiteral(".png")));
    }
};

QTEST_MAIN(TstAnalysisPlot)
#include "tst_analysis_plot.moc"
