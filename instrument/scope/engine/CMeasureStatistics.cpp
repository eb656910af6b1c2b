/*
 * Folds each update's measurements into a running minimum, maximum and mean per measurement.
 * valueOf's switch picks each field.
 */
#include "instrument/scope/engine/CMeasureStatistics.h"

#include <algorithm>

namespace scope {

std::optional<double> CMeasureStatistics::valueOf(const WaveMeasures& m, Measure which)
{
    switch (which) {
    case Vpp:
        return m.vpp;
    case Maximum:
        return m.maximum;
    case Minimum:
        return m.minimum;
    case Mean:
        return m.mean;
    case Rms:
        return m.rms;
    case AcRms:
        return m.acRms;
    case Frequency:
        return m.frequencyHz;
    case Period:
        return m.periodS;
    case Duty:
        return m.dutyPct;
    case Rise:
        return m.riseS;
    case Fall:
        return m.fallS;
    case Thd:
        return m.thdPct;
    case Thdn:
        return m.thdnPct;
    case Snr:
        return m.snrDb;
    case Sinad:
        return m.sinadDb;
    case Enob:
        return m.enobBits;
    case MeasureCount:
        break;
    }
    return std::nullopt;
}

void CMeasureStatistics::add(const WaveMeasures& m)
{
    // The current value is replaced on every update, even when it is empty. Only a present value
    // feeds the extremes, the sum and the count.
    for (int i = 0; i < MeasureCount; ++i) {
        Statistic& s = m_statistics[i];
        s.current = valueOf(m, Measure(i));
        if (!s.current)
            continue;
        const double v = *s.current;
        s.minimum = s.minimum ? std::min(*s.minimum, v) : v;
        s.maximum = s.maximum ? std::max(*s.maximum, v) : v;
        m_sums[i] += v;
        ++s.count;
        // For values 2 and 4 plus one empty update, the sum is 6, the count is 2 and the mean is
        // 3.
        s.mean = m_sums[i] / double(s.count);
    }
}

void CMeasureStatistics::reset()
{
    m_statistics = {};
    // The sums are kept outside Statistic, so both arrays must be cleared together.
    m_sums = {};
}

} // namespace scope
