#include "instrument/usbmodule/engine/CModuleExchange.h"
#include "instrument/usbmodule/engine/CSimulatedModule.h"
#include "instrument/usbmodule/engine/ModuleProtocol.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

using namespace usbmodule;

namespace {

using Sim = CSimulatedModule;

TEST(SimulatedModule, QuantisesAtTheRangeAndClips)
{
    struct Case {
        double value;
        int range;
        uint8_t byte;
    } cases[] = {
        {0.0, 6, 0x80},     {1000.0, 6, 0xFF}, {-1000.0, 6, 0x00}, {5000.0, 6, 0xFF},
        {-5000.0, 6, 0x00}, {500.0, 6, 192},   {50000.0, 0, 192},  {100.0, 8, 192},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Sim::quantise(c.value, c.range), c.byte) << c.value << " at range " << c.range;
    // What the host reads back lies within one step of the value.
    for (double v : {-700.0, -3.0, 0.0, 11.0, 640.0})
        EXPECT_NEAR(ConvertSample(Sim::quantise(v, 6), 6), v, 1000.0 / 128.0);
}

TEST(SimulatedModule, AnswersTheProtocol)
{
    Sim::Config config;
    Sim sim(config);
    EXPECT_EQ(sim.answer(0x85), std::vector<uint8_t>{kReplyAck});
    EXPECT_EQ(sim.rateIndex(), 5);
    EXPECT_EQ(sim.answer(0x27), std::vector<uint8_t>{kReplyAck});
    EXPECT_EQ(sim.rangeIndex(), 7);
    EXPECT_EQ(sim.answer(0x29), std::vector<uint8_t>{kReplyBusy}) << "no range 9";
    EXPECT_EQ(sim.answer(0x13), std::vector<uint8_t>{kReplyBusy});
    EXPECT_EQ(sim.answer(kCommandBlock).size(), 4096u);
}

TEST(SimulatedModule, Misbehaves)
{
    struct Case {
        Sim::Behaviour behaviour;
        size_t minBytes;
        size_t maxBytes;
    } cases[] = {
        {Sim::Behaviour::Silent, 0, 0},     {Sim::Behaviour::Busy, 1, 1},
        {Sim::Behaviour::Short, 600, 600},  {Sim::Behaviour::Oversized, 12000, 12000},
        {Sim::Behaviour::Garbage, 1, 7500},
    };
    for (const auto& c : cases) {
        Sim::Config config;
        config.behaviour = c.behaviour;
        Sim sim(config);
        for (int i = 0; i < 20; ++i) {
            const size_t n = sim.answer(i % 2 ? kCommandBlock : 0x80).size();
            if (c.behaviour == Sim::Behaviour::Short || c.behaviour == Sim::Behaviour::Oversized) {
                if (i % 2 == 0)
                    continue; // switches are acknowledged as usual
            }
            EXPECT_GE(n, c.minBytes);
            EXPECT_LE(n, c.maxBytes);
        }
    }
}

// The host and the module back to back: the exchange settles on a rate and a range and stays. The
// right range is the most sensitive one that does not clip: 30000 reads 600 at factor 50 (1500 at
// 20), 1500 reads 750 at factor 2 (1500 at 1).
struct SettleCase {
    const char* name;
    double frequency;
    double amplitude;
    int rateIndex;
    int rangeIndex;
};

class AutoRanging : public testing::TestWithParam<SettleCase>
{
};

TEST_P(AutoRanging, SettlesOnRateAndRange)
{
    const SettleCase& c = GetParam();
    Sim::Config config;
    config.signal.frequency = c.frequency;
    config.signal.amplitude = c.amplitude;
    Sim sim(config);
    CModuleExchange host;
    host.start();
    std::set<std::pair<int, int>> lastSettings;
    for (int reply = 0; reply < 200; ++reply) {
        const auto bytes = sim.answer(host.commandByte());
        ASSERT_FALSE(bytes.empty());
        const auto r = host.onReply(bytes.data(), bytes.size());
        if (r.kind == CModuleExchange::ReplyKind::Data && reply >= 150)
            lastSettings.insert({host.blockRateIndex(), host.blockRangeIndex()});
    }
    ASSERT_EQ(lastSettings.size(), 1u) << "still moving";
    EXPECT_EQ(host.blockRateIndex(), c.rateIndex);
    EXPECT_EQ(host.blockRangeIndex(), c.rangeIndex);
    EXPECT_EQ(sim.rateIndex(), c.rateIndex);
    EXPECT_EQ(sim.rangeIndex(), c.rangeIndex);
    // the measured frequency lies within one bin of the signal
    ASSERT_TRUE(host.measuredFrequency());
    EXPECT_NEAR(*host.measuredFrequency(), c.frequency, double(kRates[c.rateIndex]) / kSpectrumSize);
    // the settled range shows the signal without clipping
    const auto& e = host.extremes();
    const double gain = kRangeGain[c.rangeIndex];
    EXPECT_LE(e.highest / gain, 992.0);
    EXPECT_GE(e.lowest / gain, -1000.0);
    EXPECT_NEAR((e.highest - e.lowest) / 2.0, c.amplitude, c.amplitude * 0.1 + 8.0 * gain);
}

INSTANTIATE_TEST_SUITE_P(Table, AutoRanging,
                         testing::Values(SettleCase{"Khz1Large", 1000, 30000, 14, 1},
                                         SettleCase{"Khz1Small", 1000, 1500, 14, 5},
                                         SettleCase{"Khz100Large", 100000, 30000, 6, 1},
                                         SettleCase{"Khz100Small", 100000, 1500, 6, 5},
                                         SettleCase{"Mhz2Large", 2000000, 30000, 0, 1},
                                         SettleCase{"Mhz2Small", 2000000, 1500, 0, 5}),
                         [](const testing::TestParamInfo<SettleCase>& info) {
                             return std::string(info.param.name);
                         });

// Signals of every size from the widest range: each ends on a range that shows it, filling at
// least a quarter of the range's 2000 readings (or on the most sensitive range when even that
// cannot), without clipping, and reads its frequency. A flat line ends on the most sensitive range
// and reads as flat: no swing, no frequency.
TEST(AutoRanging, FindsEverySignalItCanShow)
{
    for (const double amplitude : {0.0, 20.0, 50.0, 400.0, 1500.0, 30000.0}) {
        SCOPED_TRACE(testing::Message() << "amplitude " << amplitude);
        Sim::Config config;
        config.signal.frequency = 100000;
        config.signal.amplitude = amplitude;
        Sim sim(config);
        CModuleExchange host;
        host.start();
        for (int reply = 0; reply < 200; ++reply) {
            const auto bytes = sim.answer(host.commandByte());
            ASSERT_FALSE(bytes.empty());
            host.onReply(bytes.data(), bytes.size());
        }
        const int range = host.blockRangeIndex();
        const double gain = kRangeGain[range];
        const auto& e = host.extremes();
        if (amplitude == 0.0) {
            EXPECT_EQ(range, kRangeCount - 1);
            EXPECT_EQ(e.swing(), 0);
            EXPECT_FALSE(host.measuredFrequency());
            continue;
        }
        // The swing in readings of the settled range: a quarter of the range at least.
        const double readings = 2.0 * amplitude / gain;
        EXPECT_TRUE(readings >= 500.0 || range == kRangeCount - 1) << "range " << range;
        EXPECT_LE(e.highest / gain, 992.0);
        EXPECT_GE(e.lowest / gain, -1000.0);
        EXPECT_NEAR((e.highest - e.lowest) / 2.0, amplitude, amplitude * 0.1 + 8.0 * gain);
        ASSERT_TRUE(host.measuredFrequency());
        EXPECT_NEAR(*host.measuredFrequency(), 100000.0, 10.0);
    }
}

} // namespace
