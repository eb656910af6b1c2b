/*
 * Drives CChannelPipeline through a recording screen sink and checks what reaches the screen: the
 * drawn series, the left, right and center texts, trigger offsets, readouts, power factor and the
 * combinations of both channels. Each test switches channels on with a display length and may set
 * a trigger mode, a level or a combination. It then hands raw blocks to processBlock, KA1 before
 * CH2. No scale is set, so the texts use one where 32767 sample units read 1000, truncated toward
 * zero: amplitude 10000 reads 305.
 */
#include "instrument/scope/engine/CChannelPipeline.h"
#include "instrument/scope/engine/CTrigger.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

using scope::CChannelPipeline;
using scope::CTrigger;

namespace {

// Records what the pipeline hands to the screen.
class RecordingScreen : public scope::CScreenSink
{
public:
    // Copies each series under its name, so a later draw of the same name replaces the earlier
    // one, and counts every draw.
    void setSeriesData(const std::string& name, const int32_t* values, int count) override
    {
        series[name].assign(values, values + count);
        ++draws;
    }
    void showChannel2(bool show) override { channel2Shown = show; }
    void setInfoTextLeft(const std::string& text) override { left = text; }
    void setInfoTextRight(const std::string& text) override { right = text; }
    void setInfoTextCenter(const std::string& text) override { center = text; }

    std::map<std::string, std::vector<int32_t>> series;
    int draws = 0;
    // Starts true so a test can see the pipeline hide CH2; the texts start as "unset" so a text
    // never written differs from one cleared to empty.
    bool channel2Shown = true;
    std::string left = "unset", right = "unset", center = "unset";
};

// Rounds amplitude · sin(2π·i/period + phase); a positive phase moves the wave earlier, so its
// upward zero crossing lands period − phase·period/2π samples in, e.g. 1024 − 163 = 861 for phase
// 1.0.
std::vector<int32_t> sine(int n, double amplitude, double period, double phase)
{
    std::vector<int32_t> x(n);
    for (int i = 0; i < n; ++i)
        x[i] = int32_t(std::lround(amplitude * std::sin(2 * M_PI * i / period + phase)));
    return x;
}

class PipelineTest : public testing::Test
{
protected:
    static constexpr int kN = 8192; // one 32768-byte block of 16-bit stereo

    // KA1's block goes in before CH2's, so KA1's trigger offset is known when CH2 is drawn; an
    // empty vector skips that channel. processBlock gets a writable pointer into these copies.
    void feed(std::vector<int32_t> ka1, std::vector<int32_t> ch2)
    {
        if (!ka1.empty())
            pipeline.processBlock(CChannelPipeline::Left, ka1.data(), int(ka1.size()));
        if (!ch2.empty())
            pipeline.processBlock(CChannelPipeline::Right, ch2.data(), int(ch2.size()));
    }

    RecordingScreen screen;
    // Declared after screen, which it points at, so the sink is built first and outlives the
    // pipeline.
    CChannelPipeline pipeline{&screen};
};

TEST_F(PipelineTest, Ch2IsDrawnWithKa1Offset)
{
    pipeline.switchOn(CChannelPipeline::Left, kN);
    pipeline.switchOn(CChannelPipeline::Right, kN);
    // 50 Hz at 48 kHz: KA1 crosses zero upward near 960 − 100 samples, CH2 a quarter period later.
    const auto ka1 = sine(kN, 10000, 960.0, 2 * M_PI * 100 / 960);
    const auto ch2 = sine(kN, 10000, 960.0, 2 * M_PI * 100 / 960 - M_PI / 2);
    // The offset KA1 finds and the one CH2 would find alone must differ, or the test could not
    // tell which one CH2 was drawn with.
    const int ka1Offset = CTrigger::FindOffset(ka1.data(), kN, CTrigger::Rising, 0);
    const int ch2Own = CTrigger::FindOffset(ch2.data(), kN, CTrigger::Rising, 0);
    ASSERT_NE(ka1Offset, ch2Own);
    feed(ka1, ch2);
    EXPECT_EQ(pipeline.sharedOffset(), ka1Offset);
    EXPECT_EQ(pipeline.lastOffset(CChannelPipeline::Right), ka1Offset);
    ASSERT_EQ(screen.series["CH2"].size(), size_t(kN));
    // CH2's trace starts at KA1's offset, so its last real sample lands at kN − ka1Offset − 1 and
    // the tail after it is filled with zeros.
    EXPECT_EQ(screen.series["CH2"][0], ch2[ka1Offset]);
    EXPECT_EQ(screen.series["CH2"][kN - ka1Offset - 1], ch2[kN - 1]);
    EXPECT_EQ(screen.series["CH2"][kN - 1], 0);
}

TEST_F(PipelineTest, Ch2AloneUsesItsOwnTrigger)
{
    pipeline.switchOn(CChannelPipeline::Right, kN);
    // KA1 is off, so there is no shared offset and CH2 triggers on its own falling edge.
    pipeline.setTriggerMode(CChannelPipeline::Right, CTrigger::Falling);
    const auto ch2 = sine(kN, 10000, 960.0, 0.3);
    feed({}, ch2);
    EXPECT_EQ(pipeline.lastOffset(CChannelPipeline::Right),
              CTrigger::FindOffset(ch2.data(), kN, CTrigger::Falling, 0));
    // 10000·1000/32767 = 305.2 truncates to 305, and RMS 7071 reads 215.x; only the start is
    // compared because the block does not hold whole periods.
    EXPECT_EQ(screen.right.rfind("CH2: 最大值 305  最小值 -305 有效值 215.", 0), 0u) << screen.right;
    EXPECT_EQ(screen.center, "unset"); // no power factor with one channel
}

TEST_F(PipelineTest, TriggerLevelMovesTheTrace)
{
    pipeline.switchOn(CChannelPipeline::Left, kN);
    // With level 5000 the offset is the last sample below the level whose successor reaches it,
    // and the trace starts there.
    pipeline.setTriggerLevel(CChannelPipeline::Left, 5000);
    const auto ka1 = sine(kN, 10000, 960.0, 0.0);
    feed(ka1, {});
    const int offset = pipeline.lastOffset(CChannelPipeline::Left);
    EXPECT_LT(ka1[offset], 5000);
    EXPECT_GE(ka1[offset + 1], 5000);
    EXPECT_EQ(screen.series["KA1"][0], ka1[offset]);
}

// Identical signals on both channels read 1.000 however far the trigger shifts them, and a
// quarter period apart read 0.000: the sum runs over the unshifted blocks.
TEST_F(PipelineTest, PowerFactorOverUnshiftedBlocks)
{
    pipeline.switchOn(CChannelPipeline::Left, kN);
    pipeline.switchOn(CChannelPipeline::Right, kN);
    struct Case {
        const char* name;
        double ch2Phase;
        const char* center;
    };
    const Case cases[] = {{"in phase", 0.0, " 功率系数 1.000"},
                          {"quarter period", -M_PI / 2, " 功率系数 0.000"}};
    for (const Case& c : cases) {
        // Eight whole periods in the block; the rising edge lies about 860 samples in.
        const auto ka1 = sine(kN, 8000, 1024.0, 1.0);
        const auto ch2 = sine(kN, 8000, 1024.0, 1.0 + c.ch2Phase);
        feed(ka1, ch2);
        // Makes sure the trigger shifts the traces by a large amount, so the case really tests a
        // shift the power factor must ignore.
        ASSERT_GT(pipeline.sharedOffset(), 500) << c.name;
        ASSERT_TRUE(pipeline.powerFactor().has_value()) << c.name;
        // The streamed raw factor shows what was computed when the three-decimal text differs.
        EXPECT_EQ(screen.center, c.center) << c.name << " " << *pipeline.powerFactor();
    }
}

TEST_F(PipelineTest, NoCrossingShowsLastTwoSamplesThenZeros)
{
    pipeline.switchOn(CChannelPipeline::Left, 16);
    std::vector<int32_t> x(16);
    for (int i = 0; i < 16; ++i)
        x[i] = 100 + i;
    // Samples 100 to 115 never rise through level 0, so the offset falls back to 16 − 2 = 14: the
    // trace shows 114 and 115 and then zeros.
    feed(x, {});
    const auto& shown = screen.series["KA1"];
    EXPECT_EQ(shown[0], 114);
    EXPECT_EQ(shown[1], 115);
    for (int i = 2; i < 16; ++i)
        EXPECT_EQ(shown[i], 0);
    // The readouts cover all 16 samples. Maximum 115 reads 3.5, truncated to 3. The minimum stays
    // 0 because extremes start at zero. RMS √11577.5 = 107.6 reads 3.28.
    EXPECT_EQ(screen.left, "KA1: 最大值 3  最小值 0 有效值 3.28");
}

// The generator's product output (L × R ÷ 32767) of two in-phase 305 mV sines never goes below 0,
// so a rising edge through 0 is never found and the trace is drawn from the block's last two
// samples; the readouts still describe the whole block: a peak of 305² ÷ 1000 = 93 mV and an RMS of
// 93 · √(3/8) = 57.0 mV. A time-domain combination that never crosses the level reads its whole
// span too.
TEST_F(PipelineTest, ReadoutsOverTheWholeBlockWhateverTheTriggerFinds)
{
    pipeline.switchOn(CChannelPipeline::Left, kN);
    const auto a = sine(kN, 10000, 48.0, 0.0);
    std::vector<int32_t> product(kN);
    for (int i = 0; i < kN; ++i)
        product[i] = int32_t(int64_t(a[i]) * a[i] / 32767);
    feed(product, {});
    // No crossing in the whole block gives offset kN − 2, as in the 16-sample case.
    ASSERT_EQ(pipeline.lastOffset(CChannelPipeline::Left), kN - 2);
    EXPECT_EQ(screen.left.rfind("KA1: 最大值 93  最小值 0 有效值 57.0", 0), 0u) << screen.left;
    // Converts the raw RMS to display units to compare it with the exact value within 0.05.
    const double rms = pipeline.readout(CChannelPipeline::Left).rms * 1000 / 32767;
    EXPECT_NEAR(rms, 10000.0 * 10000 / 32767 * 1000 / 32767 * std::sqrt(3.0 / 8), 0.05);

    // KA1 + CH2 of two offsets that never reach the level: the extremes of all of it.
    pipeline.switchOn(CChannelPipeline::Right, kN);
    pipeline.setTimeOp(CChannelPipeline::Sum);
    // The sum peaks at 11000, so level 30000 is never reached.
    pipeline.setTriggerLevel(CChannelPipeline::Left, 30000);
    std::vector<int32_t> ka1(kN, 1000), ch2(kN, 2000);
    ka1[100] = 9000; // far from the end of the block
    feed(ka1, ch2);
    // Every sample is 1000 + 2000 except sample 100, where 9000 + 2000 = 11000. This reads 335.7,
    // truncated to 335. A combination's text has no RMS part.
    EXPECT_EQ(pipeline.combined().extremes.maximum, 11000);
    EXPECT_EQ(screen.left, "KA1+CH2: 最大值 335  最小值 0");
}

TEST_F(PipelineTest, TextsOfAStoppedChannelAreCleared)
{
    pipeline.switchOn(CChannelPipeline::Left, kN);
    pipeline.switchOn(CChannelPipeline::Right, kN);
    const auto x = sine(kN, 10000, 960.0, 0.3);
    feed(x, x);
    ASSERT_NE(screen.center, "unset");
    // Stopping CH2 resets its text to the initial one, empties the center text and drops CH2's
    // readout and the power factor, while KA1's text stays.
    pipeline.switchOff(CChannelPipeline::Right);
    EXPECT_EQ(screen.right, "CH2: 最大值 0  最小值 0");
    EXPECT_EQ(screen.center, "");
    EXPECT_EQ(screen.left.rfind("KA1: 最大值 305", 0), 0u);
    EXPECT_FALSE(pipeline.readout(CChannelPipeline::Right).valid);
    EXPECT_FALSE(pipeline.powerFactor());
    pipeline.switchOff(CChannelPipeline::Left);
    EXPECT_EQ(screen.left, "KA1: 最大值 0  最小值 0");

    // A combination's text goes when either channel stops.
    pipeline.switchOn(CChannelPipeline::Left, kN);
    pipeline.switchOn(CChannelPipeline::Right, kN);
    pipeline.setTimeOp(CChannelPipeline::Difference);
    feed(x, x);
    ASSERT_EQ(screen.left.rfind("KA1-CH2:", 0), 0u);
    // Stopping CH2 while the difference is shown puts KA1's initial text back on the left and
    // invalidates the combination.
    pipeline.switchOff(CChannelPipeline::Right);
    EXPECT_EQ(screen.left, "KA1: 最大值 0  最小值 0");
    EXPECT_FALSE(pipeline.combined().valid);
}

struct CombineCase {
    const char* name;
    // Handed to setTimeOp as a plain int and compared with combined().timeOp.
    int op;
    const char* text;
    int32_t first; // first combined sample for KA1 = 1000 + i, CH2 = 10 (no trigger)
};

class CombineTest : public PipelineTest, public testing::WithParamInterface<CombineCase>
{
};

TEST_P(CombineTest, BothChannelsCombineIntoKa1)
{
    const CombineCase& c = GetParam();
    pipeline.switchOn(CChannelPipeline::Left, 64);
    pipeline.switchOn(CChannelPipeline::Right, 64);
    pipeline.setTimeOp(c.op);
    // With no trigger the combined trace starts at sample 0, so the first value is the combination
    // of 1000 and 10.
    pipeline.setTriggerMode(CChannelPipeline::Left, CTrigger::None);
    std::vector<int32_t> ka1(64), ch2(64, 10);
    for (int i = 0; i < 64; ++i)
        ka1[i] = 1000 + i;
    feed(ka1, ch2);
    // The combination takes KA1's trace and text: CH2 is hidden, never drawn and its right text is
    // empty.
    EXPECT_EQ(screen.left, c.text);
    EXPECT_EQ(screen.right, "");
    EXPECT_FALSE(screen.channel2Shown);
    ASSERT_EQ(screen.series.count("CH2"), 0u);
    ASSERT_EQ(screen.series["KA1"].size(), 64u);
    EXPECT_EQ(screen.series["KA1"][0], c.first);
    EXPECT_EQ(pipeline.combined().timeOp, c.op);
}

// Sum: first 1010, peak 1063 + 10 = 1073 reads 32. Difference: first 990, peak 1053 reads 32.
// Product is not divided by 32767: first 1000·10 = 10000, peak 10630 reads 324, and its name lists
// CH2 first.
INSTANTIATE_TEST_SUITE_P(Ops, CombineTest,
                         testing::Values(CombineCase{"Sum", 1, "KA1+CH2: 最大值 32  最小值 0", 1010},
                                         CombineCase{"Difference", 2, "KA1-CH2: 最大值 32  最小值 0", 990},
                                         CombineCase{"Product", 4, "CH2*KA1: 最大值 324  最小值 0", 10000}),
                         [](const testing::TestParamInfo<CombineCase>& info) {
                             // Each case's name becomes the test name's suffix.
                             return std::string(info.param.name);
                         });

TEST_F(PipelineTest, CombinedExtremesStartAtZeroAndScale)
{
    pipeline.switchOn(CChannelPipeline::Left, 4);
    pipeline.switchOn(CChannelPipeline::Right, 4);
    pipeline.setTimeOp(CChannelPipeline::Difference);
    // −32768 − 32767 = −65535 is the minimum, beyond the 16-bit range. Every other difference is
    // negative, so the maximum stays at zero. −65535 reads −2000.03, truncated to −2000.
    feed({-32768, -100, -200, -300}, {32767, 0, 0, 0});
    EXPECT_EQ(pipeline.combined().extremes.maximum, 0);
    EXPECT_EQ(pipeline.combined().extremes.minimum, -65535);
    EXPECT_EQ(screen.left, "KA1-CH2: 最大值 0  最小值 -2000");
}

TEST_F(PipelineTest, CombinationWithOneChannelDrawsNothing)
{
    // The combination is chosen before any channel is on; with only KA1 on, CH2's block is
    // dropped, and KA1 has no partner, so nothing is drawn.
    pipeline.setTimeOp(CChannelPipeline::Sum);
    std::vector<int32_t> block(64, 7);
    pipeline.switchOn(CChannelPipeline::Left, 64);
    feed(block, block);
    EXPECT_EQ(screen.draws, 0);

    // CH2 alone: KA1's buffer is gone and must not be written.
    pipeline.switchOff(CChannelPipeline::Left);
    pipeline.switchOn(CChannelPipeline::Right, 64);
    feed(block, block);
    EXPECT_EQ(screen.draws, 0);
    EXPECT_TRUE(pipeline.display(CChannelPipeline::Left).empty());
    EXPECT_FALSE(pipeline.combined().valid);
}

TEST_F(PipelineTest, BlocksOfChannelsSwitchedOffAreIgnored)
{
    std::vector<int32_t> block(64, 7);
    // Neither channel is on yet, so both blocks are dropped.
    feed(block, block);
    EXPECT_EQ(screen.draws, 0);
    pipeline.switchOn(CChannelPipeline::Left, 64);
    // With screenVisible false the block is processed but not drawn.
    pipeline.processBlock(CChannelPipeline::Left, block.data(), 64, /*screenVisible=*/false);
    EXPECT_EQ(screen.draws, 0);
}

TEST_F(PipelineTest, LongerBlockIsCutToTheDisplay)
{
    // Display length 32 and no trigger: only the first 32 of the 100 samples are drawn.
    pipeline.switchOn(CChannelPipeline::Left, 32);
    pipeline.setTriggerMode(CChannelPipeline::Left, CTrigger::None);
    std::vector<int32_t> block(100, 3);
    feed(block, {});
    EXPECT_EQ(screen.series["KA1"].size(), 32u);
}

TEST_F(PipelineTest, ReturningToNoOpShowsCh2Again)
{
    pipeline.switchOn(CChannelPipeline::Left, 16);
    pipeline.switchOn(CChannelPipeline::Right, 16);
    std::vector<int32_t> block(16, 1);
    // Product hides CH2; going back to NoOp must show it again and draw its whole block.
    pipeline.setTimeOp(CChannelPipeline::Product);
    feed(block, block);
    EXPECT_FALSE(screen.channel2Shown);
    pipeline.setTimeOp(CChannelPipeline::NoOp);
    feed(block, block);
    EXPECT_TRUE(screen.channel2Shown);
    EXPECT_EQ(screen.series["CH2"].size(), 16u);
}

TEST_F(PipelineTest, InitialTexts)
{
    // Before any block, each side reads zero for both extremes.
    EXPECT_EQ(pipeline.initialText(CChannelPipeline::Left), "KA1: 最大值 0  最小值 0");
    EXPECT_EQ(pipeline.initialText(CChannelPipeline::Right), "CH2: 最大值 0  最小值 0");
}

} // namespace
