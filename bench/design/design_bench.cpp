// Design and response costs at the sizes the designer uses: the slowest designs, the six
// frequency and time responses a redraw asks for, and the roots of long FIR filters.
#include "dsp/filters/CAlgFilter.h"
#include "dsp/filters/CFirFilter.h"
#include "dsp/filters/CIirFilter.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

dsp::CIirFilter ellipticBandstop(int order)
{
    dsp::CIirFilter f;
    f.SetType(3);
    f.SetSampleRate(48000);
    f.SetF1(9000);
    f.SetF2(15000);
    f.SetF3(8500);
    f.SetF4(15500);
    f.SetPassAttenuation(1);
    f.SetStopAttenuation(100);
    f.SetPrototype(dsp::CIirFilter::Elliptic);
    f.SetMethod(dsp::CIirFilter::Bilinear);
    f.SetOrder(order);
    return f;
}

dsp::CIirFilter bessel(int order, int method)
{
    dsp::CIirFilter f;
    f.SetType(0);
    f.SetSampleRate(48000);
    f.SetF1(6000);
    f.SetF3(18000);
    f.SetPassAttenuation(3);
    f.SetStopAttenuation(15);
    f.SetPrototype(dsp::CIirFilter::Bessel);
    f.SetMethod(method);
    f.SetOrder(order);
    return f;
}

dsp::CFirFilter kaiserLowpass(int length)
{
    dsp::CFirFilter f;
    f.SetType(0);
    f.SetSampleRate(48000);
    f.SetF1(6000);
    f.SetF3(6300);
    f.SetWindow(5);
    f.SetKaiserBeta(7.0);
    f.SetLength(length);
    f.Design();
    return f;
}

// The six curves of one redraw: magnitude and dB at 2048 points, phase and group delay at 4096,
// step and impulse responses of 2048 samples.
void allResponses(const dsp::CBasicFilter& f)
{
    std::vector<double> out;
    f.GetMagnitude(out, 2048, 11);
    benchmark::DoNotOptimize(out.data());
    f.GetMagnitudeDb(out, 2048, 11);
    f.GetPhase(out, 4096, 12);
    f.GetGroupDelay(out, 4096, 12);
    int length = 2048;
    f.GetStepResponse(out, length);
    length = 2048;
    f.GetImpulseResponse(out, length);
    benchmark::ClobberMemory();
}

void BM_DesignEllipticBandstop20(benchmark::State& state)
{
    dsp::CIirFilter f = ellipticBandstop(20);
    for (auto _ : state)
        benchmark::DoNotOptimize(f.Design());
}
BENCHMARK(BM_DesignEllipticBandstop20)->Unit(benchmark::kMicrosecond);

void BM_DesignBessel25(benchmark::State& state)
{
    dsp::CIirFilter f = bessel(25, static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(f.Design());
}
BENCHMARK(BM_DesignBessel25)
    ->Arg(dsp::CIirFilter::Bilinear)
    ->Arg(dsp::CIirFilter::ImpulseInvariance)
    ->Unit(benchmark::kMicrosecond);

void BM_DesignFirKaiser(benchmark::State& state)
{
    dsp::CFirFilter f = kaiserLowpass(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(f.Design());
}
BENCHMARK(BM_DesignFirKaiser)->Arg(63)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_ResponsesFir(benchmark::State& state)
{
    const dsp::CFirFilter f = kaiserLowpass(static_cast<int>(state.range(0)));
    for (auto _ : state)
        allResponses(f);
}
BENCHMARK(BM_ResponsesFir)->Arg(63)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_ResponsesEllipticBandstop20(benchmark::State& state)
{
    dsp::CIirFilter f = ellipticBandstop(20);
    f.Design();
    for (auto _ : state)
        allResponses(f);
}
BENCHMARK(BM_ResponsesEllipticBandstop20)->Unit(benchmark::kMillisecond);

void BM_ResponsesBessel25Impulse(benchmark::State& state)
{
    dsp::CIirFilter f = bessel(25, dsp::CIirFilter::ImpulseInvariance);
    f.Design();
    for (auto _ : state)
        allResponses(f);
}
BENCHMARK(BM_ResponsesBessel25Impulse)->Unit(benchmark::kMillisecond);

void BM_ResponsesAnalogElliptic(benchmark::State& state)
{
    dsp::CAlgFilter f;
    f.SetType(3);
    f.SetF1(9000);
    f.SetF2(15000);
    f.SetF3(8500);
    f.SetF4(15500);
    f.SetPassAttenuation(1);
    f.SetStopAttenuation(100);
    f.SetPrototype(dsp::CIirFilter::Elliptic);
    f.SetOrder(20);
    f.Design();
    for (auto _ : state)
        allResponses(f);
}
BENCHMARK(BM_ResponsesAnalogElliptic)->Unit(benchmark::kMillisecond);

void BM_RootsIirPoleZero(benchmark::State& state)
{
    dsp::CIirFilter f = ellipticBandstop(20);
    f.Design();
    std::vector<double> re, im;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.GetPoles(re, im));
        benchmark::DoNotOptimize(f.GetZeros(re, im));
    }
}
BENCHMARK(BM_RootsIirPoleZero)->Unit(benchmark::kMicrosecond);

// O(N³): keep off the user-interface thread.
void BM_FirZeros(benchmark::State& state)
{
    const dsp::CFirFilter f = kaiserLowpass(static_cast<int>(state.range(0)));
    std::vector<double> re, im;
    for (auto _ : state)
        benchmark::DoNotOptimize(f.GetZeros(re, im));
}
BENCHMARK(BM_FirZeros)->Arg(63)->Arg(255)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirZeros)->Arg(2000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
