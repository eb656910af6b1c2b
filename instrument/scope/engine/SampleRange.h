#pragma once

#include <algorithm>
#include <cstdint>

namespace scope {

// The values a source's samples can take, in sample units: 16-bit values for the sound card and
// the generator, the module's input units for the USB module. A filter can make any value of its
// input larger (a design for another rate, taps far above 1); its output is held to this range, as
// a real converter saturates, so that whatever follows (readouts, trigger, analyses) sees values
// the source could have delivered.
struct SampleRange {
    int32_t minimum = -32768;
    int32_t maximum = 32767;

    static SampleRange sixteenBit() { return {-32768, 32767}; }
    // A symmetric range of ±limit.
    static SampleRange symmetric(int32_t limit) { return {-limit, limit}; }

    int32_t clamp(int32_t v) const { return std::clamp(v, minimum, maximum); }
    void clamp(int32_t* x, int n) const
    {
        for (int i = 0; i < n; ++i)
            x[i] = clamp(x[i]);
    }

    // The range of two channels combined by the oscilloscope's time-domain processing (1 KA1+CH2,
    // 2 KA1−CH2, 4 CH2×KA1; anything else: the range itself), held to 32 bits.
    SampleRange combined(int timeOp) const
    {
        const int64_t lo = minimum;
        const int64_t hi = maximum;
        int64_t a = lo;
        int64_t b = hi;
        switch (timeOp) {
        case 1:
            a = 2 * lo;
            b = 2 * hi;
            break;
        case 2:
            a = lo - hi;
            b = hi - lo;
            break;
        case 4:
            a = std::min({lo * lo, lo * hi, hi * hi});
            b = std::max({lo * lo, lo * hi, hi * hi});
            break;
        default:
            break;
        }
        constexpr int64_t kLow = INT32_MIN;
        constexpr int64_t kHigh = INT32_MAX;
        return {int32_t(std::clamp(a, kLow, kHigh)), int32_t(std::clamp(b, kLow, kHigh))};
    }
};

} // namespace scope
