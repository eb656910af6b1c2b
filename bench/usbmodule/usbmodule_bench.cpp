// The host's work per module block: conversion, range control (with the tone of 4096 samples) and
// the exchange around them. The link, at 38400 baud, must be what limits the block rate.

#include "instrument/usbmodule/engine/CModuleExchange.h"
#include "instrument/usbmodule/engine/CRangeControl.h"
#include "instrument/usbmodule/engine/CSimulatedModule.h"
#include "instrument/usbmodule/engine/ModuleProtocol.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace usbmodule;

std::vector<uint8_t> sineBlock(int bytes)
{
    CSimulatedModule::Config config;
    config.signal.frequency = 100000.0;
    config.signal.amplitude = 40000.0;
    config.blockBytes = bytes;
    CSimulatedModule module(config);
    return module.answer(kCommandBlock);
}

// A whole 5000-byte data block through the exchange: conversion, extremes, spectrum, rate and
// range steps and the next command.
void BM_DataBlock5000(benchmark::State& state)
{
    const auto block = sineBlock(kMaxReplyBytes);
    CModuleExchange exchange;
    exchange.start();
    for (auto _ : state) {
        const auto reply = exchange.onReply(block.data(), block.size());
        benchmark::DoNotOptimize(reply.sampleCount);
        benchmark::DoNotOptimize(exchange.commandByte());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(block.size()));
}
BENCHMARK(BM_DataBlock5000)->Unit(benchmark::kMicrosecond);

void BM_ConvertSamples5000(benchmark::State& state)
{
    const auto block = sineBlock(kMaxReplyBytes);
    std::vector<int32_t> samples(block.size());
    for (auto _ : state) {
        for (size_t i = 0; i < block.size(); ++i)
            samples[i] = ConvertSample(block[i], 7);
        benchmark::DoNotOptimize(samples.data());
    }
}
BENCHMARK(BM_ConvertSamples5000)->Unit(benchmark::kMicrosecond);

void BM_Frequency4096(benchmark::State& state)
{
    const auto block = sineBlock(kSpectrumSize);
    std::vector<int32_t> samples(block.size());
    for (size_t i = 0; i < block.size(); ++i)
        samples[i] = ConvertSample(block[i], 0);
    CRangeControl control;
    for (auto _ : state)
        benchmark::DoNotOptimize(control.frequency(samples.data(), int(samples.size()), kRates[0]));
}
BENCHMARK(BM_Frequency4096)->Unit(benchmark::kMicrosecond);

} // namespace
