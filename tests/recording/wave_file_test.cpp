/*
 * Tests CWaveFile's writing and reading of 16-bit PCM WAV files. The helpers in the anonymous
 * namespace build little-endian RIFF bytes by hand, so the tests can check header fields at fixed
 * offsets and give the reader files shaped like other programs' output or broken on purpose.
 * Writers call setFormat, then create, then write16 once per channel for each block, then
 * closeWriting. Readers call open and then read frames. The tests cover header sizes after closing
 * or a cut-off, reading a file still being written, refused calls, the size limit, a disk that
 * refuses writes, tolerant chunk parsing and rejected files.
 */
#include "RecordingTempDir.h"

#include "instrument/recording/engine/CWaveFile.h"
#include "instrument/recording/engine/RecordMessages.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <vector>

using recording::CWaveFile;
using recording::PcmFormat;

namespace {

// Reads four bytes from `at` as a little-endian value, starting at the highest byte and shifting
// each lower byte in, so the bytes 10 00 00 00 give 16. The caller keeps at + 4 within the string,
// which is why the size test first checks for 44 bytes.
uint32_t le32(const std::string& bytes, size_t at)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | uint8_t(bytes[at + size_t(i)]);
    return v;
}

// Lowest byte first: 48000 (0xBB80) becomes the bytes 80 BB 00 00.
std::string le32s(uint32_t v)
{
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[size_t(i)] = char(v >> (8 * i));
    return s;
}

std::string le16s(uint16_t v)
{
    // Low byte, then high byte.
    return std::string{char(v), char(v >> 8)};
}

std::string chunk(const std::string& id, const std::string& body)
{
    // The size field counts only the body. An odd body gets one uncounted pad byte, so a "junk"
    // chunk with the body "abc" takes 4 + 4 + 3 + 1 = 12 bytes.
    std::string out = id + le32s(uint32_t(body.size())) + body;
    if (body.size() % 2)
        out += '\0';
    return out;
}

std::string fmtBody(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits)
{
    // Block align is the bytes per frame: 2 channels × 16 bits ÷ 8 = 4. The byte rate is rate ×
    // align, so 44100 gives 176400.
    const uint16_t align = uint16_t(uint32_t(channels) * bits / 8);
    return le16s(tag) + le16s(channels) + le32s(rate) + le32s(rate * align) + le16s(align) + le16s(bits);
}

std::string riff(const std::string& chunks)
{
    // The RIFF size counts the "WAVE" tag (4 bytes) and all the chunks that follow it.
    return "RIFF" + le32s(uint32_t(4 + chunks.size())) + "WAVE" + chunks;
}

// 16-bit stereo frames (l, r) as little-endian bytes.
std::string frames16(const std::vector<std::pair<int16_t, int16_t>>& frames)
{
    std::string out;
    for (auto [l, r] : frames)
        out += le16s(uint16_t(l)) + le16s(uint16_t(r));
    return out;
}

std::vector<int32_t> ramp(int n, int32_t from, int32_t step)
{
    std::vector<int32_t> v(static_cast<size_t>(n));
    // Each value wraps to the int16 range and is stored as int32, which matches what a 16-bit file
    // reads back. For example, ramp(3, 0, 7) gives 0, 7, 14.
    for (int i = 0; i < n; ++i)
        v[size_t(i)] = int32_t(int16_t(from + i * step));
    return v;
}

} // namespace

// The size fields follow the data, whether the recording was closed or cut off after a write-out.
TEST(WaveFileTest, SizeFieldsOfClosedAndInterruptedRecordings)
{
    struct Case {
        const char* name;
        int blocks, blockFrames;
        bool close;
        uint32_t data; // expected data bytes in the header
    };
    // 1000 frames of 16-bit stereo: 4000 bytes. Cut off without closing, the file holds what the
    // last write-out wrote: 100-frame blocks (400 bytes) write out once the position passes 51200.
    const Case cases[] = {
        {"closed, 1000 frames", 10, 100, true, 4000},
        {"closed, one big block", 1, 1000, true, 4000},
        {"cut off before the first write-out", 1, 1000, false, 0},
        {"interrupted, 24000-frame blocks", 2, 24000, false, 2 * 96000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingTempDir dir;
        const std::string path = dir.file("rec.wav");
        CWaveFile file;
        file.setFormat(PcmFormat::pcm(2, 16, 48000));
        ASSERT_TRUE(file.create(path));
        for (int b = 0; b < c.blocks; ++b) {
            // The two channels get different ramps, and each block starts from its own index, so
            // mixed-up channels or blocks would show in the data.
            const auto left = ramp(c.blockFrames, b, 3), right = ramp(c.blockFrames, -b, -5);
            ASSERT_TRUE(file.write16(0, left.data(), c.blockFrames));
            ASSERT_TRUE(file.write16(1, right.data(), c.blockFrames));
        }
        if (c.close) {
            ASSERT_TRUE(file.closeWriting());
        }
        const std::string bytes = RecordingTempDir::read(path);
        ASSERT_GE(bytes.size(), 44u);
        EXPECT_EQ(bytes.substr(0, 4), "RIFF");
        EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
        // The fmt chunk size sits at offset 16, the sample rate at 24 and the byte rate at 28,
        // here 48000 × 4 = 192000.
        EXPECT_EQ(le32(bytes, 16), 16u);
        EXPECT_EQ(le32(bytes, 24), 48000u);
        EXPECT_EQ(le32(bytes, 28), 192000u);
        EXPECT_EQ(bytes.substr(36, 4), "data");
        EXPECT_EQ(le32(bytes, 40), c.data);
        // The RIFF size is 36 plus the data bytes: 4 for "WAVE", 24 for the fmt chunk and 8 for
        // the data chunk header.
        EXPECT_EQ(le32(bytes, 4), 36 + c.data);
        // The file can hold more bytes than the header counts, because samples written after the
        // last write-out are not yet in the size fields.
        EXPECT_GE(bytes.size(), 44 + c.data);
    }
}

TEST(WaveFileTest, FirstBatchOf1000FramesReadsBackWhileStillRecording)
{
    // 100-frame blocks: the write-out comes when the position before a block plus 600 bytes passes
    // 51200, i.e. after block 128; reading the open file gives those 12800 frames.
    RecordingTempDir dir;
    const std::string path = dir.file("rec.wav");
    CWaveFile writer;
    writer.setFormat(PcmFormat::pcm(2, 16, 44100));
    ASSERT_TRUE(writer.create(path));
    for (int b = 0; b < 130; ++b) {
        // The ramps run on from block to block, so left sample i is int16(i) and right sample i is
        // int16(−i) across all 130 blocks.
        const auto left = ramp(100, b * 100, 1), right = ramp(100, -b * 100, -1);
        ASSERT_TRUE(writer.write16(0, left.data(), 100));
        ASSERT_TRUE(writer.write16(1, right.data(), 100));
    }
    CWaveFile reader;
    ASSERT_TRUE(reader.open(path));
    // totalSamples counts frames per channel, as the header written so far reports them.
    EXPECT_EQ(reader.totalSamples(0), 12800u);
    std::vector<int32_t> l(20000), r(20000);
    // readBoth16 returns the frames actually read, 12800, which is fewer than the 20000 asked for.
    ASSERT_EQ(reader.readBoth16(l.data(), r.data(), 20000), 12800);
    EXPECT_EQ(l[12799], int16_t(12799));
    EXPECT_EQ(r[12799], int16_t(-12799));
    EXPECT_EQ(l[12800], 0); // the rest of the caller's array is zeroed
}

TEST(WaveFileTest, WritesThatDoNotFitAreRefusedOrRejected)
{
    RecordingTempDir dir;
    CWaveFile file;
    const int32_t values[4] = {1, 2, 3, 4};
    const uint8_t bytes[4] = {1, 2, 3, 4};
    // The order of calls matters: each refusal below depends on the state left by the call before
    // it.
    EXPECT_FALSE(file.write16(0, values, 4)) << "not open";
    EXPECT_FALSE(file.create(dir.file("none.wav"))) << "no format";
    EXPECT_EQ(file.error(), recording::messages::kNoFormat);
    file.setFormat(PcmFormat::pcm(1, 16, 8000));
    ASSERT_TRUE(file.create(dir.file("a.wav")));
    EXPECT_FALSE(file.create(dir.file("b.wav"))) << "already open";
    EXPECT_FALSE(file.write8(0, bytes, 4)) << "8-bit block on a 16-bit format";
    EXPECT_FALSE(file.write16(1, values, 4)) << "CH2 of a one-channel recording";
    // A file that is open for writing cannot also be opened for reading.
    EXPECT_FALSE(file.open(dir.file("a.wav"))) << "open for writing";
    EXPECT_TRUE(file.write16(0, values, 4));
    EXPECT_TRUE(file.closeWriting());
    // The second close fails because nothing is open any more.
    EXPECT_FALSE(file.closeWriting());
}

TEST(WaveFileTest, CannotCreateTellsWhy)
{
    CWaveFile file;
    file.setFormat(PcmFormat::pcm(2, 16, 48000));
    EXPECT_FALSE(file.create("/nonexistent-folder/rec.wav"));
    EXPECT_NE(file.error().find("/nonexistent-folder/rec.wav"), std::string::npos) << file.error();
}

TEST(WaveFileTest, RecordingStopsBeforeTheSizeFieldsWouldWrap)
{
    // The limit stands in for 4 GiB − 36: the recording stops with the message, and the file keeps
    // every whole batch before the limit.
    RecordingTempDir dir;
    const std::string path = dir.file("long.wav");
    // The constructor argument sets the data-byte limit. Each pair of 8192-sample blocks adds 8192
    // × 2 channels × 2 bytes = 32768 bytes.
    CWaveFile writer(100000);
    writer.setFormat(PcmFormat::pcm(2, 16, 96000));
    ASSERT_TRUE(writer.create(path));
    const auto block = ramp(8192, 0, 7);
    int accepted = 0;
    // The loop stops at the first refused write, so accepted counts only complete channel pairs.
    while (writer.write16(0, block.data(), 8192) && writer.write16(1, block.data(), 8192))
        ++accepted;
    EXPECT_FALSE(writer.isWriting());
    EXPECT_EQ(writer.error(), recording::messages::kSizeLimit);
    // 3 × 32768 = 98304 fits under 100000; a fourth pair would make 131072.
    EXPECT_EQ(accepted, 3); // 3 × 32768 bytes fit under 100000, a fourth block would not
    CWaveFile reader;
    ASSERT_TRUE(reader.open(path));
    // The header of the stopped file counts exactly the accepted blocks.
    EXPECT_EQ(reader.dataBytes(), 3u * 32768u);
}

TEST(WaveFileTest, AFailedWriteStopsTheRecordingAndKeepsWhatWasWritten)
{
    // The file-size limit makes the disk refuse the write like a full disk would.
    RecordingTempDir dir;
    const std::string path = dir.file("full.wav");
    CWaveFile writer;
    writer.setFormat(PcmFormat::pcm(2, 16, 48000));
    ASSERT_TRUE(writer.create(path));
    const auto block = ramp(8192, 0, 1);
    struct sigaction ignore {
    }, previous{};
    ignore.sa_handler = SIG_IGN;
    // With SIGXFSZ ignored, a write past RLIMIT_FSIZE fails with an error instead of killing the
    // test process.
    sigaction(SIGXFSZ, &ignore, &previous);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // The limit leaves room for the 44-byte header, two block pairs and 1000 spare bytes, so a
    // later write-out is refused.
    small.rlim_cur = 44 + 2 * 32768 + 1000;
    setrlimit(RLIMIT_FSIZE, &small);
    int accepted = 0;
    // The cap of 10 ends the loop even if no write is ever refused.
    while (accepted < 10 && writer.write16(0, block.data(), 8192) && writer.write16(1, block.data(), 8192))
        ++accepted;
    // The limit and the signal handler are restored before the checks, so the reader and later
    // tests run without the small limit.
    setrlimit(RLIMIT_FSIZE, &old);
    sigaction(SIGXFSZ, &previous, nullptr);
    EXPECT_LT(accepted, 10);
    EXPECT_FALSE(writer.isWriting());
    EXPECT_NE(writer.error().find("full.wav"), std::string::npos) << writer.error();
    CWaveFile reader;
    ASSERT_TRUE(reader.open(path));
    // The data holds only whole pairs, never part of a write-out.
    EXPECT_EQ(reader.dataBytes() % 32768, 0u);
    EXPECT_GE(reader.dataBytes(), 32768u);
    std::vector<int32_t> l(8192), r(8192);
    EXPECT_EQ(reader.readBoth16(l.data(), r.data(), 8192), 8192);
    // Both channels were written with the same block, so the first 8192 left samples equal it.
    EXPECT_EQ(l, block);
}

// Files as other programs write them: chunks around the data and extended fmt chunks.
TEST(WaveFileTest, ReadsPcmFilesWithOtherChunks)
{
    const std::string data = frames16({{1, -1}, {2, -2}, {3, -3}});
    const std::string fmt = fmtBody(1, 2, 44100, 16);
    // A WAVE_FORMAT_EXTENSIBLE tag with a 22-byte extension: 2 bytes of valid bits, a 4-byte
    // channel mask and the 16-byte subformat that follows.
    std::string extensible = fmtBody(0xFFFE, 2, 44100, 16) + le16s(22) + le16s(16) + le32s(3);
    extensible += std::string("\x01\x00\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 16);
    struct Case {
        const char* name;
        std::string file;
        int frames;
    };
    const Case cases[] = {
        {"canonical", riff(chunk("fmt ", fmt) + chunk("data", data)), 3},
        {"LIST before the data",
         riff(chunk("fmt ", fmt) + chunk("LIST", "INFOISFT\x05\0\0\0abcde") + chunk("data", data)), 3},
        {"fact and an odd chunk before fmt",
         riff(chunk("junk", "abc") + chunk("fmt ", fmt) + chunk("fact", le32s(3)) + chunk("data", data)), 3},
        {"fmt with cbSize", riff(chunk("fmt ", fmt + le16s(0)) + chunk("data", data)), 3},
        {"extensible fmt", riff(chunk("fmt ", extensible) + chunk("data", data)), 3},
        {"LIST after the data", riff(chunk("fmt ", fmt) + chunk("data", data) + chunk("LIST", "INFO")), 3},
        {"data size beyond the file", riff(chunk("fmt ", fmt)) + "data" + le32s(0xFFFFFFF0) + data, 3},
        {"a torn last frame", riff(chunk("fmt ", fmt)) + "data" + le32s(14) + data + "\x04", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingTempDir dir;
        RecordingTempDir::write(dir.file("x.wav"), c.file);
        CWaveFile reader;
        ASSERT_TRUE(reader.open(dir.file("x.wav"))) << reader.error();
        EXPECT_EQ(reader.format(), PcmFormat::pcm(2, 16, 44100));
        // Every case holds 3 frames of 2 channels, so channel 1 counts 3 samples.
        EXPECT_EQ(reader.totalSamples(1), uint64_t(c.frames));
        int32_t l[4], r[4];
        // Asking for 4 frames returns the 3 that exist. When the size field claims more, or the
        // last frame is torn, only whole frames are read.
        ASSERT_EQ(reader.readBoth16(l, r, 4), c.frames);
        EXPECT_EQ(l[2], 3);
        EXPECT_EQ(r[2], -3);
        // A second read at the end of the data returns 0.
        EXPECT_EQ(reader.readBoth16(l, r, 4), 0);
    }
}

TEST(WaveFileTest, RefusesWhatItCannotRead)
{
    const std::string data = frames16({{1, -1}});
    const struct {
        const char* name;
        std::string file;
    } cases[] = {
        {"empty", ""},
        {"not RIFF", "RIFX" + le32s(36) + "WAVE"},
        {"not WAVE", riff("").replace(8, 4, "AVI ")},
        {"float samples", riff(chunk("fmt ", fmtBody(3, 2, 44100, 32)) + chunk("data", data))},
        {"24 bits", riff(chunk("fmt ", fmtBody(1, 2, 44100, 24)) + chunk("data", data))},
        {"three channels", riff(chunk("fmt ", fmtBody(1, 3, 44100, 16)) + chunk("data", data))},
        {"zero rate", riff(chunk("fmt ", fmtBody(1, 2, 0, 16)) + chunk("data", data))},
        {"65535 channels of 65535 bits",
         riff(chunk("fmt ", fmtBody(1, 65535, 44100, 65535)) + chunk("data", data))},
        {"short fmt", riff(chunk("fmt ", "\x01\0\x02\0")) + chunk("data", data)},
        {"no data", riff(chunk("fmt ", fmtBody(1, 2, 44100, 16)))},
        {"data before fmt", riff(chunk("data", data) + chunk("fmt ", fmtBody(1, 2, 44100, 16)))},
        {"a chunk size past the end", riff("LIST" + le32s(0xFFFFFFFF) + "x")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingTempDir dir;
        RecordingTempDir::write(dir.file("bad.wav"), c.file);
        CWaveFile reader;
        // Each broken file must fail to open, name the file in the error and leave the reader not
        // reading.
        EXPECT_FALSE(reader.open(dir.file("bad.wav")));
        EXPECT_NE(reader.error().find("bad.wav"), std::string::npos) << reader.error();
        EXPECT_FALSE(reader.isReading());
    }
    CWaveFile reader;
    EXPECT_FALSE(reader.open("/nonexistent/x.wav"));
    // A path that cannot be opened is also named in the error.
    EXPECT_NE(reader.error().find("/nonexistent/x.wav"), std::string::npos);
}
