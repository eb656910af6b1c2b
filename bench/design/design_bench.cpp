// Design and response costs at the sizes the designer uses: the slowest designs (the check that
// the filter runs, and the search for the largest order that does when it does not), the longest
// FIR length searches, the six frequency and time responses a redraw asks for, and the roots of
// long FIR filters.
#include "designer/design/FirDesign.h"
#include "dsp/filters/CAlgFilter.h"
#include "dsp/filters/CFirFilter.h"
#include "dsp/filters/CIirFilter.h"

#include <benchmark/benchmark.h>

#include <iterator>
#include <string>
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

// The designs that take longest: filters that ring for a long time (the run check follows their
// impulse response until it has decayed) and refusals that search for the largest order that runs.
struct SlowDesign {
    const char* label;
    int type, prototype, method, f1, f2, f3, f4, rp, as;
    int order; // 0: the estimate
};
constexpr SlowDesign kSlowDesigns[] = {
    {"elliptic 4000/4001 Hz bilinear, estimate 14", 0, 3, 1, 4000, 0, 4001, 0, 1, 40, 0},
    {"elliptic 4000/4001 Hz impulse invariance, estimate 15", 0, 3, 0, 4000, 0, 4001, 0, 1, 40, 0},
    {"elliptic 100/101 Hz As 160, estimate 28 (rings for minutes)", 0, 3, 1, 100, 0, 101, 0, 1, 160, 0},
    {"Butterworth 4000/4100 Hz As 120, estimate 560: refused, largest 201", 0, 0, 1, 4000, 0, 4100, 0, 1, 120,
     0},
    {"Chebyshev I 4000/4100 Hz, typed 100: refused", 0, 1, 1, 4000, 0, 4100, 0, 1, 120, 100},
    {"Butterworth bandpass 4000/4100 Hz, typed 374: accepted", 2, 0, 1, 4000, 4100, 3900, 4200, 1, 120, 374},
    {"Butterworth bandpass 4000/4100 Hz, typed 1000: refused", 2, 0, 1, 4000, 4100, 3900, 4200, 1, 120, 1000},
};

dsp::CIirFilter slowDesign(const SlowDesign& d)
{
    dsp::CIirFilter f;
    f.SetType(d.type);
    f.SetSampleRate(48000);
    f.SetF1(d.f1);
    f.SetF2(d.f2);
    f.SetF3(d.f3);
    f.SetF4(d.f4);
    f.SetPassAttenuation(d.rp);
    f.SetStopAttenuation(d.as);
    f.SetPrototype(d.prototype);
    f.SetMethod(d.method);
    if (d.order > 0)
        f.SetOrder(d.order);
    else
        f.Estimate();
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

void BM_DesignSlowest(benchmark::State& state)
{
    const SlowDesign& d = kSlowDesigns[state.range(0)];
    dsp::CIirFilter f = slowDesign(d);
    for (auto _ : state)
        benchmark::DoNotOptimize(f.Design());
    state.SetLabel(d.label);
}
BENCHMARK(BM_DesignSlowest)->DenseRange(0, std::size(kSlowDesigns) - 1)->Unit(benchmark::kMillisecond);

// The slowest accepted design with everything the designer then computes: its six curves and the
// roots of the pole-zero view.
void BM_DesignSlowestWithResponses(benchmark::State& state)
{
    const SlowDesign& d = kSlowDesigns[state.range(0)];
    dsp::CIirFilter f = slowDesign(d);
    std::vector<double> re, im;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.Design());
        allResponses(f);
        benchmark::DoNotOptimize(f.GetPoles(re, im));
        benchmark::DoNotOptimize(f.GetZeros(re, im));
    }
    state.SetLabel(d.label);
}
BENCHMARK(BM_DesignSlowestWithResponses)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);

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

// The longest FIR length searches: each runs when the dialog's edits lose focus (the estimate) or
// a window is chosen, and tries every length between the textbook length and the answer, each a
// design and a spectrum of up to 2000 taps. Window -1 is the whole estimate.
struct FirSearch {
    const char* label;
    int band, f1, f2, f3, f4, attenuation, window;
};
constexpr FirSearch kFirSearches[] = {
    {"estimate bandpass 12000/15000 Hz, 25 Hz transitions, A 15: 1320 taps", 2, 12000, 15000, 11975, 15025,
     15, -1},
    {"Blackman lowpass 6000/6100 Hz, A 15: 832 taps, down from 2000", 0, 6000, 0, 6100, 0, 15, 4},
    {"Hann bandpass 12000/15000 Hz, 300 Hz transitions, A 74: 1978 taps", 2, 12000, 15000, 11700, 15300, 74,
     2},
    {"Hamming bandpass 12000/15000 Hz, 60 Hz transitions, A 15: 1073 taps", 2, 12000, 15000, 11940, 15060, 15,
     3},
    {"estimate lowpass 6000/6010 Hz, A 160: refused, no window within 2000", 0, 6000, 0, 6010, 0, 160, -1},
};

void BM_FirLengthSearch(benchmark::State& state)
{
    const FirSearch& c = kFirSearches[state.range(0)];
    design::FirParams p;
    p.band = c.band;
    p.fs = 48000;
    p.f1 = c.f1;
    p.f2 = c.f2;
    p.f3 = c.f3;
    p.f4 = c.f4;
    p.attenuation = c.attenuation;
    for (auto _ : state) {
        if (c.window < 0) {
            design::FirEstimate estimate;
            std::string error;
            benchmark::DoNotOptimize(design::estimateFir(p, estimate, error));
        } else {
            benchmark::DoNotOptimize(design::firLengthForWindow(p, c.window));
        }
    }
    state.SetLabel(c.label);
}
BENCHMARK(BM_FirLengthSearch)->DenseRange(0, std::size(kFirSearches) - 1)->Unit(benchmark::kMillisecond);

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
