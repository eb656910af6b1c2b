#include "instrument/scope/engine/CMeasureStatistics.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using scope::CMeasureStatistics;
using scope::WaveMeasures;

namespace {

WaveMeasures withVppAndDuty(double vpp, std::optional<double> duty)
{
    WaveMeasures m;
    m.vpp = vpp;
    m.dutyPct = duty;
    return m;
}

} // namespace

// Current, minimum, maximum, mean and count over updates, against sums written out by hand; an
// update without a value shows it empty and leaves its statistics; a reset empties them.
TEST(MeasureStatistics, OverUpdates)
{
    CMeasureStatistics stats;
    for (const WaveMeasures& m :
         {withVppAndDuty(10, 25.0), withVppAndDuty(30, std::nullopt), withVppAndDuty(20, 35.0)})
        stats.add(m);

    const auto& vpp = stats.statistic(CMeasureStatistics::Vpp);
    EXPECT_EQ(vpp.current, 20.0);
    EXPECT_EQ(vpp.minimum, 10.0);
    EXPECT_EQ(vpp.maximum, 30.0);
    EXPECT_DOUBLE_EQ(*vpp.mean, (10.0 + 30.0 + 20.0) / 3);
    EXPECT_EQ(vpp.count, 3);

    const auto& duty = stats.statistic(CMeasureStatistics::Duty);
    EXPECT_EQ(duty.current, 35.0);
    EXPECT_EQ(duty.minimum, 25.0);
    EXPECT_EQ(duty.maximum, 35.0);
    EXPECT_DOUBLE_EQ(*duty.mean, 30.0);
    EXPECT_EQ(duty.count, 2);

    stats.add(withVppAndDuty(40, std::nullopt));
    EXPECT_FALSE(stats.statistic(CMeasureStatistics::Duty).current);
    EXPECT_EQ(stats.statistic(CMeasureStatistics::Duty).count, 2);

    // Never measured: all empty.
    const auto& thd = stats.statistic(CMeasureStatistics::Thd);
    EXPECT_FALSE(thd.current || thd.minimum || thd.maximum || thd.mean);
    EXPECT_EQ(thd.count, 0);

    stats.reset();
    for (int i = 0; i < CMeasureStatistics::MeasureCount; ++i) {
        const auto& s = stats.statistic(CMeasureStatistics::Measure(i));
        EXPECT_FALSE(s.current || s.minimum || s.maximum || s.mean);
        EXPECT_EQ(s.count, 0);
    }
    stats.add(withVppAndDuty(5, 50.0));
    EXPECT_EQ(stats.statistic(CMeasureStatistics::Vpp).mean, 5.0);
    EXPECT_EQ(stats.statistic(CMeasureStatistics::Vpp).count, 1);
}

// Each measurement reads its own field (a mix-up of two rows would show one value twice).
TEST(MeasureStatistics, EachRowReadsItsField)
{
    WaveMeasures m;
    std::optional<double>* all[] = {&m.vpp,         &m.maximum, &m.minimum, &m.mean,    &m.rms,   &m.acRms,
                                    &m.frequencyHz, &m.periodS, &m.dutyPct, &m.riseS,   &m.fallS, &m.thdPct,
                                    &m.thdnPct,     &m.snrDb,   &m.sinadDb, &m.enobBits};
    ASSERT_EQ(std::size(all), size_t(CMeasureStatistics::MeasureCount));
    for (size_t i = 0; i < std::size(all); ++i)
        *all[i] = double(i) + 0.5;
    for (int i = 0; i < CMeasureStatistics::MeasureCount; ++i)
        EXPECT_EQ(CMeasureStatistics::valueOf(m, CMeasureStatistics::Measure(i)), i + 0.5) << i;
}
