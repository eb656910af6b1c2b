/*
 * Checks how CStatusText builds its text. Build turns a State and a total width into panes with
 * text, width, icon and animation. Summary gives the source, rate, trigger and time-domain part.
 * AnalysisText gives the frequency-domain part. Strings are compared byte for byte, so every
 * double and trailing space is expected output.
 */
#include "instrument/scope/engine/CStatusText.h"

#include <gtest/gtest.h>

using scope::CStatusText;

namespace {

// At width 1000 the first pane takes half (500) and pane 5 takes 125. Pane 1 is the left lamp and
// pane 3 the right one, as LampsAndFilters shows.
TEST(StatusText, UsbModuleWithKa1On)
{
    CStatusText::State s;
    s.source = CStatusText::UsbModule;
    s.sampleRate = 50000000;
    s.leftDelivering = true; // the capture device delivers nothing with the USB module
    const auto panes = CStatusText::Build(s, 1000);
    EXPECT_EQ(panes.pane[0].text, "USB模块  采样率 50000000  触发条件：上升沿          时域处理：示波特性  ");
    EXPECT_EQ(panes.pane[0].width, 500);
    EXPECT_EQ(panes.pane[1].icon, CStatusText::LampOff);
    EXPECT_EQ(panes.pane[2].text, "左通道  没有启动滤波");
    EXPECT_EQ(panes.pane[2].width, 184);
    EXPECT_EQ(panes.pane[4].text, "右通道  没有启动滤波");
    EXPECT_EQ(panes.pane[5].width, 125);
    EXPECT_FALSE(panes.pane[5].animation);
}

TEST(StatusText, SummaryParts)
{
    struct Case {
        int left, right, timeOp;
        const char* expected;
    };
    // A trigger code is named only when both channels share it: 2 none, 1 falling, 0 rising. With
    // 0 and 2 the trigger part drops out. The source and rate come from a default State.
    const Case cases[] = {
        {2, 2, 0, "声卡  采样率 48000  触发条件：不触发          时域处理：示波特性  "},
        {1, 1, 1, "声卡  采样率 48000  触发条件：下降沿          时域处理：波形相加  "},
        {0, 2, 2, "声卡  采样率 48000          时域处理：波形相减  "},
        {0, 0, 4, "声卡  采样率 48000  触发条件：上升沿          时域处理：波形相乘  "},
    };
    for (const Case& c : cases) {
        CStatusText::State s;
        s.leftTrigger = c.left;
        s.rightTrigger = c.right;
        s.timeOp = c.timeOp;
        EXPECT_EQ(CStatusText::Summary(s), c.expected);
    }
}

TEST(StatusText, AnalysisTexts)
{
    CStatusText::AnalysisSelection a;
    EXPECT_EQ(CStatusText::AnalysisText(a), "");
    a.spectrum = true;
    // Linear wins over decibel when both are set, so the next step clears it to get the decibel
    // wording.
    a.linear = a.decibel = a.phase = true;
    EXPECT_EQ(CStatusText::AnalysisText(a), "  频域处理：线性频谱+相位频谱  ");
    a.linear = false;
    EXPECT_EQ(CStatusText::AnalysisText(a), "  频域处理：对数频谱+相位频谱  ");
    a = {};
    a.crossPower = true;
    // Cross-correlation adds no words here, and crossDecibel makes the power part logarithmic.
    a.crossDecibel = a.crossCorrelation = true;
    EXPECT_EQ(CStatusText::AnalysisText(a), "  频域处理：对数互功率谱  ");
}

TEST(StatusText, LampsAndFilters)
{
    CStatusText::State s;
    s.leftDelivering = true;
    s.rightFilterOn = true;
    s.recording = true;
    const auto panes = CStatusText::Build(s, 800);
    EXPECT_EQ(panes.pane[1].icon, CStatusText::LampOn);
    EXPECT_EQ(panes.pane[3].icon, CStatusText::LampOff);
    EXPECT_EQ(panes.pane[4].text, "右通道  启动滤波");
    EXPECT_TRUE(panes.pane[5].animation);
}

// A running filter designed for another rate than the channels run at carries its design rate.
TEST(StatusText, FilterOfAnotherRate)
{
    struct Case {
        bool on;
        int filterRate, sampleRate;
        const char* text;
    };
    // The design rate is appended only for a running filter whose nonzero rate differs from
    // sampleRate.
    const Case cases[] = {
        {true, 48000, 48000, "左通道  启动滤波"},
        {true, 48000, 11025, "左通道  启动滤波  设计采样率 48000 Hz"},
        {true, 11025, 50000000, "左通道  启动滤波  设计采样率 11025 Hz"},
        {false, 48000, 11025, "左通道  没有启动滤波"},
        {true, 0, 11025, "左通道  启动滤波"},
    };
    for (const Case& c : cases) {
        CStatusText::State s;
        s.sampleRate = c.sampleRate;
        s.leftFilterOn = s.rightFilterOn = c.on;
        s.leftFilterRate = s.rightFilterRate = c.filterRate;
        const auto panes = CStatusText::Build(s, 800);
        EXPECT_EQ(panes.pane[2].text, c.text) << c.filterRate << " at " << c.sampleRate;
        // size() of the UTF-8 literal counts bytes, so substr skips the whole character.
        EXPECT_EQ(panes.pane[4].text, "右" + panes.pane[2].text.substr(std::string("左").size()));
    }
}

TEST(StatusText, LoadedFile)
{
    CStatusText::State s;
    // The fifth field over the sixth, 264600 / 88200, gives the 3.000000s duration; the lamp pane
    // collapses.
    s.loadedFile = CStatusText::LoadedFile{"/tmp/a.wav", 1, 44100, 16, 88200 * 3, 88200};
    const auto panes = CStatusText::Build(s, 1000);
    EXPECT_EQ(panes.pane[0].text, "载入文件  /tmp/a.wav");
    EXPECT_EQ(panes.pane[2].text, "单声道  44100Hz  16位  ");
    EXPECT_EQ(panes.pane[2].width, 250);
    EXPECT_EQ(panes.pane[4].text, "3.000000s");
    EXPECT_EQ(panes.pane[1].width, 0);
    EXPECT_EQ(panes.pane[1].icon, CStatusText::NoIcon);
}

} // namespace
