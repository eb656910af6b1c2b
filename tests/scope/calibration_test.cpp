// The channels' calibration: what a sample reads for several full scales and probes (against the
// definition v × F × P ÷ 32767 mV, worked out by hand), the full scale a known RMS asks for, and
// the pipeline's texts and combination with channels calibrated differently.
#include "instrument/scope/engine/CChannelCalibration.h"
#include "instrument/scope/engine/CChannelPipeline.h"
#include "instrument/scope/engine/SourceFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using scope::CChannelCalibration;
using scope::CChannelPipeline;
using scope::SourceFormat;
using scope::ValueScale;

namespace {

struct SampleCase {
    const char* name;
    ValueScale source;
    bool fullScaleApplies;
    std::optional<int> fullScale;
    int probe;
    int32_t sample;
    double milliVolts; // by hand
    int64_t truncated; // the screen's extremes: toward zero
};

class SampleToMilliVolts : public testing::TestWithParam<SampleCase>
{
};

TEST_P(SampleToMilliVolts, ReadsAsTheCalibrationSays)
{
    const SampleCase& c = GetParam();
    CChannelCalibration calibration;
    calibration.fullScaleMilliVolts = c.fullScale;
    calibration.probe = c.probe;
    EXPECT_NEAR(calibration.milliVolts(c.sample, c.source, c.fullScaleApplies), c.milliVolts,
                1e-9 * std::abs(c.milliVolts) + 1e-12);
    EXPECT_EQ(calibration.apply(c.source, c.fullScaleApplies).scaleTruncated(c.sample), c.truncated);
}

const ValueScale kSoundCard = SourceFormat::soundCard(48000).scale;
const ValueScale kUsb = SourceFormat::usbModule(100000).scale;
// The command line's generator speaking in its own calibration of 500 mV.
const ValueScale kGenerator500 = ValueScale::soundCard(500);

const SampleCase kSampleCases[] = {
    {"never calibrated reads 1000 mV", kSoundCard, true, std::nullopt, 1, 32767, 1000.0, 1000},
    {"negative full scale sample", kSoundCard, true, std::nullopt, 1, -32768, -32768000.0 / 32767, -1000},
    {"full scale 2000", kSoundCard, true, 2000, 1, 32767, 2000.0, 2000},
    {"full scale 2000 probe 10", kSoundCard, true, 2000, 10, 16384, 16384 * 20000.0 / 32767, 10000},
    {"probe 100 of the default", kSoundCard, true, std::nullopt, 100, -1000, -1000 * 100000.0 / 32767, -3051},
    {"full scale 1 mV", kSoundCard, true, 1, 1, 32767, 1.0, 1},
    {"largest full scale behind probe 100", kSoundCard, true, 1000000, 100, 32767, 1e8, 100000000},
    {"generator's own scale kept", kGenerator500, true, std::nullopt, 1, 32767, 500.0, 500},
    {"full scale replaces the generator's", kGenerator500, true, 750, 10, 32767, 7500.0, 7500},
    {"USB module: input units", kUsb, false, std::nullopt, 1, 12345, 12345.0, 12345},
    {"USB module: full scale ignored", kUsb, false, 2000, 1, 12345, 12345.0, 12345},
    {"USB module: probe 10", kUsb, false, std::nullopt, 10, -100000, -1000000.0, -1000000},
};

INSTANTIATE_TEST_SUITE_P(Calibration, SampleToMilliVolts, testing::ValuesIn(kSampleCases));

TEST(CalibrationTest, FullScaleForAKnownRms)
{
    // A sine of amplitude 10000 (RMS 10000 ÷ √2 samples) that truly has 500 mV RMS: full scale
    // 500 × 32767 × √2 ÷ 10000 = 2317.0 mV; behind a ×10 probe a tenth of it.
    const double rms = 10000 / std::sqrt(2.0);
    CChannelCalibration c;
    EXPECT_EQ(c.fullScaleFor(rms, 500.0), std::lround(500 * 32767 * std::sqrt(2.0) / 10000));
    c.probe = 10;
    EXPECT_EQ(c.fullScaleFor(rms, 500.0), std::lround(50 * 32767 * std::sqrt(2.0) / 10000));
    // Silence, nonsense and answers beyond the range give nothing.
    EXPECT_FALSE(c.fullScaleFor(0.0, 500.0));
    EXPECT_FALSE(c.fullScaleFor(rms, 0.0));
    EXPECT_FALSE(c.fullScaleFor(rms, -3.0));
    EXPECT_FALSE(c.fullScaleFor(std::nan(""), 500.0));
    EXPECT_FALSE(c.fullScaleFor(1.0, 1e12));
    c.probe = 100;
    EXPECT_FALSE(c.fullScaleFor(32767.0, 10.0)); // 0.1 mV rounds to 0
}

TEST(CalibrationTest, ProbesAndVolts)
{
    for (int p : {1, 10, 100})
        EXPECT_TRUE(CChannelCalibration::isProbe(p)) << p;
    for (int p : {0, -1, 2, 5, 1000})
        EXPECT_FALSE(CChannelCalibration::isProbe(p)) << p;
    CChannelCalibration c;
    EXPECT_FALSE(c.inVolts());
    c.fullScaleMilliVolts = 5000;
    EXPECT_FALSE(c.inVolts()); // ×1 stays in millivolts
    c.probe = 10;
    EXPECT_TRUE(c.inVolts());
}

class NullScreen : public scope::CScreenSink
{
public:
    void setSeriesData(const std::string&, const int32_t*, int) override {}
    void showChannel2(bool) override {}
    void setInfoTextLeft(const std::string& text) override { left = text; }
    void setInfoTextRight(const std::string& text) override { right = text; }
    void setInfoTextCenter(const std::string&) override {}
    std::string left, right;
};

// A full-scale square on KA1 behind a ×10 probe at 2000 mV reads ±20 V and an RMS of
// √((32767² + 32768²) ÷ 2) × 20000 ÷ 32767 mV; CH2 at the default stays in mV.
TEST(CalibrationTest, PipelineTextsPerChannel)
{
    NullScreen screen;
    CChannelPipeline pipeline(&screen);
    pipeline.setTriggerMode(CChannelPipeline::Left, 2);
    pipeline.setTriggerMode(CChannelPipeline::Right, 2);
    CChannelCalibration ka1;
    ka1.fullScaleMilliVolts = 2000;
    ka1.probe = 10;
    pipeline.setScale(CChannelPipeline::Left, ka1.apply(ValueScale::soundCard(), true), ka1.inVolts());
    pipeline.setScale(CChannelPipeline::Right, ValueScale::soundCard(), false);
    constexpr int n = 1024;
    std::vector<int32_t> square(n), ch2(n);
    for (int i = 0; i < n; ++i) {
        square[i] = (i / 16) % 2 ? 32767 : -32768;
        ch2[i] = (i / 16) % 2 ? 16384 : -16384;
    }
    pipeline.switchOn(CChannelPipeline::Left, n);
    pipeline.switchOn(CChannelPipeline::Right, n);
    EXPECT_EQ(pipeline.initialText(CChannelPipeline::Left), "KA1: 最大值 0.000V  最小值 0.000V");
    EXPECT_EQ(pipeline.initialText(CChannelPipeline::Right), "CH2: 最大值 0  最小值 0");
    pipeline.processBlock(CChannelPipeline::Left, square.data(), n);
    pipeline.processBlock(CChannelPipeline::Right, ch2.data(), n);
    const double rms = std::sqrt((32767.0 * 32767.0 + 32768.0 * 32768.0) / 2) * 20000.0 / 32767 / 1000;
    char expected[128];
    std::snprintf(expected, sizeof expected, "KA1: 最大值 20.000V  最小值 -20.001V 有效值 %0.3fV", rms);
    EXPECT_EQ(screen.left, expected);
    // 16384 × 1000 ÷ 32767 = 500.015 mV, truncated.
    EXPECT_EQ(screen.right, "CH2: 最大值 500  最小值 -500 有效值 500.02");
}

// Channels calibrated differently are combined in KA1's units: KA1 at 1000 mV and CH2 at 2000 mV
// (one CH2 sample is two of KA1's), so KA1 + CH2 of 1000 and 1000 samples is 3000 of KA1's.
TEST(CalibrationTest, CombinationInKa1Units)
{
    NullScreen screen;
    CChannelPipeline pipeline(&screen);
    pipeline.setScale(CChannelPipeline::Left, ValueScale::soundCard(1000), false);
    pipeline.setScale(CChannelPipeline::Right, ValueScale::soundCard(2000), false);
    pipeline.setTimeOp(CChannelPipeline::Sum);
    constexpr int n = 64;
    std::vector<int32_t> ka1(n, 1000), ch2(n, 1000);
    pipeline.switchOn(CChannelPipeline::Left, n);
    pipeline.switchOn(CChannelPipeline::Right, n);
    pipeline.processBlock(CChannelPipeline::Left, ka1.data(), n);
    pipeline.processBlock(CChannelPipeline::Right, ch2.data(), n);
    EXPECT_EQ(pipeline.combined().extremes.maximum, 3000);
    // 3000 × 1000 ÷ 32767 = 91.55 mV: the sum of 30.5 mV and 61.0 mV.
    EXPECT_EQ(screen.left, "KA1+CH2: 最大值 91  最小值 0");
}

} // namespace
