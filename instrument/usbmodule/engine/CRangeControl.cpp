#include "instrument/usbmodule/engine/CRangeControl.h"

#include "instrument/usbmodule/engine/ModuleProtocol.h"

#include <algorithm>

namespace usbmodule {

CRangeControl::CRangeControl() = default;

CRangeControl::Result CRangeControl::run(const int32_t* x, int n, Settings& settings)
{
    Result result;
    result.extremes = findExtremes(x, n);
    result.frequency = frequency(x, n, settings.sampleRate);
    const int32_t swing = result.extremes.swing();
    if (swing > kRateSwing)
        result.rateApplied = stepRate(result.frequency, swing, settings);
    stepRange(result.extremes, settings);
    return result;
}

// Lowest and highest start at 0. A follower f takes each sample unless it lies below the highest
// so far and above the sample; when the follower ends within 2 of the lowest, the highest is the
// follower's value.
CRangeControl::Extremes CRangeControl::findExtremes(const int32_t* x, int n)
{
    Extremes e;
    int32_t follower = 0;
    const int count = std::min(std::max(n, 0), kExtremeSamples);
    for (int i = 0; i < count; ++i) {
        e.lowest = std::min(e.lowest, x[i]);
        e.highest = std::max(e.highest, x[i]);
        if (!(follower < e.highest && follower > x[i]))
            follower = x[i];
    }
    if (int64_t(follower) - e.lowest < 3)
        e.highest = follower;
    return e;
}

std::optional<double> CRangeControl::frequency(const int32_t* x, int n, int32_t sampleRate)
{
    const auto tone = m_toneFit.measure(x, std::min(std::max(n, 0), kSpectrumSize));
    if (!tone)
        return std::nullopt;
    return tone->cyclesPerSample * sampleRate;
}

void CRangeControl::applyRate(int index, Settings& settings)
{
    settings.rateIndex = index;
    settings.sampleRate = kRates[index];
    settings.ratePending = true;
}

bool CRangeControl::stepRate(std::optional<double> frequency, int32_t swing, Settings& settings)
{
    if (swing <= kRateSwing)
        return false;
    const double f = frequency.value_or(0.0);
    if (f > kDirectJumpHz) {
        if (settings.rateIndex == 0)
            return false;
        applyRate(0, settings);
        return true;
    }
    const int before = settings.rateIndex;
    // R is the rate the block was taken with; its half is an integer.
    const int32_t half = settings.sampleRate / 2;
    if (f <= 0.0 || f > half)
        applyRate((settings.rateIndex + 1) % kRateCount, settings);
    while (settings.rateIndex < kRateCount - 1 && kRates[settings.rateIndex + 1] > kSamplesPerPeriod * f &&
           f > 0.0 && f < half)
        applyRate(settings.rateIndex + 1, settings);
    while (settings.rateIndex > 0 && kRates[settings.rateIndex - 1] < kSamplesPerPeriod * f && f > 0.0 &&
           f < half)
        applyRate(settings.rateIndex - 1, settings);
    return settings.rateIndex != before;
}

// The predictions divide by the inverse factor of the range the loop started from in every pass
// (A[g0], then A[g1]), not by that of the range the loop has reached.
void CRangeControl::stepRange(const Extremes& extremes, Settings& settings)
{
    const double p = extremes.swing();
    const int g0 = std::clamp(settings.rangeIndex, 0, kRangeCount - 1);
    if (p <= kRangeSwing) {
        // Nothing to predict from: one step more sensitive, until the signal shows or the most
        // sensitive range is reached.
        if (g0 < kRangeCount - 1) {
            settings.rangeIndex = g0 + 1;
            settings.rangePending = true;
        }
        return;
    }
    const double* G = kRangeGain;
    const double* A = kRangeInverse;
    int g = g0;
    while (p / G[g] * A[g + 1] / A[g0] < kTargetReading) {
        if (g == kRangeCount - 1)
            break;
        ++g;
    }
    if (g != g0)
        settings.rangePending = true;
    const int g1 = g;
    while (g > 0 && p / G[g] * A[g - 1] / A[g1] > kTargetReading)
        --g;
    if (g != g1)
        settings.rangePending = true;
    if (extremes.highest / G[g] > kClipReading || extremes.lowest / G[g] < -kClipReading) {
        g = std::max(g - 1, 0);
        settings.rangePending = true;
    }
    settings.rangeIndex = g;
}

} // namespace usbmodule
