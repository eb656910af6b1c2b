// FFT, power spectra and correlation at the sizes the programs use.
#include "dsp/kernels/Fft.h"
#include "dsp/kernels/PowerSpectrum.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

std::vector<double> noise(std::size_t n, unsigned seed)
{
    // A fixed seed makes every run see the same input; the normal distribution has standard
    // deviation 1000.
    std::mt19937 gen(seed);
    std::normal_distribution<double> dist(0.0, 1000.0);
    std::vector<double> v(n);
    for (double& x : v)
        x = dist(gen);
    return v;
}

// Returns the smallest m with 2^m ≥ n: 1024 gives 10 and 32768 gives 15, while a size like 1000
// would round up to 10.
int stagesOf(int n)
{
    int m = 0;
    while ((1 << m) < n)
        ++m;
    return m;
}

void BM_ComplexFftScaled(benchmark::State& state)
{
    // Each benchmark owns one buffer pair, and the transform runs in place, so every iteration
    // transforms the previous iteration's output rather than fresh noise.
    const int n = static_cast<int>(state.range(0));
    const std::vector<double> re0 = noise(n, 1), im0 = noise(n, 2);
    std::vector<double> re = re0, im = im0;
    for (auto _ : state) {
        dsp::ComplexFft(re.data(), im.data(), n, stagesOf(n));
        benchmark::DoNotOptimize(re.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
// Multiplier 2 from 1024 to 32768 gives six sizes, each a power of two, so stagesOf(n) is exactly
// log2 n.
BENCHMARK(BM_ComplexFftScaled)->RangeMultiplier(2)->Range(1024, 32768);

void BM_ComplexFftDirectional(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    std::vector<double> re = noise(n, 1), im = noise(n, 2);
    for (auto _ : state) {
        // The forward call (+1) and then the inverse call (−1) work on the same arrays within one
        // iteration, so two transforms are counted per iteration.
        dsp::ComplexFft(re.data(), im.data(), n, stagesOf(n), std::int8_t(1));
        dsp::ComplexFft(re.data(), im.data(), n, stagesOf(n), std::int8_t(-1));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n * 2);
    state.SetLabel("forward + inverse");
}
BENCHMARK(BM_ComplexFftDirectional)->RangeMultiplier(2)->Range(1024, 32768);

void BM_ComplexFftUnscaled(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    std::vector<double> re = noise(n, 1), im = noise(n, 2);
    for (auto _ : state) {
        dsp::ComplexFftUnscaled(re.data(), im.data(), n, stagesOf(n));
        // This rescaling sits inside the timed loop, so its pass over both arrays is part of the
        // reported time.
        for (int i = 0; i < n; ++i) { // keep the values bounded
            re[i] *= 1.0 / 64;
            im[i] *= 1.0 / 64;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ComplexFftUnscaled)->RangeMultiplier(2)->Range(1024, 32768);

void BM_RealFft(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const std::vector<double> x0 = noise(n, 3);
    std::vector<double> x(n), im(n);
    for (auto _ : state) {
        // Restoring x from x0 before each call gives every transform the same input, and the copy
        // is kept out of the measured time.
        state.PauseTiming();
        x = x0;
        state.ResumeTiming();
        dsp::RealFft(x.data(), im.data(), n, stagesOf(n), dsp::FftVariant::Scaled);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_RealFft)->RangeMultiplier(2)->Range(1024, 32768);

void BM_AutoPowerSpectrum(benchmark::State& state)
{
    const std::vector<double> x = noise(8192, 4);
    // The output holds dsp::kPowerSpectrumBins values, whatever the input length of 8192.
    std::vector<double> out(dsp::kPowerSpectrumBins);
    for (auto _ : state) {
        dsp::AutoPowerSpectrum(x.data(), 8192, 2, out.data(), true);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_AutoPowerSpectrum);

void BM_CrossPowerSpectrum(benchmark::State& state)
{
    const std::vector<double> x = noise(8192, 5), y = noise(8192, 6);
    std::vector<double> out(dsp::kPowerSpectrumBins);
    for (auto _ : state) {
        dsp::CrossPowerSpectrum(x.data(), y.data(), 8192, 2, out.data(), true);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CrossPowerSpectrum);

void BM_FftCorrelation(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const int record = n / 2; // a = b = the record length, n ≥ 2·record − 1
    const std::vector<double> x0 = noise(record, 7), y0 = noise(record, 8);
    // With n = 16384 the record is 8192, and 2·8192 − 1 = 16383 fits; with 32768 the record is
    // 16384.
    std::vector<double> x(record), y(record);
    for (auto _ : state) {
        // Both records are restored outside the timing, so each call starts from the same data
        // even if it changes its inputs in place.
        state.PauseTiming();
        x = x0;
        y = y0;
        state.ResumeTiming();
        dsp::FftCorrelation(x.data(), y.data(), record, record, n, stagesOf(n));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FftCorrelation)->Arg(16384)->Arg(32768);

} // namespace
