#include "plot/PlotPaint.h"

#include <gtest/gtest.h>

using namespace plot;

namespace {

// Small Chinese titles lose their emboldening (the strokes would run together); everything else keeps
// the weight asked for.
TEST(TitleWeight, NormalOnlyForSmallChineseText)
{
    struct Case {
        const char* text;
        int height;
        int weight;
        int expected;
    };
    for (const Case& c : {Case{"幅频/dB", 13, 600, 400}, Case{"幅频/dB", 15, 600, 400},
                          Case{"幅频/dB", 16, 600, 600}, Case{"h(n)", 13, 600, 600}, Case{"n", 8, 600, 600},
                          Case{"100 mV/格", 12, 600, 400}, Case{"相位", 12, 100, 100}})
        EXPECT_EQ(paint::titleWeight(QString::fromUtf8(c.text), c.height, c.weight), c.expected)
            << c.text << " at " << c.height;
}

} // namespace
