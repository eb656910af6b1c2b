// The tone of a block (spectrum, interpolation and sine fit), run on every analysed block of each
// channel: 8192 samples (the sound card's block, 85 ms at 96 kHz) and 4096 (the module's).
#include "dsp/kernels/ToneFit.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

std::vector<int32_t> noisyTone(int n)
{
    std::mt19937 gen(3);
    std::normal_distribution<double> hiss(0.0, 30.0);
    std::vector<int32_t> x(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        x[size_t(i)] = int32_t(std::lround(10000 * std::cos(0.1234567 * i) + hiss(gen)));
    return x;
}

void BM_ToneFitMeasure(benchmark::State& state)
{
    const std::vector<int32_t> x = noisyTone(int(state.range(0)));
    dsp::ToneFit fit;
    for (auto _ : state)
        benchmark::DoNotOptimize(fit.measure(x.data(), int(x.size())));
}
BENCHMARK(BM_ToneFitMeasure)->Arg(4096)->Arg(8192)->Unit(benchmark::kMicrosecond);

void BM_ToneFitAt(benchmark::State& state)
{
    const std::vector<int32_t> x = noisyTone(8192);
    for (auto _ : state)
        benchmark::DoNotOptimize(dsp::ToneFit::fitAt(x.data(), int(x.size()), 0.1234567 / 6.283185307179586));
}
BENCHMARK(BM_ToneFitAt)->Unit(benchmark::kMicrosecond);

} // namespace
