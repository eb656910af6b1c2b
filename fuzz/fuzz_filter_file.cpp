// Fuzzes the filter-file reader: any bytes must give a clean refusal or a filter that writes back
// to exactly the same bytes; nothing may crash, hang or allocate beyond the largest valid file.
#include "dsp/filters/CBasicFilter.h"
#include "dsp/filters/CFirFilter.h"
#include "dsp/filters/CIirFilter.h"
#include "dsp/filters/FilterFileFormat.h"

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

template <typename Filter> void exercise(Filter& filter)
{
    std::vector<int> samples = {32767, -32768, 0, 12345, -1, 2147483647, -2147483647 - 1, 7};
    filter.FilterSamples(samples.data(), static_cast<int>(samples.size()));
    filter.FilterSamples(samples.data(), static_cast<int>(samples.size()));
    (void)filter.Describe();
    (void)filter.GetRootCount();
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
