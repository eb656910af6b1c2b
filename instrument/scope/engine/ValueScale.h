#pragma once

#include <cstdint>

namespace scope {

// The value scale of a block as an exact ratio: a sample value v stands for v × numerator ÷ denominator
// display units. Sound card and demonstration source: 1000 ÷ 32767 (so 32767 reads 1000 mV);
// USB module: 1 ÷ 1 (its samples are already in input units).
struct ValueScale {
    int64_t numerator = 1000;
    int64_t denominator = 32767;

    static ValueScale soundCard(int fullScaleMilliVolts = 1000) { return {fullScaleMilliVolts, 32767}; }
    static ValueScale unity() { return {1, 1}; }

    double factor() const { return double(numerator) / double(denominator); }
    // v × scale truncated toward zero, computed exactly (32767 gives 1000, −32768 gives −1000).
    int64_t scaleTruncated(int64_t v) const { return v * numerator / denominator; }
};

} // namespace scope
