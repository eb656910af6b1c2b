// What a path names as a recording: every way a user may point at a text or hex recording (a data
// file, the property file, the folder) reaches a reader of the right kind that opens it and reads
// back what was written.
#include "RecordingTempDir.h"

#include "instrument/recording/engine/CTxtFile.h"
#include "instrument/recording/engine/CWaveFile.h"
#include "instrument/recording/engine/Chexfile.h"
#include "instrument/recording/engine/RecordingPath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

using recording::RecordingPath;
using recording::RecordKind;

namespace {

// Writes a two-channel recording of 100 samples (KA1: i − 50, CH2: 50 − i) at dir/chosen.
void writeRecording(const std::string& chosen, RecordKind::Kind kind)
{
    auto writer = RecordKind::make(kind);
    writer->setFormat(recording::PcmFormat::pcm(2, 16, 8000));
    ASSERT_TRUE(writer->create(chosen)) << writer->error();
    std::vector<int32_t> l(100), r(100);
    for (int i = 0; i < 100; ++i) {
        l[size_t(i)] = i - 50;
        r[size_t(i)] = 50 - i;
    }
    ASSERT_TRUE(writer->write16(0, l.data(), 100));
    ASSERT_TRUE(writer->write16(1, r.data(), 100));
    ASSERT_TRUE(writer->closeWriting());
}

} // namespace

TEST(RecordingPathTest, EveryWayToARecordingOpensIt)
{
    RecordingTempDir dir;
    writeRecording(dir.file("w.wav"), RecordKind::Wave);
    writeRecording(dir.file("t.txt"), RecordKind::Text);
    writeRecording(dir.file("h.hex"), RecordKind::Hex);
    const std::string prop = "\xE6\x95\xB0\xE6\x8D\xAE\xE5\xB1\x9E\xE6\x80\xA7.txt"; // "数据属性.txt"
    const struct {
        const char* name;
        std::string path;
        RecordKind::Kind kind;
        std::string file; // what the reader opens
    } cases[] = {
        {"WAV file", dir.file("w.wav"), RecordKind::Wave, dir.file("w.wav")},
        {"text data file", dir.file("t/tCH2.txt"), RecordKind::Text, dir.file("t/tCH2.txt")},
        {"hex data file", dir.file("h/hKA1.hex"), RecordKind::Hex, dir.file("h/hKA1.hex")},
        {"text property file", dir.file("t/t" + prop), RecordKind::Text, dir.file("t/t" + prop)},
        {"hex property file", dir.file("h/h" + prop), RecordKind::Hex, dir.file("h/h" + prop)},
        {"text folder", dir.file("t"), RecordKind::Text, dir.file("t/t" + prop)},
        {"hex folder with a slash", dir.file("h") + "/", RecordKind::Hex, dir.file("h/h" + prop)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RecordingPath::Resolved r = RecordingPath::resolve(c.path);
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(std::filesystem::path(r.file), std::filesystem::path(c.file));
        auto reader = RecordKind::make(r.kind);
        ASSERT_TRUE(reader);
        ASSERT_TRUE(reader->open(r.file)) << reader->error();
        std::vector<int32_t> l(100), ch2(100);
        ASSERT_EQ(reader->readBoth16(l.data(), ch2.data(), 100), 100);
        EXPECT_EQ(l[7], -43);
        EXPECT_EQ(ch2[99], -49);
    }
}

TEST(RecordingPathTest, WhatIsNoRecording)
{
    RecordingTempDir dir;
    std::filesystem::create_directories(dir.path() / "empty");
    // A folder of the data files alone is read through its KA1 file.
    std::filesystem::create_directories(dir.path() / "bare");
    RecordingTempDir::write(dir.file("bare/xKA1.hex"), ":00000001FF\n");
    const struct {
        const char* name;
        std::string path;
        RecordKind::Kind kind;
        std::string file;
    } cases[] = {
        {"empty folder", dir.file("empty"), RecordKind::Unknown, dir.file("empty")},
        {"folder of data files only", dir.file("bare"), RecordKind::Hex, dir.file("bare/xKA1.hex")},
        {"other extension", dir.file("notes.doc"), RecordKind::Unknown, dir.file("notes.doc")},
        {"missing text file", dir.file("gone.TXT"), RecordKind::Text, dir.file("gone.TXT")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RecordingPath::Resolved r = RecordingPath::resolve(c.path);
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.file, c.file);
    }
}
