// Filters that make samples far larger than the source delivers (taps near 1e13, an unstable
// section): the filtered samples are held to the source's sample range and the readouts of the
// channels stay finite and right.
#include "dsp/filters/CFirFilter.h"
#include "dsp/filters/CIirFilter.h"
#include "instrument/scope/engine/CChannelFilters.h"
#include "instrument/scope/engine/CChannelPipeline.h"
#include "instrument/scope/engine/CReadouts.h"
#include "instrument/scope/engine/CTrigger.h"
#include "instrument/scope/engine/SourceFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using scope::CChannelPipeline;
using scope::CReadouts;
using scope::SourceFormat;

namespace {

constexpr int32_t kInt32Min = std::numeric_limits<int32_t>::min();
constexpr int32_t kInt32Max = std::numeric_limits<int32_t>::max();

std::vector<int32_t> sine(int n, double amplitude, double period, double phase = 0.0)
{
    std::vector<int32_t> x(size_t(n), 0);
    for (int i = 0; i < n; ++i)
        x[size_t(i)] = int32_t(std::lround(amplitude * std::sin(2 * M_PI * i / period + phase)));
    return x;
}

// Five taps of 1e13, as in a file whose taps were written in the wrong unit.
dsp::CFirFilter hugeFir()
{
    dsp::CFirFilter f;
    f.SetType(0);
    f.SetSampleRate(48000);
    f.SetCoefficients(std::vector<double>(5, 1e13));
    return f;
}

// One section with a pole at z = 3: its output grows threefold a sample until it is infinite.
dsp::CIirFilter unstableIir()
{
    dsp::CIirFilter f;
    f.SetType(0);
    f.SetSampleRate(48000);
    f.SetMethod(1);
    f.SetOrder(1);
    f.SetGain(1.0);
    f.SetSections({0.0, 0.0, 1.0}, {0.0, -3.0, 1.0});
    return f;
}

// What the huge FIR gives, from rest: the sign of the direct sum of the last five inputs, at the
// range's end.
std::vector<int32_t> saturatedFir(const std::vector<int32_t>& x, scope::SampleRange range)
{
    std::vector<int32_t> y(x.size(), 0);
    for (size_t i = 0; i < x.size(); ++i) {
        int64_t sum = 0;
        for (size_t j = 0; j < 5 && j <= i; ++j)
            sum += x[i - j];
        y[i] = sum > 0 ? range.maximum : sum < 0 ? range.minimum : 0;
    }
    return y;
}

struct SourceCase {
    const char* name;
    SourceFormat format;
    int32_t minimum, maximum; // the range, written out
    double amplitude;         // of the test tone, in sample units
};

class SaturationTest : public testing::TestWithParam<SourceCase>
{
protected:
    void SetUp() override
    {
        const SourceCase& c = GetParam();
        pipeline.setScale(c.format.scale);
        pipeline.setSampleRange(c.format.range);
        pipeline.setFilters(&filters);
        for (auto ch : {CChannelPipeline::Left, CChannelPipeline::Right}) {
            pipeline.setTriggerMode(ch, scope::CTrigger::None);
            pipeline.switchOn(ch, kN);
        }
    }
    void TearDown() override { pipeline.setFilters(nullptr); }

    static constexpr int kN = 4096;
    scope::CChannelFilters filters;
    CChannelPipeline pipeline;
};

TEST_P(SaturationTest, SourcesSayTheirRange)
{
    const SourceCase& c = GetParam();
    EXPECT_EQ(c.format.range.minimum, c.minimum);
    EXPECT_EQ(c.format.range.maximum, c.maximum);
}

TEST_P(SaturationTest, HugeTapsSaturateToTheRangeAndReadoutsStayRight)
{
    const SourceCase& c = GetParam();
    filters.setFilter(0, hugeFir());
    filters.setFilter(1, hugeFir());
    const std::vector<int32_t> ka1 = sine(kN, c.amplitude, 96.0);
    const std::vector<int32_t> ch2 = sine(kN, c.amplitude, 96.0, M_PI);
    std::vector<int32_t> a = ka1, b = ch2;
    pipeline.processBlock(CChannelPipeline::Left, a.data(), kN);
    pipeline.processBlock(CChannelPipeline::Right, b.data(), kN);

    const std::vector<int32_t> ea = saturatedFir(ka1, c.format.range);
    const std::vector<int32_t> eb = saturatedFir(ch2, c.format.range);
    EXPECT_EQ(a, ea);
    EXPECT_EQ(b, eb);
    const auto& readout = pipeline.readout(CChannelPipeline::Left);
    EXPECT_EQ(readout.extremes.maximum, c.maximum);
    EXPECT_EQ(readout.extremes.minimum, c.minimum);
    // Nearly every sample sits at an end of the range.
    double squares = 0, products = 0;
    for (int i = 0; i < kN; ++i) {
        squares += double(ea[size_t(i)]) * ea[size_t(i)];
        products += double(ea[size_t(i)]) * eb[size_t(i)];
    }
    const double rms = std::sqrt(squares / kN);
    EXPECT_DOUBLE_EQ(readout.rms, rms);
    EXPECT_GT(readout.rms, 0.98 * c.maximum);
    ASSERT_TRUE(pipeline.powerFactor().has_value());
    const double rmsB = pipeline.readout(CChannelPipeline::Right).rms;
    EXPECT_DOUBLE_EQ(*pipeline.powerFactor(), products / kN / (rms * rmsB));
    EXPECT_LT(*pipeline.powerFactor(), -0.99);
}

TEST_P(SaturationTest, AnUnstableSectionStaysInRangeBlockAfterBlock)
{
    const SourceCase& c = GetParam();
    filters.setFilter(0, unstableIir());
    for (int block = 0; block < 3; ++block) {
        std::vector<int32_t> x = sine(kN, c.amplitude, 50.0);
        pipeline.processBlock(CChannelPipeline::Left, x.data(), kN);
        for (int32_t v : x)
            ASSERT_TRUE(v >= c.minimum && v <= c.maximum) << v;
        const double rms = pipeline.readout(CChannelPipeline::Left).rms;
        EXPECT_TRUE(std::isfinite(rms));
        EXPECT_LE(rms, double(-c.minimum));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sources, SaturationTest,
    testing::Values(SourceCase{"SoundCard", SourceFormat::soundCard(48000), -32768, 32767, 20000.0},
                    SourceCase{"Generator", SourceFormat::demonstration(44100, 48000, 4), -32768, 32767,
                               10000.0},
                    SourceCase{"UsbModule", SourceFormat::usbModule(50000000), -100000, 100000, 60000.0}),
    [](const testing::TestParamInfo<SourceCase>& info) { return std::string(info.param.name); });

// With the channels combined, KA1's filter runs on the combined signal: its output is held to the
// combination's range, which the sum of two 16-bit channels exceeds by one bit.
TEST(CombinedSaturation, KA1sFilterHeldToTheCombinationsRange)
{
    struct Case {
        int op;
        int32_t minimum, maximum;
    };
    const Case cases[] = {{CChannelPipeline::Sum, -65536, 65534},
                          {CChannelPipeline::Difference, -65535, 65535},
                          {CChannelPipeline::Product, -32768 * 32767, 32768 * 32768}};
    for (const Case& c : cases) {
        scope::CChannelFilters filters;
        filters.setFilter(0, hugeFir());
        CChannelPipeline pipeline;
        pipeline.setFilters(&filters);
        pipeline.setTimeOp(c.op);
        pipeline.switchOn(CChannelPipeline::Left, 64);
        pipeline.switchOn(CChannelPipeline::Right, 64);
        std::vector<int32_t> ka1 = sine(64, 20000, 16.0), ch2 = sine(64, 3000, 16.0, 2.0);
        pipeline.processBlock(CChannelPipeline::Left, ka1.data(), 64);
        pipeline.processBlock(CChannelPipeline::Right, ch2.data(), 64);
        EXPECT_EQ(pipeline.combined().extremes.maximum, c.maximum) << c.op;
        EXPECT_EQ(pipeline.combined().extremes.minimum, c.minimum) << c.op;
        pipeline.setFilters(nullptr);
    }
}

// The readouts' sums of any 32-bit samples: finite and equal to the exact values.
TEST(ReadoutSums, FullThirtyTwoBitSamples)
{
    const std::vector<int32_t> low(8192, kInt32Min), high(8192, kInt32Max);
    EXPECT_EQ(CReadouts::Rms(low.data(), 8192), 2147483648.0);
    EXPECT_EQ(CReadouts::Rms(high.data(), 8192), 2147483647.0);
    std::vector<int32_t> alternating(8192);
    for (size_t i = 0; i < alternating.size(); ++i)
        alternating[i] = i % 2 ? kInt32Max : kInt32Min;
    const double a = 2147483647.0, b = 2147483648.0;
    EXPECT_DOUBLE_EQ(CReadouts::Rms(alternating.data(), 8192), std::sqrt((a * a + b * b) / 2));
    const auto pf = CReadouts::PowerFactor(low.data(), high.data(), 8192, b, a);
    ASSERT_TRUE(pf.has_value());
    EXPECT_DOUBLE_EQ(*pf, -1.0);
}

} // namespace
