/*
 * Writes seeded random samples through each writer and reads them back through a fresh reader of
 * the same kind, for every combination of format, channel count, sample width and way of closing.
 * The local make() and extension() map a Kind to its class and file extension. Each combination
 * gets its own temporary folder and its own seeded generator, so its failures repeat. The writer
 * lives in an inner block, so with destroy set its destructor finishes the file before the reader
 * opens it. Text and hex recordings are opened through the channel file that the writer puts in a
 * folder named after the recording.
 */
#include "RecordingTempDir.h"

#include "instrument/recording/engine/CTxtFile.h"
#include "instrument/recording/engine/CWaveFile.h"
#include "instrument/recording/engine/Chexfile.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

using recording::Cbasicfile;
using recording::PcmFormat;

namespace {

// A local list of the three formats, used to pick the class in make() and the extension in
// extension().
enum Kind { Wave, Text, Hex };

std::unique_ptr<Cbasicfile> make(Kind kind)
{
    switch (kind) {
    case Wave:
        return std::make_unique<recording::CWaveFile>();
    case Text:
        return std::make_unique<recording::CTxtFile>();
    case Hex:
        return std::make_unique<recording::Chexfile>();
    }
    // Reached only for a value outside the three enumerators; every value the test passes returns
    // from the switch.
    return nullptr;
}

const char* extension(Kind kind)
{
    // Any kind other than Wave or Text gets ".hex".
    return kind == Wave ? ".wav" : kind == Text ? ".txt" : ".hex";
}

} // namespace

// Every format, one and two channels, 8 and 16 bits, with block sizes from a single value to the
// demonstration source's 24000 frames: what is written reads back unchanged (16-bit formats keep
// the low 16 bits, 8-bit formats the low byte), and the object can be closed by destruction too.
TEST(RoundTripTest, AllFormatsChannelsAndWidths)
{
    // Unequal block sizes, some odd and some repeated, add up to 89334 samples per channel, which
    // is not a multiple of the read chunk below.
    const std::vector<int> blockSizes = {1, 8192, 24000, 7, 24000, 333, 20000, 12801};
    for (Kind kind : {Wave, Text, Hex})
        for (uint16_t channels : {1, 2})
            for (uint16_t bits : {8, 16})
                for (bool destroy : {false, true}) {
                    SCOPED_TRACE(std::string(extension(kind)) + " channels " + std::to_string(channels) +
                                 " bits " + std::to_string(bits) + (destroy ? " closed by destruction" : ""));
                    RecordingTempDir dir;
                    const std::string path = dir.file(std::string("rec") + extension(kind));
                    // The seed depends only on channels and bits, e.g. 2 × 100 + 16 = 216, so the
                    // same data is written whether or not destroy is set.
                    std::mt19937 random(channels * 100 + bits);
                    // For one channel expected[1] stays empty; the second channel is checked
                    // against zeros instead.
                    std::vector<int32_t> expected[2];
                    {
                        // The writer is destroyed at the end of this block, which is what finishes
                        // the file when closeWriting() is skipped.
                        auto writer = make(kind);
                        const PcmFormat format = PcmFormat::pcm(channels, bits, 22050);
                        writer->setFormat(format);
                        ASSERT_TRUE(writer->create(path)) << writer->error();
                        for (int n : blockSizes) {
                            for (int c = 0; c < channels; ++c) {
                                std::vector<int32_t> values(static_cast<size_t>(n));
                                std::vector<uint8_t> bytes(static_cast<size_t>(n));
                                for (int i = 0; i < n; ++i) {
                                    values[size_t(i)] = int32_t(random());
                                    bytes[size_t(i)] = uint8_t(values[size_t(i)]);
                                    // The 16-bit value keeps the low 16 bits, sign-extended, so
                                    // 0x000001FF expects 511; the 8-bit value is the low byte as
                                    // unsigned, so the same value expects 255.
                                    expected[c].push_back(bits == 16 ? int16_t(values[size_t(i)])
                                                                     : bytes[size_t(i)]);
                                }
                                // Within each block, channel 0 is written before channel 1.
                                ASSERT_TRUE(bits == 16 ? writer->write16(c, values.data(), n)
                                                       : writer->write8(c, bytes.data(), n))
                                    << writer->error();
                            }
                        }
                        // Counts samples in one channel, 89334 here, not frames times channels.
                        EXPECT_EQ(writer->totalSamples(0), expected[0].size());
                        if (!destroy) {
                            ASSERT_TRUE(writer->closeWriting());
                        }
                    }
                    auto reader = make(kind);
                    // WAV opens the written path; text and hex open the KA1 data file, e.g.
                    // rec.txt is read as rec/recKA1.txt.
                    ASSERT_TRUE(reader->open(kind == Wave ? path : dir.file("rec/recKA1") + extension(kind)))
                        << reader->error();
                    EXPECT_EQ(reader->format(), PcmFormat::pcm(channels, bits, 22050));
                    EXPECT_EQ(reader->totalSamples(0), expected[0].size());
                    std::vector<int32_t> got[2];
                    // 89334 samples are read as 50000, then 39334, and then 0, which ends the
                    // loop.
                    const int chunk = 50000;
                    std::vector<int32_t> a(chunk), b(chunk);
                    std::vector<uint8_t> a8(chunk), b8(chunk);
                    for (;;) {
                        const int n = bits == 16 ? reader->readBoth16(a.data(), b.data(), chunk)
                                                 : reader->readBoth8(a8.data(), b8.data(), chunk);
                        if (n == 0)
                            break;
                        for (int i = 0; i < n; ++i) {
                            // 8-bit samples come back as uint8_t, 0 to 255, matching the unsigned
                            // bytes expected.
                            got[0].push_back(bits == 16 ? a[size_t(i)] : a8[size_t(i)]);
                            got[1].push_back(bits == 16 ? b[size_t(i)] : b8[size_t(i)]);
                        }
                    }
                    // Reaching the end must not leave an error behind.
                    EXPECT_TRUE(reader->error().empty()) << reader->error();
                    EXPECT_EQ(got[0], expected[0]);
                    if (channels == 2) {
                        EXPECT_EQ(got[1], expected[1]);
                    } else {
                        // A one-channel recording fills the second output with zeros, as many as
                        // channel 0 holds.
                        EXPECT_EQ(got[1], std::vector<int32_t>(expected[0].size(), 0));
                    }
                }
}
