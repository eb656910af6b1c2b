// The stages of the channel pipeline around the screen: recorder, channel filters and analysis,
// seen through stand-ins that write one line per call into a shared log.
#include "instrument/scope/engine/CChannelPipeline.h"
#include "instrument/scope/engine/CTrigger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using scope::CChannelPipeline;
using scope::CTrigger;

namespace {

using Log = std::vector<std::string>;

// Logs the stage, channel, block length and first sample, with "-" for an empty block. The log
// then shows the stage order and whether a stage saw filtered samples.
std::string entry(const std::string& stage, int channel, const int32_t* x, int n)
{
    return stage + " " + std::to_string(channel) + " " + std::to_string(n) + " " +
           (n > 0 ? std::to_string(x[0]) : std::string("-"));
}

class LoggingScreen : public scope::CScreenSink
{
public:
    explicit LoggingScreen(Log& log) : m_log(log) {}
    void setSeriesData(const std::string& name, const int32_t* values, int count) override
    {
        // Any series name other than KA1 is logged as channel 1; only the left text is kept for
        // checks.
        m_log.push_back(entry("screen", name == "KA1" ? 0 : 1, values, count));
    }
    void showChannel2(bool) override {}
    void setInfoTextLeft(const std::string& text) override { left = text; }
    void setInfoTextRight(const std::string&) override {}
    void setInfoTextCenter(const std::string&) override {}
    std::string left;

private:
    Log& m_log;
};

class LoggingRecorder : public scope::CRecorderSink
{
public:
    explicit LoggingRecorder(Log& log) : m_log(log) {}
    void recordBlock(int channel, const int32_t* x, int n) override
    {
        m_log.push_back(entry("record", channel, x, n));
    }

private:
    Log& m_log;
};

// Adds 1 to KA1's samples and 2 to CH2's, so the log shows whether later stages saw the filtered
// block.
class AddingFilters : public scope::CChannelFilterStage
{
public:
    explicit AddingFilters(Log& log) : m_log(log) {}
    // A test clears one entry of on to turn that channel's filter off.
    bool isOn(int channel) const override { return on[channel]; }
    // Logs before adding, so the entry shows the samples as they arrived; then adds channel + 1 in
    // place.
    void filterBlock(int channel, int32_t* x, int n) override
    {
        m_log.push_back(entry("filter", channel, x, n));
        for (int i = 0; i < n; ++i)
            x[i] += channel + 1;
    }
    bool on[2] = {true, true};

private:
    Log& m_log;
};

class LoggingAnalysis : public scope::CAnalysisSink
{
public:
    explicit LoggingAnalysis(Log& log) : m_log(log) {}
    void analyseBlock(int channel, const int32_t* x, int n, const scope::ValueScale& s) override
    {
        m_log.push_back(entry("analyse", channel, x, n));
        // Keeps the last scale handed in so a test can check which one the pipeline passed.
        scale = s;
    }
    scope::ValueScale scale;

private:
    Log& m_log;
};

class StagesTest : public testing::Test
{
protected:
    static constexpr int kN = 8;

    // Trigger off on both channels, so every stage sees the block from sample 0.
    StagesTest()
    {
        pipeline.setRecorder(&recorder);
        pipeline.setFilters(&filters);
        pipeline.setAnalysis(&analysis);
        for (auto c : {CChannelPipeline::Left, CChannelPipeline::Right}) {
            pipeline.setTriggerMode(c, CTrigger::None);
            pipeline.switchOn(c, kN);
        }
    }

    // KA1 block of 100s, CH2 block of 10s.
    void feed(bool screenVisible = true, bool analysisVisible = true)
    {
        std::vector<int32_t> ka1(kN, 100), ch2(kN, 10);
        pipeline.processBlock(CChannelPipeline::Left, ka1.data(), kN, screenVisible, analysisVisible);
        pipeline.processBlock(CChannelPipeline::Right, ch2.data(), kN, screenVisible, analysisVisible);
    }

    Log log;
    LoggingScreen screen{log};
    LoggingRecorder recorder{log};
    AddingFilters filters{log};
    LoggingAnalysis analysis{log};
    CChannelPipeline pipeline{&screen};
};

TEST_F(StagesTest, EachChannelIsRecordedRawThenFilteredThenDrawnAndAnalysed)
{
    feed();
    // Each channel passes all its stages before the next block. Raw 100 is recorded, then filtered
    // to 101, which screen and analysis see. CH2 goes from 10 to 12.
    EXPECT_EQ(log, (Log{"record 0 8 100", "filter 0 8 100", "screen 0 8 101", "analyse 0 8 101", //
                        "record 1 8 10", "filter 1 8 10", "screen 1 8 12", "analyse 1 8 12"}));
}

// With the channels combined, the channels' own filters stay out; KA1's filter runs on the sum,
// and the readout shows the filtered sum that is drawn.
TEST_F(StagesTest, CombinationFiltersTheCombinedSignalWithKa1sFilter)
{
    pipeline.setTimeOp(CChannelPipeline::Sum);
    feed();
    // KA1 is recorded and analysed raw but not filtered or drawn on its own. When CH2 arrives, 100
    // + 10 = 110 goes through KA1's filter to 111 and is drawn as KA1. CH2's analysis still gets
    // raw 10.
    EXPECT_EQ(log, (Log{"record 0 8 100", "analyse 0 8 100", //
                        "record 1 8 10", "filter 0 8 110", "screen 0 8 111", "analyse 1 8 10"}));
    EXPECT_EQ(pipeline.combined().extremes.maximum, 111);
    // 111·1000/32767 = 3.39 reads 3.
    EXPECT_EQ(screen.left, "KA1+CH2: 最大值 3  最小值 0");
}

struct VisibilityCase {
    bool screen, analysis;
    Log expected; // of channel KA1 alone
};

TEST_F(StagesTest, HiddenPlotsSkipTheirStagesButNotRecordingOrFiltering)
{
    const VisibilityCase cases[] = {
        {false, false, {"record 0 8 100", "filter 0 8 100"}},
        {false, true, {"record 0 8 100", "filter 0 8 100", "analyse 0 8 101"}},
        {true, false, {"record 0 8 100", "filter 0 8 100", "screen 0 8 101"}},
    };
    // CH2 is off so the log holds KA1's entries alone.
    pipeline.switchOff(CChannelPipeline::Right);
    for (const VisibilityCase& c : cases) {
        log.clear();
        std::vector<int32_t> ka1(kN, 100);
        pipeline.processBlock(CChannelPipeline::Left, ka1.data(), kN, c.screen, c.analysis);
        EXPECT_EQ(log, c.expected) << "screen " << c.screen << " analysis " << c.analysis;
    }
}

TEST_F(StagesTest, RemovedStagesAreNotCalledAndAChannelSwitchedOffGetsNothing)
{
    pipeline.setRecorder(nullptr);
    pipeline.setFilters(nullptr);
    pipeline.setAnalysis(nullptr);
    pipeline.switchOff(CChannelPipeline::Right);
    feed();
    // Only the screen is left, and it gets KA1's raw 100; the switched-off CH2 logs nothing.
    EXPECT_EQ(log, (Log{"screen 0 8 100"}));
}

TEST_F(StagesTest, AFilterThatIsOffLeavesItsChannelAndTheCombinationAlone)
{
    filters.on[0] = false;
    feed();
    // KA1's filter is off, so KA1 goes through unfiltered while CH2 still gets +2.
    EXPECT_EQ(log, (Log{"record 0 8 100", "screen 0 8 100", "analyse 0 8 100", //
                        "record 1 8 10", "filter 1 8 10", "screen 1 8 12", "analyse 1 8 12"}));
    log.clear();
    pipeline.setTimeOp(CChannelPipeline::Difference);
    feed();
    // The difference 100 − 10 = 90 is drawn with no filter call, because the combination uses
    // KA1's filter, which is off.
    EXPECT_EQ(log, (Log{"record 0 8 100", "analyse 0 8 100", //
                        "record 1 8 10", "screen 0 8 90", "analyse 1 8 10"}));
}

TEST_F(StagesTest, AnalysisGetsTheBlocksValueScale)
{
    // The unity scale set on the pipeline must reach analysis as 1/1.
    pipeline.setScale(scope::ValueScale::unity());
    feed();
    EXPECT_EQ(analysis.scale.numerator, 1);
    EXPECT_EQ(analysis.scale.denominator, 1);
}

} // namespace
