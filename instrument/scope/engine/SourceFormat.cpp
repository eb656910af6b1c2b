/*
 * Builds the format of each channel source. The sound card's comes from its block size in bytes
 * and its frame size. The demonstration generator's is the sound card's with its own sample width
 * and a longer correlation. The USB module's uses fixed block and analysis sizes and a symmetric
 * sample range.
 */
#include "instrument/scope/engine/SourceFormat.h"

#include "instrument/usbmodule/engine/ModuleProtocol.h"

namespace scope {

namespace {

int framesOf(int blockBytes, int blockAlign)
{
    return blockAlign > 0 && blockBytes > 0 ? blockBytes / blockAlign : 0;
}

int64_t blockSpanNs(int frames, int rate)
{
    return rate > 0 ? int64_t(frames) * 1000000000LL / rate : 0;
}

} // namespace

SourceFormat SourceFormat::soundCard(int rate, int blockBytes, int blockAlign, int fullScaleMilliVolts)
{
    SourceFormat f;
    f.sampleRate = rate;
    f.blockLength = framesOf(blockBytes, blockAlign);
    f.scale = ValueScale::soundCard(fullScaleMilliVolts);
    f.timeBaseNs = blockSpanNs(f.blockLength, rate);
    return f;
}

SourceFormat SourceFormat::demonstration(int rate, int blockBytes, int blockAlign, int bitsPerSample,
                                         int fullScaleMilliVolts)
{
    SourceFormat f = soundCard(rate, blockBytes, blockAlign, fullScaleMilliVolts);
    f.bitsPerSample = bitsPerSample;
    f.correlationOrder = 15;
    return f;
}

SourceFormat SourceFormat::usbModule(int rate)
{
    constexpr int kBlock = 4096;
    SourceFormat f;
    f.sampleRate = rate;
    f.blockLength = kBlock;
    f.scale = ValueScale::unity();
    f.fullScaleApplies = false;
    f.range = SampleRange::symmetric(usbmodule::kSampleLimit);
    // The sample period is truncated before it is multiplied: at 48000 Hz, 10^9 / 48000 gives
    // 20833, and × 4096 gives 85331968 ns, slightly under the 85333333 ns that dividing the whole
    // block would give.
    f.timeBaseNs = rate > 0 ? int64_t(1000000000 / rate) * kBlock : 0;
    f.offersCh2 = false;
    f.recordable = false;
    f.bitsPerSample = 8;
    f.fftSize = kBlock;
    f.fftOrder = 12;
    f.correlationOrder = 13;
    f.correlationStep = 2;
    return f;
}

} // namespace scope
