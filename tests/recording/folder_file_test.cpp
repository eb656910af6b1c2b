/*
 * Tests the recording engine's folder files. A chosen path names a folder holding a property text
 * and one data file per channel, stored as decimal text or as Intel HEX. Writers are prepared with
 * setFormat, then go through create, per-channel writes and closeWriting, which rewrites the
 * property text with the final counts; readers open a path in the folder and read the channels
 * back in order. The helpers build the expected property text from the byte constants and write
 * folders by hand. Parsing rules and malformed data are then checked case by case, and each
 * failure must be reported through error() as one of the message constants.
 */
#include "RecordingTempDir.h"

#include "instrument/recording/engine/CTxtFile.h"
#include "instrument/recording/engine/Chexfile.h"
#include "instrument/recording/engine/IntelHex.h"
#include "instrument/recording/engine/PropertyFile.h"
#include "instrument/recording/engine/RecordFolder.h"
#include "instrument/recording/engine/RecordMessages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <vector>

using recording::Cbasicfile;
using recording::CFolderFile;
using recording::Chexfile;
using recording::CTxtFile;
using recording::PcmFormat;
using recording::PropertyFile;
using recording::RecordFolder;
namespace messages = recording::messages;

namespace {

// Splits text at '\n'. A last line without an end is kept, a trailing '\n' adds no empty entry,
// and CR characters stay in place.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// GBK bytes of the property file's texts.
const std::string kTitle = "Tavrix\xB1\xA3\xB4\xE6\xCA\xFD\xBE\xDD";
const std::string kBits = "\xB2\xC9\xD1\xF9\xCE\xBB\xCA\xFD";
const std::string kChannels = "\xC9\xF9\xB5\xC0\xCA\xFD";
const std::string kRate = "\xB2\xC9\xD1\xF9\xC6\xB5\xC2\xCA";
const std::string kCount1 = "KA1\xCD\xA8\xB5\xC0\xB5\xE3\xCA\xFD";
const std::string kCount2 = "CH2\xCD\xA8\xB5\xC0\xB5\xE3\xCA\xFD";

// Builds the property text line by line: title, bits, channels, rate, then the KA1 count. The CH2
// count line is added only when count2 is 0 or more, so the default of -1 gives a one-channel
// property.
std::string property(int bits, int channels, int rate, int count1, int count2 = -1)
{
    std::string out = kTitle + "\n" + kBits + std::to_string(bits) + "\n" + kChannels +
                      std::to_string(channels) + "\n" + kRate + std::to_string(rate) + "\n" + kCount1 +
                      std::to_string(count1) + "\n";
    if (count2 >= 0)
        out += kCount2 + std::to_string(count2) + "\n";
    return out;
}

// A recording folder written by hand: "<dir>/rec/rec数据属性.txt" and the data files.
std::string handMade(const RecordingTempDir& dir, const std::string& propertyText, const std::string& suffix,
                     const std::string& ka1, const std::string& ch2 = {})
{
    // The folder is always "rec" under the temporary dir. CH2 is written only for non-empty data.
    // The KA1 path is returned because readers are opened with it.
    const std::filesystem::path folder = dir.path() / "rec";
    std::filesystem::create_directories(folder);
    RecordingTempDir::write((folder / "rec数据属性.txt").string(), propertyText);
    RecordingTempDir::write((folder / ("recKA1" + suffix)).string(), ka1);
    if (!ch2.empty())
        RecordingTempDir::write((folder / ("recCH2" + suffix)).string(), ch2);
    return (folder / ("recKA1" + suffix)).string();
}

} // namespace

TEST(RecordFolderTest, FolderIsThePathWithoutItsFileNamesExtension)
{
    // folderFor strips only the extension of the last path component. Dots in folder names, a path
    // with no extension and a name that starts with a dot are kept, as in "/home/u/.rec".
    const struct {
        const char* chosen;
        const char* folder;
        const char* base;
    } cases[] = {
        {"/home/u/rec.txt", "/home/u/rec", "rec"},
        {"/home/a.b/rec.txt", "/home/a.b/rec", "rec"},
        {"/home/u/.local/rec.hex", "/home/u/.local/rec", "rec"},
        {"/data/my.data/rec.hex", "/data/my.data/rec", "rec"},
        {"/home/u/rec.2024.txt", "/home/u/rec.2024", "rec.2024"},
        {"/home/u/rec", "/home/u/rec", "rec"},
        {"/home/u/.rec", "/home/u/.rec", ".rec"},
        {"记录.txt", "记录", "记录"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        EXPECT_EQ(RecordFolder::folderFor(c.chosen), c.folder);
        EXPECT_EQ(RecordFolder::baseName(RecordFolder::folderFor(c.chosen)), c.base);
    }
}

// Each channel's data file name is built from the folder name: "my.rec" gives "my.recKA1.txt" and
// "my.recCH2.txt".
TEST(FolderFileTest, CreatesTheFolderWithItsFilesAndPropertyText)
{
    RecordingTempDir dir;
    CTxtFile file;
    file.setFormat(PcmFormat::pcm(2, 16, 44100));
    ASSERT_TRUE(file.create(dir.file("my.rec.txt")));
    const std::filesystem::path folder = dir.path() / "my.rec";
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "my.recKA1.txt"));
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "my.recCH2.txt"));
    // create already writes the property text, with both counts at zero.
    EXPECT_EQ(RecordingTempDir::read((folder / "my.rec数据属性.txt").string()), property(16, 2, 44100, 0, 0));
    const int32_t values[3] = {-25, 0, 32767};
    ASSERT_TRUE(file.write16(0, values, 3));
    ASSERT_TRUE(file.write16(1, values, 3));
    ASSERT_TRUE(file.closeWriting());
    // closeWriting rewrites the counts with the values written per channel, here 3 and 3.
    EXPECT_EQ(RecordingTempDir::read((folder / "my.rec数据属性.txt").string()), property(16, 2, 44100, 3, 3));
    // The text format stores one decimal value per line, each line ending in '\n'.
    EXPECT_EQ(RecordingTempDir::read((folder / "my.recKA1.txt").string()), "-25\n0\n32767\n");
}

TEST(FolderFileTest, ExistingFolderOrUnwritablePlaceIsRefusedWithAMessage)
{
    for (int kind = 0; kind < 2; ++kind) {
        SCOPED_TRACE(kind == 0 ? "text" : "hex");
        RecordingTempDir dir;
        std::filesystem::create_directories(dir.path() / "rec");
        std::unique_ptr<Cbasicfile> file;
        if (kind == 0)
            file = std::make_unique<CTxtFile>();
        else
            file = std::make_unique<Chexfile>();
        file->setFormat(PcmFormat::pcm(1, 16, 8000));
        // Both formats refuse to create into an existing folder of the chosen name.
        EXPECT_FALSE(file->create(dir.file(kind == 0 ? "rec.txt" : "rec.hex")));
        EXPECT_NE(file->error().find(dir.file("rec")), std::string::npos) << file->error();
        EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "rec"))
            << "nothing written into the existing folder";
        // A path under a folder that does not exist also fails, with some message.
        EXPECT_FALSE(file->create("/nonexistent-folder/rec.txt"));
        EXPECT_FALSE(file->error().empty());
    }
}

TEST(FolderFileTest, HexRecordsOf20SixteenBitValues)
{
    RecordingTempDir dir;
    Chexfile file;
    file.setFormat(PcmFormat::pcm(1, 16, 8000));
    ASSERT_TRUE(file.create(dir.file("rec.hex")));
    std::vector<int32_t> values(20);
    for (int i = 0; i < 20; ++i)
        values[size_t(i)] = i == 0 ? -1 : i * 0x101;
    ASSERT_TRUE(file.write16(0, values.data(), 20));
    ASSERT_TRUE(file.closeWriting());
    // 40 bytes: two whole records of 8 values, then the remaining 4 values in one 8-byte record.
    const std::vector<std::string> expected = {
        ":020000040000FA",
        ":10000000FFFF0101020203030404050506060707BA",
        ":10001000080809090A0A0B0B0C0C0D0D0E0E0F0F28",
        ":0800200010101111121213134C",
        ":00000001FF",
    };
    const auto got = lines(RecordingTempDir::read(dir.file("rec/recKA1.hex")));
    EXPECT_EQ(got, expected);

    Chexfile reader;
    ASSERT_TRUE(reader.open(dir.file("rec/recKA1.hex")));
    // The 25 slots start at 7, more than the 20 stored. The count returned and back[24] becoming 0
    // show what the read does past the end of the data.
    std::vector<int32_t> back(25, 7);
    EXPECT_EQ(reader.read16(0, back.data(), 25), 20);
    EXPECT_EQ(back[0], -1);
    EXPECT_EQ(std::vector<int32_t>(back.begin(), back.begin() + 20), values);
    EXPECT_EQ(back[24], 0);
}

TEST(FolderFileTest, HexAddressesContinueInTheNext64KiB)
{
    RecordingTempDir dir;
    Chexfile file;
    file.setFormat(PcmFormat::pcm(1, 8, 8000));
    ASSERT_TRUE(file.create(dir.file("rec.hex")));
    // 65536 + 19 bytes fill 4096 full 16-byte records up to address FFF0. An extended address
    // record for segment 1 follows, then one 16-byte and one 3-byte record at 0000 and 0010.
    std::vector<uint8_t> bytes(65536 + 16 + 3);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i * 7);
    ASSERT_TRUE(file.write8(0, bytes.data(), int(bytes.size())));
    ASSERT_TRUE(file.closeWriting());
    const auto got = lines(RecordingTempDir::read(dir.file("rec/recKA1.hex")));
    // The line count is the start record, 4096 data records, the new address record, two data
    // records and the end record, 4101 lines in all.
    ASSERT_EQ(got.size(), 1u + 4096u + 1u + 1u + 1u + 1u);
    EXPECT_EQ(got[4096].substr(0, 9), ":10FFF000");
    EXPECT_EQ(got[4097], ":020000040001F9");
    EXPECT_EQ(got[4098].substr(0, 9), ":10000000");
    EXPECT_EQ(got[4099].substr(0, 9), ":03001000");
    Chexfile reader;
    ASSERT_TRUE(reader.open(dir.file("rec/rec数据属性.txt")));
    std::vector<uint8_t> back(bytes.size());
    EXPECT_EQ(reader.read8(0, back.data(), int(back.size())), int(bytes.size()));
    EXPECT_EQ(back, bytes);
}

// The title must be the first line. Only 8 and 16 bits and 1 or 2 channels are accepted, two
// channels need the CH2 count, and the rate must be present and non-zero. Counts must be plain
// non-negative integers, no other line may appear, and overlong text is refused.
TEST(FolderFileTest, PropertyFileParsing)
{
    const struct {
        const char* name;
        std::string text;
        const char* error; // null: accepted
    } cases[] = {
        {"two channels", property(16, 2, 48000, 5, 5), nullptr},
        {"one channel, CRLF line ends",
         kTitle + "\r\n" + kBits + "8\r\n" + kChannels + "1\r\n" + kRate + "8000\r\n" + kCount1 + "3\r\n",
         nullptr},
        {"empty", "", messages::kNotOurFile},
        {"another program's file", "hello\n" + property(16, 2, 48000, 5, 5), messages::kNotOurFile},
        {"24 bits", property(24, 2, 48000, 5, 5), messages::kBadProperty},
        {"three channels", property(16, 3, 48000, 5, 5), messages::kBadProperty},
        {"unknown line", property(16, 1, 48000, 5) + "x\n", messages::kBadProperty},
        {"count not a number",
         kTitle + "\n" + kBits + "16\n" + kChannels + "1\n" + kRate + "8000\n" + kCount1 + "1e9\n",
         messages::kBadProperty},
        {"negative count", property(16, 1, 48000, -5), messages::kBadProperty},
        {"missing CH2 count", property(16, 2, 48000, 5), messages::kBadProperty},
        {"missing rate", kTitle + "\n" + kBits + "16\n" + kChannels + "1\n" + kCount1 + "1\n",
         messages::kBadProperty},
        {"zero rate", property(16, 1, 0, 5), messages::kBadProperty},
        {"oversized", property(16, 1, 8000, 5) + std::string(5000, '\n'), messages::kBadProperty},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PropertyFile::Contents contents;
        std::string error;
        const bool ok = PropertyFile::parse(c.text, contents, error);
        // A case succeeds exactly when no error is expected, and then the error text is not
        // checked.
        EXPECT_EQ(ok, c.error == nullptr);
        if (c.error) {
            EXPECT_EQ(error, c.error);
        }
    }
}

// Values up to the first bad line are delivered and the reading then stops. Only an optional '-'
// followed by digits within -32768..32767 is accepted, with LF or CRLF ends. Data shorter than the
// counts is not an error.
TEST(FolderFileTest, TextValuesAreReadUntilTheFirstMalformedLine)
{
    const struct {
        const char* name;
        std::string data;
        std::vector<int32_t> values;
        const char* error;
    } cases[] = {
        {"negative value", "-25\n7\n", {-25, 7}, ""},
        {"CRLF and no final line end", "1\r\n-2\r\n3", {1, -2, 3}, ""},
        {"letters", "1\n2x\n3\n", {1}, messages::kBadLine},
        {"empty line", "1\n\n3\n", {1}, messages::kBadLine},
        {"out of 16-bit range", "32767\n-32769\n", {32767}, messages::kBadLine},
        {"plus sign", "+5\n", {}, messages::kBadLine},
        {"double minus", "--5\n", {}, messages::kBadLine},
        {"lone minus", "-\n", {}, messages::kBadLine},
        {"a huge line", std::string(100000, '1'), {}, messages::kBadLine},
        {"counts claim more than the data hold", "4\n5\n", {4, 5}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingTempDir dir;
        // The huge count in the property text keeps the count from limiting the read, so only the
        // data decides where it stops.
        const std::string path = handMade(dir, property(16, 1, 8000, 100000000), ".txt", c.data);
        CTxtFile reader;
        ASSERT_TRUE(reader.open(path)) << reader.error();
        std::vector<int32_t> got(8, 99);
        const int n = reader.read16(0, got.data(), 8);
        EXPECT_EQ(std::vector<int32_t>(got.begin(), got.begin() + n), c.values);
        // A second call continues where the first ended. After the end of the data or a bad line
        // it delivers nothing.
        EXPECT_EQ(reader.read16(0, got.data(), 8), 0) << "the read stops";
        // Clean data leaves error() empty.
        EXPECT_EQ(reader.error(), c.error);
    }
}

TEST(FolderFileTest, HexRecordsAreCheckedOneByOne)
{
    // This record sets the upper address to 0. The good record carries the bytes 01 02 03 04.
    const std::string start = ":020000040000FA\n";
    const std::string good = ":0400000001020304F2\n";
    const struct {
        const char* name;
        std::string data;
        int values; // 8-bit values delivered
        const char* error;
    } cases[] = {
        {"good records and the end", start + good + ":00000001FF\n" + good, 4, ""},
        {"lower-case digits", ":0400000001020304f2\n", 4, ""},
        {"no end record (cut off)", start + good + good, 8, ""},
        {"segment address record", ":020000021000EC\n" + good, 4, ""},
        {"line without colon", good + "0400000001020304F2\n", 4, messages::kBadLine},
        {"count larger than the line", good + ":0500000001020304F1\n", 4, messages::kBadLine},
        {"count smaller than the line", ":0300000001020304F2\n", 0, messages::kBadLine},
        {"not hex", ":04000000010203G4F2\n", 0, messages::kBadLine},
        {"checksum", good + ":0400000001020304F3\n", 4, messages::kBadChecksum},
        {"record type 03", ":0400000301020304EF\n", 0, messages::kBadRecordType},
        {"a huge line", ":" + std::string(100000, '0'), 0, messages::kBadLine},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingTempDir dir;
        const std::string path = handMade(dir, property(8, 1, 8000, 1000), ".hex", c.data);
        Chexfile reader;
        ASSERT_TRUE(reader.open(path)) << reader.error();
        std::vector<uint8_t> got(16);
        EXPECT_EQ(reader.read8(0, got.data(), 16), c.values);
        EXPECT_EQ(reader.error(), c.error);
        // The first four bytes are compared only when the good record was delivered.
        if (c.values >= 4) {
            EXPECT_EQ(std::vector<uint8_t>(got.begin(), got.begin() + 4), (std::vector<uint8_t>{1, 2, 3, 4}));
        }
    }
}

TEST(FolderFileTest, OpeningNeedsOurPropertyFileAndTheDataFiles)
{
    RecordingTempDir dir;
    CTxtFile reader;
    EXPECT_FALSE(reader.open(dir.file("nothing.txt")));
    // Opening a missing folder fails, and the message includes the parent folder's path.
    EXPECT_NE(reader.error().find(dir.path().string()), std::string::npos) << reader.error();

    RecordingTempDir other;
    const std::string path = handMade(other, "not ours\n", ".txt", "1\n");
    EXPECT_FALSE(reader.open(path));
    EXPECT_EQ(reader.error(), messages::kNotOurFile);

    RecordingTempDir missing;
    const std::string onlyKa1 = handMade(missing, property(16, 2, 8000, 1, 1), ".txt", "1\n");
    EXPECT_FALSE(reader.open(onlyKa1)) << "two channels need the CH2 file";
    // A failed open leaves the reader in the not-reading state.
    EXPECT_FALSE(reader.isReading());
}

// A recording that is still being written (or was cut off) reads back up to its last batch.
TEST(FolderFileTest, CutOffRecordingsReadBackUpToTheLastBatch)
{
    for (int kind = 0; kind < 2; ++kind) {
        SCOPED_TRACE(kind == 0 ? "text" : "hex");
        RecordingTempDir dir;
        std::unique_ptr<CFolderFile> writer;
        if (kind == 0)
            writer = std::make_unique<CTxtFile>();
        else
            writer = std::make_unique<Chexfile>();
        writer->setFormat(PcmFormat::pcm(2, 16, 48000));
        ASSERT_TRUE(writer->create(dir.file(kind == 0 ? "rec.txt" : "rec.hex")));
        // The block holds the values -4096 through 4095. Three blocks per channel give 24576
        // values each.
        std::vector<int32_t> block(8192);
        for (int i = 0; i < 8192; ++i)
            block[size_t(i)] = i - 4096;
        for (int b = 0; b < 3; ++b) {
            ASSERT_TRUE(writer->write16(0, block.data(), 8192));
            ASSERT_TRUE(writer->write16(1, block.data(), 8192));
        }
        // Text: 20000 values per batch, the second block passes it (16384 + 8192): one batch of
        // 16384. Hex: 12800 values per batch, whole records only.
        const uint64_t expected = kind == 0 ? 16384 : 24576 / 8 * 8;
        std::unique_ptr<CFolderFile> reader;
        if (kind == 0)
            reader = std::make_unique<CTxtFile>();
        else
            reader = std::make_unique<Chexfile>();
        ASSERT_TRUE(reader->open(writer->dataPath(0))) << reader->error();
        // The check is an upper bound because the count reflects only the batches written so far.
        // The next check rules out an empty read.
        EXPECT_LE(reader->totalSamples(0), expected);
        EXPECT_GT(reader->totalSamples(0), 0u);
        // 30000 slots per channel exceed what either channel can hold, so n is set by the data.
        std::vector<int32_t> l(30000), r(30000);
        const int n = reader->readBoth16(l.data(), r.data(), 30000);
        EXPECT_EQ(uint64_t(n), reader->totalSamples(1));
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(l[size_t(i)], block[size_t(i % 8192)]) << i;
        // Both channels received the same blocks, so their full buffers, including any unfilled
        // tail, must match.
        EXPECT_EQ(r, l);
    }
}
