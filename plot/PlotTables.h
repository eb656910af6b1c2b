#pragma once

#include <array>
#include <cstdint>

namespace plot {

// The 1-2-5 value steps of the range rules and the vertical zoom: 1, 2, 5, 10 ... 2000000000 (index 0..28).
inline constexpr std::array<std::int64_t, 29> kStepTable = {
    1,       2,        5,        10,       20,        50,        100,       200,        500,       1000,
    2000,    5000,     10000,    20000,    50000,     100000,    200000,    500000,     1000000,   2000000,
    5000000, 10000000, 20000000, 50000000, 100000000, 200000000, 500000000, 1000000000, 2000000000};

// Oscilloscope volts per division in mV (index 0..16: 1 mV to 200 V).
inline constexpr std::array<std::int32_t, 17> kVoltsPerDivTable = {
    1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000, 50000, 100000, 200000};

// Oscilloscope time per division in ns (index 0..35): 0-8 are 1..500 ns, 9-17 1..500 us, 18-26 1..500 ms,
// 27-35 1..500 s.
inline constexpr std::array<std::int64_t, 36> kTimePerDivTable = {
    1LL,           2LL,           5LL,           10LL,           20LL,           50LL,
    100LL,         200LL,         500LL,         1000LL,         2000LL,         5000LL,
    10000LL,       20000LL,       50000LL,       100000LL,       200000LL,       500000LL,
    1000000LL,     2000000LL,     5000000LL,     10000000LL,     20000000LL,     50000000LL,
    100000000LL,   200000000LL,   500000000LL,   1000000000LL,   2000000000LL,   5000000000LL,
    10000000000LL, 20000000000LL, 50000000000LL, 100000000000LL, 200000000000LL, 500000000000LL};

inline constexpr int kLastStepIndex = static_cast<int>(kStepTable.size()) - 1;
inline constexpr int kLastVoltsIndex = static_cast<int>(kVoltsPerDivTable.size()) - 1;
inline constexpr int kLastTimeIndex = static_cast<int>(kTimePerDivTable.size()) - 1;

} // namespace plot
