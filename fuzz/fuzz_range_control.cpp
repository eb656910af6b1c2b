// Fuzzes the module's range control with any settings and any block of samples in input units
// (the span of the least sensitive range, −100000…99200). The input: the rate index, the range
// index, the pending flags, the block length (two bytes, at most 5000), then three bytes per sample
// repeated to the length. The settings stay valid, the rate moves only for a swing above 20 and is
// reported exactly when it moved, a swing of 5 or less makes the range one step more sensitive,
// and every change is marked pending.
#include "ModuleFuzzChecks.h"

#include "instrument/usbmodule/engine/CRangeControl.h"

#include <cstdint>
#include <vector>

using usbmodule::CRangeControl;
using namespace modulefuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 8)
        return 0;
    CRangeControl::Settings settings;
    settings.rateIndex = data[0] % 16;
    settings.sampleRate = kRates[settings.rateIndex];
    settings.rangeIndex = data[1] % 9;
    settings.ratePending = data[2] & 1;
    settings.rangePending = data[2] & 2;
    const int n = int((data[3] | data[4] << 8) % 5001);
    const std::uint8_t* values = data + 5;
    const size_t valueCount = (size - 5) / 3;
    if (valueCount == 0)
        return 0;
    std::vector<int32_t> x(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const std::uint8_t* v = values + 3 * (size_t(i) % valueCount);
        x[size_t(i)] = int32_t((v[0] | v[1] << 8 | v[2] << 16) % 199201) - 100000;
    }

    const CRangeControl::Settings before = settings;
    CRangeControl control;
    const CRangeControl::Result result = control.run(x.data(), n, settings);
    checkSettings(settings);
    checkExtremes(result.extremes, x.data(), n);
    checkFrequency(result.frequency, before.sampleRate);
    const int32_t swing = result.extremes.highest - result.extremes.lowest;
    check(result.rateApplied == (settings.rateIndex != before.rateIndex), "a new rate is reported");
    if (swing <= CRangeControl::kRateSwing)
        check(settings.rateIndex == before.rateIndex, "the rate stays for a small swing");
    if (swing <= CRangeControl::kRangeSwing)
        check(settings.rangeIndex == std::min(before.rangeIndex + 1, 8), "one step more sensitive");
    check(settings.rateIndex == before.rateIndex || settings.ratePending, "a new rate is pending");
    check(settings.rangeIndex == before.rangeIndex || settings.rangePending, "a new range is pending");
    return 0;
}
