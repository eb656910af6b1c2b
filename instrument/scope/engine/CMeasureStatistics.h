#pragma once

#include "instrument/scope/engine/CWaveMeasurements.h"

#include <array>
#include <optional>

namespace scope {

// Statistics of one channel's automatic measurements over the updates of the screen: for each
// measurement its current value and the minimum, maximum and mean of the values measured since the
// last reset, with their count. An update in which a measurement is empty shows it empty as the
// current value and leaves its statistics as they were.
class CMeasureStatistics
{
public:
    enum Measure {
        Vpp,
        Maximum,
        Minimum,
        Mean,
        Rms,
        AcRms,
        Frequency,
        Period,
        Duty,
        Rise,
        Fall,
        Thd,
        Thdn,
        Snr,
        Sinad,
        Enob,
        MeasureCount
    };

    struct Statistic {
        std::optional<double> current;
        std::optional<double> minimum; // empty until a value was measured
        std::optional<double> maximum;
        std::optional<double> mean;
        long long count = 0; // values measured since the reset
    };

    // The value of one measurement in a set (the units of WaveMeasures).
    static std::optional<double> valueOf(const WaveMeasures& m, Measure which);

    void add(const WaveMeasures& m);
    void reset();
    const Statistic& statistic(Measure which) const { return m_statistics[which]; }

private:
    std::array<Statistic, MeasureCount> m_statistics{};
    std::array<double, MeasureCount> m_sums{};
};

} // namespace scope
