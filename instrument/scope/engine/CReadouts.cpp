/*
 * Computes the extremes, RMS and power factor of sample blocks and formats them into the screen's
 * readout texts. ChannelText appends the RMS to ExtremesText. The caller passes the results of Rms
 * into PowerFactor.
 */
#include "instrument/scope/engine/CReadouts.h"

#include <cmath>
#include <cstdio>

namespace scope {

CReadouts::Extremes CReadouts::FindExtremes(const int32_t* d, int n)
{
    Extremes e;
    // Because the comparison starts at 0, an all-positive block gives a minimum of 0, and n ≤ 0
    // leaves both at 0.
    for (int i = 0; i < n; ++i) {
        if (d[i] > e.maximum)
            e.maximum = d[i];
        if (d[i] < e.minimum)
            e.minimum = d[i];
    }
    return e;
}

// The sums are taken in double precision: exact while they stay below 2^53 (every block of the
// sound card, the generator and the module: 8192 squares of 16-bit values stay below 2^43, 4096
// of the module's ±100000 below 2^46), and finite for any 32-bit samples, where 64-bit integers
// overflow after two squares of full 32-bit values.
double CReadouts::Rms(const int32_t* x, int n)
{
    if (n <= 0)
        return 0.0;
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum += double(x[i]) * double(x[i]);
    return std::sqrt(sum / n);
}

std::optional<double> CReadouts::PowerFactor(const int32_t* a, const int32_t* b, int n, double rmsA,
                                             double rmsB)
{
    if (n <= 0 || rmsA <= 0.0 || rmsB <= 0.0)
        return std::nullopt;
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum += double(a[i]) * double(b[i]);
    // This is the mean product divided by the product of the RMS values. Identical blocks give 1,
    // and negated ones give −1.
    return sum / n / (rmsA * rmsB);
}

std::string CReadouts::ExtremesText(const std::string& name, Extremes e, const ValueScale& scale,
                                    TextOptions options)
{
    char buffer[128];
    std::string text = name + ":";
    // The double space separates the minimum from a shown maximum. When the minimum stands alone,
    // it follows the colon after one space.
    const char* gap = options.showMaximum ? "  " : " ";
    if (options.volts) {
        if (options.showMaximum) {
            // The scaled sample is in millivolts, so dividing by 1000 gives volts. For example,
            // 1500 with a factor of 2 shows 3.000V.
            std::snprintf(buffer, sizeof buffer, " 最大值 %.3fV", e.maximum * scale.factor() / 1000.0);
            text += buffer;
        }
        if (options.showMinimum) {
            std::snprintf(buffer, sizeof buffer, "%s最小值 %.3fV", gap, e.minimum * scale.factor() / 1000.0);
            text += buffer;
        }
        return text;
    }
    if (options.showMaximum) {
        std::snprintf(buffer, sizeof buffer, " 最大值 %lld", (long long)scale.scaleTruncated(e.maximum));
        text += buffer;
    }
    if (options.showMinimum) {
        std::snprintf(buffer, sizeof buffer, "%s最小值 %lld", gap,
                      (long long)scale.scaleTruncated(e.minimum));
        text += buffer;
    }
    return text;
}

std::string CReadouts::ChannelText(const std::string& name, Extremes e, double rms, const ValueScale& scale,
                                   TextOptions options)
{
    char buffer[64];
    // The RMS is scaled like the extremes but keeps fractions: three decimals in volts, two
    // otherwise.
    if (options.volts)
        std::snprintf(buffer, sizeof buffer, " 有效值 %0.3fV", rms * scale.factor() / 1000.0);
    else
        std::snprintf(buffer, sizeof buffer, " 有效值 %0.2f", rms * scale.factor());
    return ExtremesText(name, e, scale, options) + buffer;
}

std::string CReadouts::PowerFactorText(std::optional<double> pf)
{
    char buffer[64];
    // An empty factor prints as 0.000 rather than dropping the readout.
    std::snprintf(buffer, sizeof buffer, " 功率系数 %0.3f", pf.value_or(0.0));
    return buffer;
}

std::string CReadouts::CombinationName(int timeOp)
{
    switch (timeOp) {
    case 1:
        return "KA1+CH2";
    case 2:
        return "KA1-CH2";
    case 4:
        return "CH2*KA1";
    default:
        return {};
    }
}

} // namespace scope
