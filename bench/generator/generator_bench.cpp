// One refill of the largest buffer the generator uses (96000 bytes: 24000 frames, 0.25 s at 96000 Hz)
// with both channels playing; the goal is a tiny fraction of the buffer's playing time.
#include "instrument/generator/engine/CWaveSynthesizer.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void Refill(benchmark::State& state)
{
    generator::CWaveSynthesizer s;
    s.sampleRate = 96000;
    s.phaseDegrees = 45;
    const int waveform = int(state.range(0));
    for (auto& c : s.channel) {
        c.waveform = waveform;
        c.amplitude = 20000;
        c.frequency = 1234;
        c.playing = true;
    }
    // Both output modes on: the combination runs on every frame.
    s.channel[0].outputMode = generator::kSum;
    s.channel[1].outputMode = generator::kProduct;
    std::vector<char> buffer(96000);
    for (auto _ : state) {
        s.fill(buffer.data(), int64_t(buffer.size()));
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(buffer.size()));
}
BENCHMARK(Refill)->ArgName("waveform")->DenseRange(1, 6)->Unit(benchmark::kMicrosecond);

} // namespace
