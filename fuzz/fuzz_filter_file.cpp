// Fuzzes the filter-file reader: any bytes must give a clean refusal or a filter that writes back
// to exactly the same bytes; nothing may crash, hang or allocate beyond the largest valid file.
// A filter that reads runs as the oscilloscope runs it: through the channel pipeline with the
// sound card's and the module's samples, whose filtered values must stay in the source's range
// and whose readouts must be finite.
#include "dsp/filters/CBasicFilter.h"
#include "dsp/filters/CFirFilter.h"
#include "dsp/filters/CIirFilter.h"
#include "dsp/filters/FilterFileFormat.h"
#include "instrument/scope/engine/CChannelFilters.h"
#include "instrument/scope/engine/CChannelPipeline.h"
#include "instrument/scope/engine/CTrigger.h"
#include "instrument/scope/engine/SourceFormat.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const std::string& scratchPath()
{
    static const std::string path = "/tmp/fuzz_filter_file_" + std::to_string(::getpid()) + ".fdd";
    return path;
}

void check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

// Two blocks of both channels of a source through the pipeline with the filter on each channel,
// then once more with the channels summed and filtered by KA1's filter.
void runThroughPipeline(const dsp::CBasicFilter& filter, const scope::SourceFormat& format)
{
    constexpr int kBlock = 256;
    scope::CChannelFilters filters;
    filters.setFilter(0, filter);
    filters.setFilter(1, filter);
    scope::CChannelPipeline pipeline;
    pipeline.setScale(format.scale);
    pipeline.setSampleRange(format.range);
    pipeline.setFilters(&filters);
    for (auto c : {scope::CChannelPipeline::Left, scope::CChannelPipeline::Right}) {
        pipeline.setTriggerMode(c, scope::CTrigger::None);
        pipeline.switchOn(c, kBlock);
    }
    const scope::SampleRange range = format.range;
    for (int block = 0; block < 3; ++block) {
        if (block == 2)
            pipeline.setTimeOp(scope::CChannelPipeline::Sum);
        std::vector<int32_t> x[2];
        for (int c = 0; c < 2; ++c) {
            x[c].resize(kBlock);
            // A full-scale square on KA1 and a sawtooth on CH2: the largest inputs a source gives.
            for (int i = 0; i < kBlock; ++i)
                x[c][size_t(i)] =
                    c == 0
                        ? ((i / 7) % 2 ? range.maximum : range.minimum)
                        : range.minimum + int32_t((int64_t(range.maximum) - range.minimum) * (i % 64) / 63);
        }
        pipeline.processBlock(scope::CChannelPipeline::Left, x[0].data(), kBlock);
        pipeline.processBlock(scope::CChannelPipeline::Right, x[1].data(), kBlock);
        if (block == 2) {
            const scope::SampleRange sum = range.combined(scope::CChannelPipeline::Sum);
            const auto& combined = pipeline.combined();
            check(combined.extremes.maximum <= sum.maximum && combined.extremes.minimum >= sum.minimum,
                  "combined samples within the combination's range");
            break;
        }
        for (int c = 0; c < 2; ++c) {
            for (int32_t v : x[c])
                check(v >= range.minimum && v <= range.maximum, "filtered samples within the source's range");
            const auto& readout = pipeline.readout(scope::CChannelPipeline::Channel(c));
            check(std::isfinite(readout.rms) &&
                      readout.rms <= std::max(-double(range.minimum), double(range.maximum)),
                  "RMS finite and within the range");
        }
        if (const auto pf = pipeline.powerFactor())
            check(std::isfinite(*pf) && std::fabs(*pf) <= 1.0 + 1e-9, "power factor finite, at most 1");
    }
    pipeline.setFilters(nullptr);
}

template <typename Filter> void exercise(Filter& filter)
{
    std::vector<int> samples = {32767, -32768, 0, 12345, -1, 2147483647, -2147483647 - 1, 7};
    filter.FilterSamples(samples.data(), static_cast<int>(samples.size()));
    filter.FilterSamples(samples.data(), static_cast<int>(samples.size()));
    (void)filter.Describe();
    (void)filter.GetRootCount();
    runThroughPipeline(filter, scope::SourceFormat::soundCard(48000));
    runThroughPipeline(filter, scope::SourceFormat::usbModule(50000000));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const dsp::FilterFileKind kind = dsp::FilterFileFormat::probe(bytes);

    dsp::CFirFilter fir;
    const bool isFir = dsp::FilterFileFormat::decodeFir(bytes, fir);
    dsp::CIirFilter iir;
    const bool isIir = dsp::FilterFileFormat::decodeIir(bytes, iir);
    check(!(isFir && isIir), "both kinds");
    check(isFir == (kind == dsp::FilterFileKind::Fir), "probe agrees with the FIR reader");
    check(isIir == (kind == dsp::FilterFileKind::Iir), "probe agrees with the IIR reader");
    if (isFir) {
        check(dsp::FilterFileFormat::encodeFir(fir) == bytes, "FIR round trip");
        exercise(fir);
    }
    if (isIir) {
        check(dsp::FilterFileFormat::encodeIir(iir) == bytes, "IIR round trip");
        exercise(iir);
    }

    // The same through the file interface: a refused file leaves the filter as it was.
    {
        std::ofstream out(scratchPath(), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    dsp::CFirFilter target;
    target.SetCoefficients({1.0, 2.0});
    const bool read = target.ReadFile(scratchPath());
    check(read == isFir, "ReadFile agrees with the reader");
    if (!read)
        check(target.GetLength() == 2 && target.coefficients().size() == 2, "filter unchanged");
    std::string error;
    const std::unique_ptr<dsp::CBasicFilter> loaded = dsp::CBasicFilter::LoadFile(scratchPath(), error);
    check(static_cast<bool>(loaded) == (isFir || isIir), "LoadFile agrees with the readers");
    return 0;
}
