/*
 * Turns a channel's calibration into the value scale of its samples, and solves the inverse: the
 * full scale at which a measured RMS reads a known voltage.
 */
#include "instrument/scope/engine/CChannelCalibration.h"

#include <cmath>
#include <numeric>

namespace scope {

ValueScale CChannelCalibration::apply(const ValueScale& source, bool fullScaleApplies) const
{
    ValueScale s = source;
    // Only sources whose samples are fractions of full scale take the calibrated full scale; the
    // probe factor applies either way.
    if (fullScaleApplies && fullScaleMilliVolts)
        s = {*fullScaleMilliVolts, kFullScaleSample};
    s.numerator *= probe;
    // Kept as small as the ratio allows: scaleTruncated multiplies a sample by the numerator.
    const int64_t divisor = std::gcd(s.numerator, s.denominator);
    if (divisor > 1) {
        s.numerator /= divisor;
        s.denominator /= divisor;
    }
    return s;
}

std::optional<int> CChannelCalibration::fullScaleFor(double rmsSamples, double trueRmsMilliVolts) const
{
    if (!(rmsSamples > 0.0) || !std::isfinite(rmsSamples) || !(trueRmsMilliVolts > 0.0) ||
        !std::isfinite(trueRmsMilliVolts) || probe <= 0)
        return std::nullopt;
    // rmsSamples × F × probe ÷ 32767 = true RMS.
    const double fullScale = trueRmsMilliVolts * kFullScaleSample / (rmsSamples * probe);
    const double rounded = std::round(fullScale);
    if (!(rounded >= kMinFullScale && rounded <= kMaxFullScale))
        return std::nullopt;
    return int(rounded);
}

} // namespace scope
