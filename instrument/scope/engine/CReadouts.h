#pragma once

#include "instrument/scope/engine/ValueScale.h"

#include <cstdint>
#include <optional>
#include <string>

namespace scope {

struct ReadoutExtremes {
    int32_t maximum = 0; // never below 0: the search starts at 0
    int32_t minimum = 0; // never above 0
};

// Which extremes the info texts carry (the pane's "最大值" and "最小值" switches).
struct ReadoutTextOptions {
    bool showMaximum = true;
    bool showMinimum = true;
    // Values in volts ("%.3fV") instead of millivolts (a channel behind a ×10 or ×100 probe).
    bool volts = false;
};

// Time-domain measurements of one block and the texts the oscilloscope screen shows for them.
// Samples are in sample units; texts are UTF-8 and show values × the block's value scale.
class CReadouts
{
public:
    using Extremes = ReadoutExtremes;
    using TextOptions = ReadoutTextOptions;

    // Extremes of d[0..n-1] with both starting at 0 (a block of positive samples has a minimum of 0).
    static Extremes FindExtremes(const int32_t* d, int n);

    // √(Σ x² ÷ n), exact for the blocks of every source and finite for any samples; 0 for n ≤ 0.
    static double Rms(const int32_t* x, int n);

    // Σ a[i]·b[i] ÷ n ÷ (rmsA·rmsB), summed as Rms sums; a and b must be the same
    // instants (the unshifted blocks of both channels). Nothing when n ≤ 0 or an RMS is 0.
    static std::optional<double> PowerFactor(const int32_t* a, const int32_t* b, int n, double rmsA,
                                             double rmsB);

    // "KA1: 最大值 %d  最小值 %d" with the extremes × scale truncated toward zero; the switches leave
    // out either part. name is "KA1" or "CH2" (or the combination's name). In volts:
    // "KA1: 最大值 %.3fV  最小值 %.3fV" with the extremes × scale ÷ 1000.
    static std::string ExtremesText(const std::string& name, Extremes e, const ValueScale& scale,
                                    TextOptions options = {});
    // ExtremesText followed by " 有效值 %0.2f" with rms × scale (in volts " 有效值 %0.3fV").
    static std::string ChannelText(const std::string& name, Extremes e, double rms, const ValueScale& scale,
                                   TextOptions options = {});
    // " 功率系数 %0.3f"; an undefined factor (a silent channel) reads 0.000.
    static std::string PowerFactorText(std::optional<double> pf);

    // Name of a time-domain combination: 1 "KA1+CH2", 2 "KA1-CH2", 4 "CH2*KA1", otherwise empty.
    static std::string CombinationName(int timeOp);
};

} // namespace scope
