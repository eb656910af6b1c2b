// Paint time of the two plots at 1600 x 900 and the cost of replacing a series' values.
#include "plot/CPfxPlot.h"
#include "plot/CPlot.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <random>

using namespace plot;

namespace {

// The widgets need an application object; main() below makes it before the benchmarks run.
void app()
{
    // Q_ASSERT checks only in debug builds; the widgets below depend on qApp existing.
    Q_ASSERT(qApp);
}

// Produces amplitude 300 with `cycles` full periods over n samples, plus seeded Gaussian noise of
// standard deviation 20.
std::vector<std::int32_t> noisySine(int n, double cycles, int seed)
{
    std::mt19937 rng(seed);
    std::normal_distribution<double> noise(0.0, 20.0);
    std::vector<std::int32_t> v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        v[static_cast<std::size_t>(i)] =
            static_cast<std::int32_t>(300 * std::sin(2 * 3.14159265358979 * cycles * i / n) + noise(rng));
    return v;
}

std::unique_ptr<CPfxPlot> analysisPlot(int series, int points)
{
    app();
    // The widget is shown and pending events are processed, so resize and show are handled before
    // data is set and painting is timed.
    auto plot = std::make_unique<CPfxPlot>();
    plot->resize(1600, 900);
    plot->show();
    QApplication::processEvents();
    plot->SetXRange(0, points);
    plot->SetYRange(-500, 500);
    plot->look().legendVisible = true;
    for (int s = 0; s < series; ++s) {
        const QString name = QStringLiteral("s%1").arg(s);
        // Series 0 uses 0x00FFFF and later ones 0x00FF00; the 40 + 13·s cycles give 40 and 53, so
        // two series differ.
        plot->AddSeries(name, points, s ? 0x00FF00 : 0x00FFFF);
        plot->SetSeriesData(name, noisySine(points, 40 + 13 * s, s));
    }
    return plot;
}

std::unique_ptr<CPlot> scopeScreen(int series, int points)
{
    app();
    auto plot = std::make_unique<CPlot>();
    plot->resize(1600, 900);
    plot->show();
    QApplication::processEvents();
    plot->look().legendVisible = true;
    plot->RecalcLayout();
    // Integer division happens first: 1000000000 / 44100 truncates to 22675, times 8192 points
    // gives 185,753,600.
    plot->SetTimeBase((1000000000LL / 44100) * points);
    for (int s = 0; s < series; ++s) {
        const QString name = s ? QStringLiteral("CH2") : QStringLiteral("KA1");
        plot->AddSeries(s ? 0x0000FF : 0x00FFFF, s ? 1 : -1, name, nullptr, points);
        plot->SetSeriesData(name, noisySine(points, 40 + 13 * s, s));
    }
    return plot;
}

void BM_CPfxPlotPaint(benchmark::State& state)
{
    auto plot = analysisPlot(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    // repaint() paints at once instead of queueing, so each iteration times one full paint.
    for (auto _ : state)
        plot->repaint();
}
BENCHMARK(BM_CPfxPlotPaint)->Args({2, 8192})->Args({1, 65536})->Unit(benchmark::kMillisecond);

void BM_CPlotPaint(benchmark::State& state)
{
    auto plot = scopeScreen(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state)
        plot->repaint();
}
BENCHMARK(BM_CPlotPaint)->Args({2, 8192})->Args({1, 65536})->Unit(benchmark::kMillisecond);

void BM_CPlotPaintZoomedIn(benchmark::State& state)
{
    // Fewer samples than pixels: every segment is its own line.
    auto plot = scopeScreen(2, 8192);
    // The four zoom steps run once before timing, so only painting at that zoom is measured.
    for (int k = 0; k < 4; ++k)
        plot->ZoomTimeIn();
    for (auto _ : state)
        plot->repaint();
}
BENCHMARK(BM_CPlotPaintZoomedIn)->Unit(benchmark::kMillisecond);

void BM_SetSeriesData(benchmark::State& state)
{
    auto plot = scopeScreen(1, 8192);
    const auto values = noisySine(8192, 50, 7);
    // Any repaint this schedules is not processed inside the loop; the processEvents after it
    // drains those events outside the timed part.
    for (auto _ : state)
        plot->SetSeriesData(QStringLiteral("KA1"), values);
    QApplication::processEvents();
}
BENCHMARK(BM_SetSeriesData)->Unit(benchmark::kMicrosecond);

} // namespace

// The application object must outlive every widget and be gone before the program's static objects.
int main(int argc, char** argv)
{
    // An offscreen platform lets the benchmarks run without a display, while a platform the user
    // set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication removes the Qt arguments it recognises from argv first, so the benchmark
    // library is left only its own flags and any leftovers are reported as errors.
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
