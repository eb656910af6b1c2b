/*
 * Checks how axis values become text. The divisor scales raw values, a format letter with width
 * and precision shapes them, x labels follow zoom, viewStart and labelOffset, and thinLabels picks
 * which labels of a row are drawn. Scope titles and labels turn a step index into a per-division
 * unit, and the readout helpers build the two-line cursor texts. The label helpers tested here
 * give empty text for a divisor of 0.
 */
#include "plot/PlotText.h"

#include <gtest/gtest.h>

using namespace plot;

namespace {

// One valueLabel input with the text it must give.
struct LabelCase {
    double value;
    int divisor;
    char format;
    int width, precision;
    const char* text;
};

// The value is divided by a positive divisor and multiplied by the magnitude of a negative one, so
// -40 with -1000 reads -40000. Width 6 and precision 1 turn 0.26 into "   0.3".
TEST(ValueLabel, DivisorAndFormat)
{
    const LabelCase cases[] = {
        {1500, 1000, 'f', 0, 2, "1.50"},
        {-40, -1000, 'f', 0, 0, "-40000"},
        {123, 1, 'f', 0, 0, "123"},
        {123, 0, 'f', 0, 0, ""},
        {1234567, 1000000, 'e', 0, 2, "1.23e+00"},
        {26, 100, 'f', 6, 1, "   0.3"},
        {-15000, 100, 'f', 0, 0, "-150"},
    };
    for (const LabelCase& c : cases) {
        PlotAxis axis;
        axis.divisor = c.divisor;
        axis.numberFormat = c.format;
        axis.labelWidth = c.width;
        axis.labelPrecision = c.precision;
        EXPECT_EQ(text::valueLabel(c.value, axis), QString::fromLatin1(c.text))
            << c.value << " " << c.divisor;
    }
}

// Label i of n is minimum + i*(maximum − minimum)/n, so label 3 is -40 + 3*20 = 20.
TEST(ValueLabel, ValuesAreEvenlySpacedFromTheMinimum)
{
    PlotAxis axis;
    axis.minimum = -40;
    axis.maximum = 160;
    EXPECT_DOUBLE_EQ(text::valueAt(axis, 0, 10), -40);
    EXPECT_DOUBLE_EQ(text::valueAt(axis, 3, 10), 20);
    EXPECT_DOUBLE_EQ(text::valueAt(axis, 10, 10), 160);
}

// A negative divisor multiplies, so 5e6 × 1000 = 5e9 is printed with up to three significant
// digits.
TEST(CompactValueLabel, ThreeSignificantDigitsAfterTheDivisor)
{
    struct Case {
        double value;
        int divisor;
        const char* text;
    };
    for (const Case& c :
         {Case{5000000, -1000, "5e+09"}, Case{-2500000, -1000, "-2.5e+09"}, Case{500, 1, "500"},
          Case{0, -1000, "0"}, Case{1500, 1000, "1.5"}, Case{42, 0, ""}}) {
        PlotAxis axis;
        axis.divisor = c.divisor;
        EXPECT_EQ(text::compactValueLabel(c.value, axis), c.text) << c.value << " / " << c.divisor;
    }
}

// At zoom 2 the axis shows 500 of its 1000 units from viewStart 250, so tick 0 reads 250 and tick
// 10 reads 750. labelOffset is added to each label: tick 1 reads 300 + 5, or 300 − 1000.
TEST(XLabel, ZoomedViewWithOffsetAndNegativeValues)
{
    PlotXAxis x;
    x.setMinimum = 0;
    x.minimum = 0;
    x.maximum = 1000;
    x.zoom = 2;
    x.viewStart = 250;
    EXPECT_EQ(text::xLabel(x, 0, 10), "250");
    EXPECT_EQ(text::xLabel(x, 10, 10), "750");
    x.labelOffset = 5;
    EXPECT_EQ(text::xLabel(x, 1, 10), "305");
    x.labelOffset = -1000;
    EXPECT_EQ(text::xLabel(x, 1, 10), "-700");
    EXPECT_EQ(text::xLabel(PlotXAxis{}, 3, 10), "0"); // never set: zoom 9, empty span
}

TEST(XLabel, LagsLeftOfZeroReadTheirValue)
{
    // A correlation over -8192 ... 8192 lags, rounded to -8200 ... 8200.
    PlotXAxis x;
    x.setMinimum = x.viewStart = -8192;
    x.minimum = -8200;
    x.maximum = 8200;
    x.zoom = 1;
    EXPECT_EQ(text::xLabel(x, 0, 10), "-8200");
    // Labels run from the rounded minimum in tenths of 16400, so tick 4 reads -8200 + 4*1640 =
    // -1640.
    EXPECT_EQ(text::xLabel(x, 4, 10), "-1640");
    EXPECT_EQ(text::xLabel(x, 5, 10), "0");
    EXPECT_EQ(text::xLabel(x, 10, 10), "8200");
    // The readout left of the middle reads a negative lag too.
    EXPECT_DOUBLE_EQ(text::readoutXValue(x, 0, 800), -8192);
    // 200 of 800 px is a quarter of the 16400-unit span, which lands 4100 past the view start
    // -8192.
    EXPECT_DOUBLE_EQ(text::readoutXValue(x, 200, 800), -4092);
}

TEST(XLabel, ThinnedLabelsKeepTheOneReadingZero)
{
    // Eleven labels on ticks 40 px apart, each centred on its tick.
    auto labels = [](std::initializer_list<const char*> names, int width) {
        std::vector<QString> texts;
        for (const char* n : names)
            texts.push_back(QString::fromLatin1(n));
        std::vector<int> lefts, widths;
        for (int i = 0; i < int(texts.size()); ++i) {
            lefts.push_back(i * 40 - width / 2);
            widths.push_back(width);
        }
        return text::thinLabels(lefts, widths, texts);
    };
    const auto lags = {"-8200", "-6560", "-4920", "-3280", "-1640", "0",
                       "1640",  "3280",  "4920",  "6560",  "8200"};
    const auto hertz = {"0",     "2400",  "4800",  "7200",  "9600", "12000",
                        "14400", "16800", "19200", "21600", "24000"};
    struct Case {
        const char* what;
        std::initializer_list<const char*> names;
        int width, first, every;
    };
    // Labels 60 px wide on ticks 40 px apart fit only every second tick. The lags start at index
    // 1, so the zero at index 5 is kept, while the spectrum starts at its zero, index 0. When no
    // two labels fit, a step of 16 exceeds the count and only the zero label remains.
    for (const Case& c :
         {Case{"lags that fit", lags, 30, 0, 1}, Case{"lags two apart", lags, 60, 1, 2},
          Case{"lags four apart", lags, 100, 1, 4}, Case{"spectrum two apart", hertz, 60, 0, 2},
          Case{"none fits: only the zero", hertz, 500, 0, 16}}) {
        const text::LabelThinning t = labels(c.names, c.width);
        EXPECT_EQ(t.first, c.first) << c.what;
        EXPECT_EQ(t.every, c.every) << c.what;
    }
}

// Uses the same divisor rule as the value labels and prints no trailing zeros, so the result is
// -0.6.
TEST(PoleZeroLabel, ByDivisor)
{
    EXPECT_EQ(text::poleZeroLabel(-3, 1), "-3");
    EXPECT_EQ(text::poleZeroLabel(-600000, 1000000), "-0.6");
    EXPECT_EQ(text::poleZeroLabel(2, -1000), "2000");
    EXPECT_EQ(text::poleZeroLabel(2, 0), "");
}

// Indices follow a 1, 2, 5 sequence in each decade, and the unit changes every nine steps: mV to V
// at index 9, and ns to us, ms and s at 9, 18 and 27.
TEST(ScopeTitles, VoltsAndTimePerDivision)
{
    const std::pair<int, const char*> volts[] = {
        {0, "1 mV/格"}, {6, "100 mV/格"}, {8, "500 mV/格"}, {9, "1 V/格"}, {16, "200 V/格"}};
    for (const auto& [index, title] : volts)
        EXPECT_EQ(text::voltsTitle(index), QString::fromUtf8(title));
    const std::pair<int, const char*> times[] = {{0, "1 ns/格"},  {8, "500 ns/格"},  {9, "1 us/格"},
                                                 {18, "1 ms/格"}, {26, "500 ms/格"}, {27, "1 s/格"},
                                                 {35, "500 s/格"}};
    for (const auto& [index, title] : times)
        EXPECT_EQ(text::timeTitle(index), QString::fromUtf8(title));
}

// Labels are in millivolts up to index 8 and in volts from index 9. At index 10 with minimum
// -10000 mV, tick 1 is -10000 + 2000 = -8000 mV, shown as -8, and a divisor of 4 turns that into
// -2.00.
TEST(ScopeLabels, MillivoltsUpToIndexEightThenVolts)
{
    PlotAxis axis; // -500..500 at 100 mV
    EXPECT_EQ(text::scopeLeftLabel(axis, 0), "-500");
    EXPECT_EQ(text::scopeLeftLabel(axis, 5), "0");
    EXPECT_EQ(text::scopeRightLabel(axis, 10), "500");
    axis.stepIndex = 10; // 2 V per division
    axis.minimum = -10000;
    EXPECT_EQ(text::scopeLeftLabel(axis, 1), "-8");
    axis.divisor = 4;
    EXPECT_EQ(text::scopeRightLabel(axis, 1), "-2.00");
    axis.divisor = 0;
    EXPECT_EQ(text::scopeLeftLabel(axis, 1), "");
}

// The record view prints absolute time from viewStart: 3750 ms + 2 divisions of 1 ms gives
// 3752.0000ms, and at 1 s per division 3.75 s + 1 gives 4.7500s. Other views print only ticks ×
// step, so 3 ticks at 5 ms read 15.
TEST(ScopeLabels, AbsoluteInRecordViewRelativeOtherwise)
{
    PlotXAxis x;
    x.zoom = 18; // 1 ms
    x.viewStart = 3750000000LL;
    EXPECT_EQ(text::scopeTimeLabel(x, 2, true), "3752.0000ms");
    EXPECT_EQ(text::scopeTimeLabel(x, 2, false), "2");
    x.zoom = 20; // 5 ms
    EXPECT_EQ(text::scopeTimeLabel(x, 3, false), "15");
    x.zoom = 27;
    EXPECT_EQ(text::scopeTimeLabel(x, 1, true), "4.7500s");
}

// The arguments are time index, time, volts index and value. The time is printed in the unit of
// its index (2500000 at 1 ms/div is 2.50 ms) and the value in mV or V by its index.
TEST(Readout, ScopeTimeAndValueLines)
{
    EXPECT_EQ(text::scopeReadout(18, 2500000, 6, 11.0), "  2.50 ms\n  11.00 mV");
    EXPECT_EQ(text::scopeReadout(5, 123.456, 6, -3), "  123.46 ns\n  -3.00 mV");
    EXPECT_EQ(text::scopeReadout(12, 1500, 10, 2500), "  1.50 us\n  2.50 V");
    EXPECT_EQ(text::scopeReadout(30, 2e10, 15, 250000), "  20.00 s\n"); // no value line at 100 V/div
}

// curveReadout rounds x to a whole number and prints y with six decimals. curveReadoutValue
// follows the same divisor rule as the labels.
TEST(Readout, CurveAndPoleZero)
{
    EXPECT_EQ(text::curveReadout(1234.4, -0.25), "x:1234\ny:-0.250000");
    // The value follows the divisor of the series' axis; a divisor of 0 reads 0, not "-0".
    struct Case {
        std::int32_t sample;
        int divisor;
        const char* text;
    };
    for (const Case& c :
         {Case{876, 1, "x:0\ny:876.000000"}, Case{-1500, 1000, "x:0\ny:-1.500000"},
          Case{7, -10, "x:0\ny:70.000000"}, Case{5, 0, "x:0\ny:0.000000"}, Case{-5, 0, "x:0\ny:0.000000"}})
        EXPECT_EQ(text::curveReadout(0, text::curveReadoutValue(c.sample, c.divisor)), c.text)
            << c.sample << " / " << c.divisor;
    // With divisor 1 x is printed as a whole number. With 1e6 both coordinates are printed as
    // six-decimal fractions.
    EXPECT_EQ(text::poleZeroReadout(-1, 2, 1), "x:-1\ny:2.000000");
    EXPECT_EQ(text::poleZeroReadout(-500000, 250000, 1000000), "x:-0.500000\ny:0.250000");
    // The counts text puts the pole count and the zero count on two lines.
    EXPECT_EQ(text::poleZeroCounts(4, 2), QString::fromUtf8("极点：4\n零点：2"));
}

} // namespace
