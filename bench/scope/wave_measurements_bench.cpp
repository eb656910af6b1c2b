// The automatic measurements of one 8192-sample span at 48 kHz (170.7 ms of audio): levels,
// crossings, rise and fall, the tone fit and the distortion spectrum.
//   BM_WaveMeasurements/0  a sine of 1 kHz with harmonics of 2 % and 1 % and a little noise
//   BM_WaveMeasurements/1  a pulse train of 25 % duty (many edges)
// The counter "percent_of_span" is the time per span in per cent of the span's duration.
#include "instrument/scope/engine/CWaveMeasurements.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr int kRate = 48000;
constexpr int kSpan = 8192;

std::vector<int32_t> span(int kind)
{
    std::vector<int32_t> x(kSpan);
    std::mt19937 random(1);
    std::normal_distribution<double> noise(0.0, 3.0);
    for (int i = 0; i < kSpan; ++i) {
        const double w = 2 * M_PI * 1000.0 * i / kRate;
        const double v = kind == 0 ? 16000 * (std::sin(w) + 0.02 * std::sin(2 * w) + 0.01 * std::sin(3 * w))
                                   : (std::fmod(i, 96.3) < 24.0 ? 12000.0 : -12000.0);
        x[i] = int32_t(std::lround(v + noise(random)));
    }
    return x;
}

void BM_WaveMeasurements(benchmark::State& state)
{
    const std::vector<int32_t> x = span(int(state.range(0)));
    scope::CWaveMeasurements measurements;
    for (auto _ : state) {
        scope::WaveMeasures m = measurements.measure(x.data(), kSpan, kRate, 1000.0 / 32767.0);
        benchmark::DoNotOptimize(m);
    }
    state.counters["percent_of_span"] =
        benchmark::Counter(double(state.iterations()) * kSpan / kRate / 100.0,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_WaveMeasurements)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);
