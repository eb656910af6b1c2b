// FilterSamples on 8192-sample blocks (the sound card's block). 8192 samples at 96 kHz play for
// 85 ms; the FIR of 2000 taps should stay well under 2 ms.
#include "dsp/filters/CFirConvolver.h"
#include "dsp/filters/CFirFilter.h"
#include "dsp/filters/CIirFilter.h"
#include "dsp/kernels/Polynomial.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

// Every filter benchmark processes blocks of this size, and item counts are in samples of it.
constexpr int kBlock = 8192;

// Values span the full signed 16-bit range, −32768 to 32767, stored as int.
std::vector<int> block(unsigned seed)
{
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> dist(-32768, 32767);
    std::vector<int> v(kBlock);
    for (int& x : v)
        x = dist(gen);
    return v;
}

std::vector<double> lowpassTaps(int n)
{
    // A windowed-sinc lowpass: realistic magnitudes for the accumulation.
    std::vector<double> h(static_cast<std::size_t>(n));
    const double pi = 3.141592653589793;
    // t is centred on the middle tap; for odd n such as 63 one tap has t = 0 and takes the limit
    // 0.25, while for even n such as 2000 t is never zero.
    for (int i = 0; i < n; ++i) {
        const double t = i - (n - 1) / 2.0;
        const double sinc = t == 0.0 ? 0.25 : std::sin(0.25 * pi * t) / (pi * t);
        // The sinc is weighted by a Hamming window, 0.54 − 0.46·cos.
        h[static_cast<std::size_t>(i)] = sinc * (0.54 - 0.46 * std::cos(2 * pi * i / (n - 1)));
    }
    return h;
}

void BM_FirFilterSamples(benchmark::State& state)
{
    dsp::CFirFilter f;
    f.SetCoefficients(lowpassTaps(static_cast<int>(state.range(0))));
    const std::vector<int> input = block(1);
    std::vector<int> x(kBlock);
    for (auto _ : state) {
        // The block is restored inside the timed loop, because FilterSamples overwrites it; the
        // copy's cost is included.
        x = input;
        f.FilterSamples(x.data(), kBlock);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_FirFilterSamples)->Arg(63)->Arg(511)->Arg(2000)->Unit(benchmark::kMicrosecond);

// Both methods of the convolver, to place the crossover between them.
void BM_FirConvolverMethod(benchmark::State& state)
{
    dsp::CFirConvolver c;
    // range(1) picks the method, with 0 for direct and 1 for FFT, and the label at the end follows
    // the same choice.
    c.setMethod(state.range(1) ? dsp::CFirConvolver::Method::Fft : dsp::CFirConvolver::Method::Direct);
    const std::vector<double> h = lowpassTaps(static_cast<int>(state.range(0)));
    const std::vector<int> input = block(2);
    for (auto _ : state) {
        benchmark::DoNotOptimize(c.process(h, input.data(), kBlock));
        benchmark::ClobberMemory();
    }
    state.SetLabel(state.range(1) ? "overlap-save" : "direct");
}
// Eight tap counts times two methods make sixteen runs.
BENCHMARK(BM_FirConvolverMethod)
    ->ArgsProduct({{16, 32, 48, 64, 96, 128, 511, 2000}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// Stable sections with poles at radius 0.9 (no denormals, no overflow).
dsp::CIirFilter iirOrder8(int type, int method)
{
    dsp::CIirFilter f;
    f.SetType(type);
    f.SetOrder(8);
    f.SetMethod(method);
    f.SetGain(0.01);
    const int k = dsp::CBasicFilter::SectionOrder(type);
    const int sections = dsp::CBasicFilter::SectionCount(type, 8);
    const double quadratic[3] = {0.81, -1.6, 1.0};
    std::vector<double> denominator(quadratic, quadratic + 3);
    // For sections of order 4 the quadratic is squared by PolyMultiply: two degree-2 factors give
    // the five coefficients, so each section repeats the same pole pair.
    if (k == 4) {
        denominator.assign(5, 0.0);
        dsp::PolyMultiply(quadratic, 2, quadratic, 2, denominator.data());
    }
    std::vector<double> b, a;
    // b and a are flat lists of k + 1 coefficients per section; every section gets numerator 0.1,
    // 0.2, … 0.1·(k + 1) and the same denominator.
    for (int j = 0; j < sections; ++j) {
        for (int m = 0; m <= k; ++m) {
            b.push_back(0.1 * (m + 1));
            a.push_back(denominator[static_cast<std::size_t>(m)]);
        }
    }
    f.SetSections(b, a);
    return f;
}

void BM_IirFilterSamples(benchmark::State& state)
{
    dsp::CIirFilter f = iirOrder8(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const std::vector<int> input = block(3);
    std::vector<int> x(kBlock);
    for (auto _ : state) {
        x = input;
        f.FilterSamples(x.data(), kBlock);
        benchmark::ClobberMemory();
    }
    state.SetLabel(std::string(state.range(0) == 0 ? "lowpass" : "bandpass") +
                   (state.range(1) == 1 ? " bilinear" : " impulse invariance"));
}
// Type 0 or 2 is crossed with method 0 or 1 for four runs; the label names type 0 lowpass and
// method 1 bilinear.
BENCHMARK(BM_IirFilterSamples)->ArgsProduct({{0, 2}, {0, 1}})->Unit(benchmark::kMicrosecond);

} // namespace
