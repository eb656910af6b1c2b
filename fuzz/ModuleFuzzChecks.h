#pragma once

#include "instrument/usbmodule/engine/CRangeControl.h"
#include "instrument/usbmodule/engine/ModuleProtocol.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// What every state of the module's link must satisfy, checked by the fuzz targets of the module's
// replies and of the range control against the protocol's tables written out here again.
namespace modulefuzz {

inline void check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

constexpr int32_t kRates[16] = {50000000, 25000000, 12500000, 10000000, 6250000, 5000000, 2500000, 1000000,
                                625000,   500000,   250000,   125000,   62500,   50000,   25000,   10000};
constexpr double kFactors[9] = {100, 50, 20, 10, 5, 2, 1, 0.5, 0.2};

// A reading byte in input units: (trunc(b × 1000 / 128) − 1000) × factor, truncated toward zero.
inline int32_t sampleOf(uint8_t byte, int range)
{
    const double reading = std::floor(byte * 1000.0 / 128.0) - 1000.0;
    return int32_t(std::trunc(reading * kFactors[range]));
}

inline void checkSettings(const usbmodule::CRangeControl::Settings& s)
{
    check(s.rateIndex >= 0 && s.rateIndex < 16, "rate index 0…15");
    check(s.rangeIndex >= 0 && s.rangeIndex < 9, "range index 0…8");
    check(s.sampleRate == kRates[s.rateIndex], "the rate of the rate index");
}

// The extremes of the first 250 samples: the lowest is the least of them and 0; the highest lies
// between the lowest and the greatest of them and 0 (the follower may lower it).
inline void checkExtremes(const usbmodule::CRangeControl::Extremes& e, const int32_t* x, int n)
{
    int32_t lowest = 0, highest = 0;
    for (int i = 0; i < std::min(n, 250); ++i) {
        lowest = std::min(lowest, x[i]);
        highest = std::max(highest, x[i]);
    }
    check(e.lowest == lowest, "lowest of the first 250 samples");
    check(e.highest >= e.lowest && e.highest <= highest, "highest within the samples");
}

inline void checkFrequency(const std::optional<double>& f, int32_t sampleRate)
{
    if (f)
        check(std::isfinite(*f) && *f >= 0.0 && *f <= sampleRate / 2.0 * (1 + 1e-9),
              "frequency up to half the rate");
}

} // namespace modulefuzz
