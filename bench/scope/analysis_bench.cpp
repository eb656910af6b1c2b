// The analysis pane's per-block work at 96 kHz stereo, on the engine alone (no plot): the sound card
// delivers blocks of 8192 frames, 85.3 ms of audio, one KA1 block and one CH2 block each.
//   BM_Analysis/<item>           the analysis chosen by the tree item on one KA1 and one CH2 block
//                                (0 linear, 1 dB, 2 linear + phase spectrum; 3 linear, 4 dB auto
//                                power, 5 auto-correlation; 6 linear, 7 dB cross power, 8
//                                cross-correlation); the correlations run over 16384 points;
//   BM_FirFilter2000             a 2000-tap FIR filter on both channels' blocks;
//   BM_AnalysisBlockPath/<item>/<op>     the whole path of one block pair through the channel pipeline:
//                                both filters, the time-domain combination op (0 none, 1 sum, 4
//                                product), trigger, readouts and the analysis.
// The counter "percent_of_block" is the time per block pair in per cent of the block's duration.
#include "dsp/filters/CFirFilter.h"
#include "instrument/scope/engine/CAnalysisSelection.h"
#include "instrument/scope/engine/CAnalysisSink.h"
#include "instrument/scope/engine/CAnalyzer.h"
#include "instrument/scope/engine/CChannelFilters.h"
#include "instrument/scope/engine/CChannelPipeline.h"
#include "instrument/scope/engine/SourceFormat.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

using scope::CChannelPipeline;

constexpr int kRate = 96000;
const scope::SourceFormat kFormat = scope::SourceFormat::soundCard(kRate);
const int kFrames = kFormat.blockLength;
const double kBlockSeconds = double(kFrames) / kRate;

void reportShare(benchmark::State& state)
{
    state.counters["percent_of_block"] =
        benchmark::Counter(double(state.iterations()) * kBlockSeconds / 100.0,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// A 1 kHz tone of 500 mV on KA1 and 250 mV, one radian later, on CH2.
struct Signal {
    std::vector<int32_t> ka1, ch2;
    Signal() : ka1(size_t(kFrames)), ch2(size_t(kFrames))
    {
        for (int i = 0; i < kFrames; ++i) {
            ka1[size_t(i)] = int32_t(std::lround(16384 * std::sin(2 * M_PI * 1000.0 * i / kRate)));
            ch2[size_t(i)] = int32_t(std::lround(8192 * std::sin(2 * M_PI * 1000.0 * i / kRate + 1.0)));
        }
    }
};

class NullPlot : public scope::CAnalysisPlotSink
{
public:
    void setSeriesData(const std::string&, const int32_t* values, int count) override
    {
        benchmark::DoNotOptimize(values[count - 1]);
    }
    void setLeftDivisor(int) override {}
    void setRightDivisor(int) override {}
    void setInfoTextLeft(const std::string&) override {}
    void setInfoTextRight(const std::string&) override {}
    void setInfoTextCenter(const std::string&) override {}
};

scope::CAnalyzer::Context context96k()
{
    scope::CAnalyzer::Context context;
    context.sampleRate = kRate;
    context.fftSize = kFormat.fftSize;
    context.fftOrder = kFormat.fftOrder;
    context.correlationStep = kFormat.correlationStep;
    context.scale = kFormat.scale;
    return context;
}

void chooseAnalysis(scope::CAnalysisSelection& selection, int item)
{
    selection.select(scope::CAnalysisSelection::Item(item), true, {kRate, kFrames, true});
    selection.setWindowType(2); // Hann
}

dsp::CFirFilter fir2000()
{
    dsp::CFirFilter fir;
    std::vector<double> h(2000);
    for (size_t i = 0; i < h.size(); ++i)
        h[i] = 0.5 * (1 - std::cos(2 * M_PI * double(i) / double(h.size() - 1))) / 1000.0;
    fir.SetCoefficients(h);
    fir.SetSampleRate(kRate);
    return fir;
}

void BM_Analysis(benchmark::State& state)
{
    scope::CAnalysisSelection selection;
    chooseAnalysis(selection, int(state.range(0)));
    NullPlot plot;
    scope::CAnalyzer analyzer(&plot);
    analyzer.setContext(context96k());
    CChannelPipeline pipeline;
    pipeline.switchOn(CChannelPipeline::Left, kFrames);
    pipeline.switchOn(CChannelPipeline::Right, kFrames);
    const Signal signal;
    for (auto _ : state) {
        analyzer.processBlock(selection, pipeline, CChannelPipeline::Left, signal.ka1.data(), kFrames);
        analyzer.processBlock(selection, pipeline, CChannelPipeline::Right, signal.ch2.data(), kFrames);
    }
    reportShare(state);
}

void BM_FirFilter2000(benchmark::State& state)
{
    scope::CChannelFilters filters;
    const dsp::CFirFilter fir = fir2000();
    filters.setFilter(0, fir);
    filters.setFilter(1, fir);
    const Signal signal;
    std::vector<int32_t> a, b;
    for (auto _ : state) {
        a = signal.ka1;
        b = signal.ch2;
        filters.filterBlock(0, a.data(), kFrames);
        filters.filterBlock(1, b.data(), kFrames);
        benchmark::DoNotOptimize(a.data());
        benchmark::DoNotOptimize(b.data());
    }
    reportShare(state);
}

// The view's analysis stage: each block after its filter goes to the analyzer.
class AnalysisStage : public scope::CAnalysisSink
{
public:
    AnalysisStage(const scope::CAnalysisSelection& selection, scope::CAnalyzer& analyzer,
                  const CChannelPipeline& pipeline)
        : m_selection(selection), m_analyzer(analyzer), m_pipeline(pipeline)
    {
    }
    void analyseBlock(int channel, const int32_t* samples, int count, const scope::ValueScale&) override
    {
        m_analyzer.processBlock(m_selection, m_pipeline, CChannelPipeline::Channel(channel), samples, count);
    }

private:
    const scope::CAnalysisSelection& m_selection;
    scope::CAnalyzer& m_analyzer;
    const CChannelPipeline& m_pipeline;
};

void BM_AnalysisBlockPath(benchmark::State& state)
{
    scope::CAnalysisSelection selection;
    chooseAnalysis(selection, int(state.range(0)));
    NullPlot plot;
    scope::CAnalyzer analyzer(&plot);
    analyzer.setContext(context96k());
    CChannelPipeline pipeline;
    pipeline.setScale(kFormat.scale);
    AnalysisStage stage(selection, analyzer, pipeline);
    scope::CChannelFilters filters;
    const dsp::CFirFilter fir = fir2000();
    filters.setFilter(0, fir);
    filters.setFilter(1, fir);
    pipeline.setFilters(&filters);
    pipeline.setAnalysis(&stage);
    pipeline.setTimeOp(int(state.range(1)));
    pipeline.switchOn(CChannelPipeline::Left, kFrames);
    pipeline.switchOn(CChannelPipeline::Right, kFrames);

    const Signal signal;
    std::vector<int32_t> a, b;
    for (auto _ : state) {
        a = signal.ka1;
        b = signal.ch2;
        pipeline.processBlock(CChannelPipeline::Left, a.data(), kFrames);
        pipeline.processBlock(CChannelPipeline::Right, b.data(), kFrames);
    }
    reportShare(state);
}

} // namespace

BENCHMARK(BM_Analysis)->DenseRange(0, 8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirFilter2000)->Unit(benchmark::kMillisecond);
// The cross analyses run on the channels as they are: with a combination they draw nothing.
BENCHMARK(BM_AnalysisBlockPath)
    ->ArgsProduct({{0, 2, 3, 5}, {0, 1, 4}})
    ->Args({6, 0})
    ->Args({8, 0})
    ->Unit(benchmark::kMillisecond);
