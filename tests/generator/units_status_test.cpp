// The generator's unit conversions and status-bar texts, as the user reads them.
#include "instrument/generator/engine/CHsfStatusText.h"
#include "instrument/generator/engine/GeneratorUnits.h"

#include <gtest/gtest.h>

using generator::CHsfStatusText;
using generator::GeneratorUnits;

namespace {

// Each row is checked both ways: amplitude() turns millivolts into a sample amplitude and
// panePeak() must give the same millivolts back. The expected amplitudes are peak × 32767 /
// calibration rounded down, e.g. 305 × 32767 / 1000 = 9993.9 gives 9993.
TEST(GeneratorUnits, PeakReadsBackAsEntered)
{
    struct Row {
        int peak, calibration, amplitude;
    };
    const Row rows[] = {{500, 1000, 16383}, {305, 1000, 9993}, {1000, 1000, 32767}, {0, 1000, 0},
                        {1, 1, 32767},      {250, 777, 10542}, {1, 1000, 32}};
    for (const Row& r : rows) {
        EXPECT_EQ(GeneratorUnits::amplitude(r.peak, r.calibration), r.amplitude) << r.peak << " mV";
        EXPECT_EQ(GeneratorUnits::panePeak(r.amplitude, r.calibration), r.peak) << r.peak << " mV";
    }
    // The default amplitude of a ticked channel: 306 in the pane, 305 in the status bar.
    EXPECT_EQ(GeneratorUnits::panePeak(10000, 1000), 306);
    // 10000 × 1000 / 32767 = 305.18, so the two readings of one amplitude round differently: the
    // pane gives 306 and the status bar gives 305.
    EXPECT_EQ(GeneratorUnits::statusPeak(10000, 1000), 305);
    // A refused calibration never divides by zero.
    EXPECT_EQ(GeneratorUnits::amplitude(500, 0), 0);
    // A negative peak also gives 0.
    EXPECT_EQ(GeneratorUnits::amplitude(-5, 1000), 0);
}

TEST(GeneratorStatus, PanesOfTheLeftChannelPlaying)
{
    CHsfStatusText::State s;
    // The expected texts below read CH2's 16383 as 499 mV in the status bar (16383 × 1000 / 32767
    // = 499.98, rounded down), and its 0.25f as a 25:75 duty cycle.
    s.ka1 = {1, 1000, 10000, 0.5f, 0, true};
    s.ch2 = {3, 250, 16383, 0.25f, 4, false};
    s.phase = -90;
    const auto p = CHsfStatusText::Build(s, 1200);
    EXPECT_EQ(p.pane[0].text, "采样率 48000  相位差 -90");
    EXPECT_EQ(p.pane[0].width, 300);
    EXPECT_EQ(p.pane[1].icon, CHsfStatusText::LampOn);
    EXPECT_EQ(p.pane[2].text, "左通道:正弦波  1000Hz 305mV     输出:KA1");
    EXPECT_EQ(p.pane[2].width, 434);
    EXPECT_EQ(p.pane[3].icon, CHsfStatusText::LampOff);
    EXPECT_EQ(p.pane[4].text, "右通道:矩形波    占空比 25:75  250Hz  499mV      输出:KA1*CH2");
    EXPECT_TRUE(p.pane[5].hidden);
}

TEST(GeneratorStatus, OutputAndWaveformTexts)
{
    const char* left[] = {"    输出:KA1", "    输出:KA1+CH2", "    输出:KA1-CH2", "    输出:CH2-KA1",
                          "    输出:KA1*CH2"};
    for (int mode = 0; mode < 5; ++mode) {
        EXPECT_EQ(CHsfStatusText::OutputText(mode, false), left[mode]);
        // With the flag set, only mode 0 changes, to CH2 alone. The combined outputs read the same
        // either way.
        EXPECT_EQ(CHsfStatusText::OutputText(mode, true), mode == 0 ? "    输出:CH2" : left[mode]);
    }
    EXPECT_EQ(CHsfStatusText::WaveformText(2), "三角波  ");
    EXPECT_EQ(CHsfStatusText::WaveformText(6), "白噪声  ");
    // Waveform 0 has no status text.
    EXPECT_EQ(CHsfStatusText::WaveformText(0), "");
}

} // namespace
