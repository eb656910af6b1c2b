// The block formats of the three sources: what the view sizes its buffers and time base by.
#include "instrument/scope/engine/SourceFormat.h"

#include <gtest/gtest.h>

using scope::SourceFormat;

namespace {

struct FormatCase {
    const char* name;
    SourceFormat format;
    int blockLength;
    int64_t timeBaseNs;
    int64_t scaled32767; // 32767 in display units
    bool ch2, recordable;
    int fftSize, correlationSize, curveLength;
};

TEST(SourceFormatTest, SourcesDescribeTheirBlocks)
{
    const FormatCase cases[] = {
        // 8192 frames at 48 kHz: 170.666… ms, truncated.
        {"sound card 48k", SourceFormat::soundCard(48000), 8192, 170666666, 1000, true, true, 8192, 16384,
         2048},
        {"sound card 11025", SourceFormat::soundCard(11025), 8192, 743038548, 1000, true, true, 8192, 16384,
         2048},
        {"sound card 2 V", SourceFormat::soundCard(96000, 32768, 4, 2000), 8192, 85333333, 2000, true, true,
         8192, 16384, 2048},
        // The generator's blocks of 4096 bytes of 16-bit stereo.
        {"demonstration", SourceFormat::demonstration(48000, 4096, 4), 1024, 21333333, 1000, true, true, 8192,
         32768, 256},
        // (10^9 ÷ rate) × 4096: 20 ns × 4096 at 50 MHz; 3 ns × 4096 at 300 MHz (integer division first).
        {"usb 50 MHz", SourceFormat::usbModule(50000000), 4096, 81920, 32767, false, false, 4096, 8192, 4096},
        {"usb 300 MHz", SourceFormat::usbModule(300000000), 4096, 12288, 32767, false, false, 4096, 8192,
         4096},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.format.blockLength, c.blockLength);
        EXPECT_EQ(c.format.timeBaseNs, c.timeBaseNs);
        EXPECT_EQ(c.format.scale.scaleTruncated(32767), c.scaled32767);
        EXPECT_EQ(c.format.offersCh2, c.ch2);
        EXPECT_EQ(c.format.recordable, c.recordable);
        EXPECT_EQ(c.format.fftSize, 1 << c.format.fftOrder);
        EXPECT_EQ(c.format.fftSize, c.fftSize);
        EXPECT_EQ(c.format.correlationSize(), c.correlationSize);
        EXPECT_EQ(c.format.correlationCurveLength(), c.curveLength);
    }
}

TEST(SourceFormatTest, NoRateOrNoAlignGivesAnEmptyBlockNotACrash)
{
    EXPECT_EQ(SourceFormat::soundCard(0).timeBaseNs, 0);
    EXPECT_EQ(SourceFormat::soundCard(48000, 32768, 0).blockLength, 0);
    EXPECT_EQ(SourceFormat::usbModule(0).timeBaseNs, 0);
}

} // namespace
