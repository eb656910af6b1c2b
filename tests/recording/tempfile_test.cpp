#include "RecordingTempDir.h"

#include "instrument/recording/engine/CWaveFile.h"
#include "instrument/recording/engine/Ctempfile.h"

#include <gtest/gtest.h>

#include <cmath>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <vector>

using recording::Ctempfile;
using recording::CWaveFile;
using recording::PcmFormat;

namespace {

// A WAV recording whose sample i is i (KA1) and −i (CH2), both modulo 2^15.
std::string makeRecording(const RecordingTempDir& dir, uint16_t channels, int frames, uint16_t bits = 16)
{
    const std::string path = dir.file("source.wav");
    CWaveFile writer;
    writer.setFormat(PcmFormat::pcm(channels, bits, 48000));
    EXPECT_TRUE(writer.create(path));
    std::vector<int32_t> l(static_cast<size_t>(frames)), r(static_cast<size_t>(frames));
    std::vector<uint8_t> l8(static_cast<size_t>(frames)), r8(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        l[size_t(i)] = i % 32768;
        r[size_t(i)] = -(i % 32768);
        l8[size_t(i)] = uint8_t(i);
        r8[size_t(i)] = uint8_t(255 - i);
    }
    if (bits == 16)
        writer.write16(0, l.data(), frames);
    else
        writer.write8(0, l8.data(), frames);
    if (channels == 2) {
        if (bits == 16)
            writer.write16(1, r.data(), frames);
        else
            writer.write8(1, r8.data(), frames);
    }
    EXPECT_TRUE(writer.closeWriting());
    return path;
}

// Collects the worker's reports and waits for its last one.
struct Reports {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::pair<int, int>> list;

    Ctempfile::Progress callback()
    {
        return [this](int percent, int flag) {
            std::lock_guard<std::mutex> guard(lock);
            list.emplace_back(percent, flag);
            changed.notify_all();
        };
    }
    std::pair<int, int> last()
    {
        std::unique_lock<std::mutex> guard(lock);
        changed.wait(guard, [this] {
            return !list.empty() && (list.back().first == 100 || list.back().second != Ctempfile::Running);
        });
        return list.back();
    }
};

struct Loaded {
    RecordingTempDir dir;
    CWaveFile source;
    Ctempfile store;
    Reports reports;

    Loaded(uint16_t channels, int frames, uint16_t bits = 16)
    {
        const std::string path = makeRecording(dir, channels, frames, bits);
        EXPECT_TRUE(source.open(path));
        EXPECT_TRUE(store.start(&source, reports.callback(), dir.path().string()));
        EXPECT_EQ(reports.last(), std::make_pair(100, 0));
        store.wait();
    }
};

} // namespace

TEST(TempfileTest, ReadWindowArithmetic)
{
    // Positions are exact where the step is at most 50; beyond, each point lies inside its step.
    const struct {
        const char* name;
        int total, n;
        double start, span;
        int result;
        int step;      // distance between the points' step starts
        bool jitter;   // points lie anywhere inside their step
        int zerosFrom; // the points from here on are zeros (window past the end); -1: none
    } cases[] = {
        {"T 1000, n 500, whole record: step 2", 1000, 500, 0.0, 1.0, 500, 2, false, -1},
        {"T 100000, n 1000: step 100 with jitter", 100000, 1000, 0.0, 1.0, 1000, 100, true, -1},
        {"span 2 past the end: zero-filled", 1000, 1000, 0.0, 2.0, 1000, 2, false, 500},
        {"fewer samples than points: step 1", 300, 1000, 0.0, 1.0, 300, 1, false, -1},
        {"second half", 1000, 100, 0.5, 0.5, 100, 5, false, -1},
        {"start past the end", 1000, 100, 1.5, 0.5, 0, 5, false, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Loaded loaded(2, c.total);
        ASSERT_EQ(loaded.store.total(), uint64_t(c.total));
        std::vector<int32_t> ka1(size_t(c.n), 12345), ch2(size_t(c.n), 12345);
        const int got = loaded.store.readWindow(ka1.data(), ch2.data(), c.n, c.start, c.span);
        EXPECT_EQ(got, c.result);
        const int first = int(c.total * c.start);
        for (int i = 0; i < got; ++i) {
            if (c.zerosFrom >= 0 && i >= c.zerosFrom) {
                EXPECT_EQ(ka1[size_t(i)], 0) << i;
                EXPECT_EQ(ch2[size_t(i)], 0) << i;
                continue;
            }
            const int base = first + i * c.step;
            // Sample k holds k modulo 32768 (KA1) and its negative (CH2).
            const int offset1 = ((ka1[size_t(i)] - base) % 32768 + 32768) % 32768;
            const int offset2 = ((-ch2[size_t(i)] - base) % 32768 + 32768) % 32768;
            EXPECT_LT(offset1, c.jitter ? c.step : 1) << i;
            EXPECT_LT(offset2, c.jitter ? c.step : 1) << i;
        }
        if (c.jitter) {
            // The channels are thinned independently and the offsets vary.
            int differ = 0, offsets = 0;
            for (int i = 0; i < got; ++i) {
                differ += ka1[size_t(i)] != -ch2[size_t(i)];
                offsets += ka1[size_t(i)] != (first + i * c.step) % 32768;
            }
            EXPECT_GT(differ, got / 2);
            EXPECT_GT(offsets, got / 2);
        }
    }
}

TEST(TempfileTest, ReadRangeGivesConsecutiveSamples)
{
    // Sample k holds k (KA1) and −k (CH2).
    const struct {
        const char* name;
        uint16_t channels;
        uint64_t first;
        int count, result;
    } cases[] = {
        {"inside", 2, 5, 7, 7},
        {"up to the end", 2, 990, 20, 10},
        {"past the end", 2, 1000, 5, 0},
        {"one channel", 1, 300, 64, 64},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Loaded loaded(c.channels, 1000);
        std::vector<int32_t> ka1(size_t(c.count), 12345), ch2(size_t(c.count), 12345);
        ASSERT_EQ(loaded.store.readRange(ka1.data(), ch2.data(), c.first, c.count), c.result);
        for (int i = 0; i < c.result; ++i) {
            EXPECT_EQ(ka1[size_t(i)], int32_t(c.first) + i) << i;
            EXPECT_EQ(ch2[size_t(i)], c.channels == 2 ? -(int32_t(c.first) + i) : 12345) << i;
        }
    }
}

// The points a window fetch must return, computed straight from the thinning rule: start =
// trunc(T × a), step = trunc(T × b ÷ n) (0: step 1 and trunc(b × T) points), point i at
// start + i × step plus a rand() offset modulo the step when the step exceeds 50; a channel ends at
// the first position past its data (its offset drawn already); KA1 draws its offsets before CH2;
// with b above 1 the count is the number of points and those past the data are zeros, as are the points a
// channel lacks when it ended before the other.
struct ExpectedWindow {
    std::vector<int64_t> positions[2]; // −1: a zero past the end
    int result = 0;
};

ExpectedWindow thinningRule(recording::RandSequence& rand, uint64_t total, int n, double a, double b)
{
    ExpectedWindow w;
    const uint64_t start = uint64_t(double(total) * a);
    uint64_t step = uint64_t(double(total) * b / n);
    int points = n;
    if (step == 0) {
        step = 1;
        points = int(std::trunc(b * double(total)));
    }
    for (int c = 0; c < 2; ++c) {
        for (int i = 0; i < n && i < points; ++i) {
            const uint64_t jitter = step > 50 ? uint64_t(rand.next()) % step : 0;
            const uint64_t position = start + uint64_t(i) * step + jitter;
            if (position >= total)
                break;
            w.positions[c].push_back(int64_t(position));
        }
    }
    w.result = int(w.positions[1].size());
    if (b > 1 && w.result < points)
        w.result = points;
    // Up to the count returned, a channel that ended earlier than the other holds zeros.
    for (auto& p : w.positions)
        p.resize(size_t(w.result), -1);
    return w;
}

TEST(TempfileTest, WindowFetchesPickExactlyThePointsOfTheThinningRule)
{
    // Sample k is k modulo 30011 (KA1) and −(k modulo 29989) (CH2): a point read from the wrong
    // position, chunk or channel shows.
    constexpr int kFrames = 700000;
    RecordingTempDir dir;
    {
        CWaveFile writer;
        writer.setFormat(PcmFormat::pcm(2, 16, 48000));
        ASSERT_TRUE(writer.create(dir.file("source.wav")));
        std::vector<int32_t> l(10000), r(10000);
        for (int done = 0; done < kFrames; done += 10000) {
            for (int i = 0; i < 10000; ++i) {
                l[size_t(i)] = (done + i) % 30011;
                r[size_t(i)] = -((done + i) % 29989);
            }
            ASSERT_TRUE(writer.write16(0, l.data(), 10000));
            ASSERT_TRUE(writer.write16(1, r.data(), 10000));
        }
        ASSERT_TRUE(writer.closeWriting());
    }
    CWaveFile source;
    ASSERT_TRUE(source.open(dir.file("source.wav")));
    Ctempfile store;
    Reports reports;
    ASSERT_TRUE(store.start(&source, reports.callback(), dir.path().string()));
    ASSERT_EQ(reports.last(), std::make_pair(100, 0));
    store.wait();

    // One store, windows in this order: the offsets continue the same rand() sequence.
    const struct {
        const char* name;
        int n;
        double start, span;
    } windows[] = {
        {"whole recording, step 70 with offsets", 10000, 0.0, 1.0},
        {"zoomed in below one sample per point", 10000, 0.3, 0.01},
        {"step 14, no offsets", 10000, 0.1, 0.2},
        {"step 63 across many read chunks", 10000, 0.05, 0.9},
        {"offsets running past the end", 10000, 0.6, 0.8},
        {"span 1.5 with offsets: zeros past the end", 10000, 0.0, 1.5},
        {"sparse: step 7000", 100, 0.0, 1.0},
        {"sparse, one point per step near the end", 100, 0.99, 0.01},
        {"start past the end", 1000, 1.2, 0.3},
        {"whole recording again", 10000, 0.0, 1.0},
    };
    recording::RandSequence rand;
    for (const auto& w : windows) {
        SCOPED_TRACE(w.name);
        const ExpectedWindow expected = thinningRule(rand, kFrames, w.n, w.start, w.span);
        std::vector<int32_t> ka1(size_t(w.n), 12345), ch2(size_t(w.n), 12345);
        ASSERT_EQ(store.readWindow(ka1.data(), ch2.data(), w.n, w.start, w.span), expected.result);
        for (int c = 0; c < 2; ++c) {
            const std::vector<int32_t>& got = c == 0 ? ka1 : ch2;
            const auto& positions = expected.positions[c];
            for (size_t i = 0; i < positions.size(); ++i) {
                const int64_t p = positions[i];
                const int32_t want = p < 0 ? 0 : (c == 0 ? int32_t(p % 30011) : -int32_t(p % 29989));
                ASSERT_EQ(got[i], want) << "channel " << c << ", point " << i << ", position " << p;
            }
        }
    }
}

TEST(TempfileTest, OneChannelRecordingHasOneStore)
{
    Loaded loaded(1, 5000);
    EXPECT_FALSE(loaded.store.storeName(0).empty());
    EXPECT_TRUE(loaded.store.storeName(1).empty());
    EXPECT_EQ(std::filesystem::path(loaded.store.storeName(0)).filename().string().substr(0, 4), "QDMX");
    std::vector<int32_t> ka1(100);
    EXPECT_EQ(loaded.store.readWindow(ka1.data(), nullptr, 100, 0.0, 1.0), 100);
    EXPECT_EQ(ka1[99], 99 * 50);
}

TEST(TempfileTest, EightBitRecordingsAreStoredOnTheSixteenBitScale)
{
    Loaded loaded(2, 256, 8);
    std::vector<int32_t> ka1(256), ch2(256);
    ASSERT_EQ(loaded.store.readWindow(ka1.data(), ch2.data(), 256, 0.0, 1.0), 256);
    EXPECT_EQ(ka1[0], -128 * 256);
    EXPECT_EQ(ka1[128], 0);
    EXPECT_EQ(ch2[0], 127 * 256);
}

TEST(TempfileTest, DiscardAndCancelLeaveNoStoreBehind)
{
    const std::filesystem::path tmp = std::filesystem::temp_directory_path();
    {
        Loaded loaded(2, 1000);
        const std::string a = loaded.store.storeName(0), b = loaded.store.storeName(1);
        EXPECT_TRUE(std::filesystem::exists(a));
        EXPECT_TRUE(std::filesystem::exists(b));
        loaded.store.discard();
        EXPECT_FALSE(std::filesystem::exists(a));
        EXPECT_FALSE(std::filesystem::exists(b));
        EXPECT_FALSE(loaded.store.isLoaded());
    }
    // Cancelled after its first block of a 3-block recording: the report says so, and the owner's
    // discard removes the stores.
    RecordingTempDir dir;
    const std::string path = makeRecording(dir, 2, 3 * Ctempfile::kBlockValues);
    CWaveFile source;
    ASSERT_TRUE(source.open(path));
    Ctempfile store;
    Reports reports;
    store.cancel();
    ASSERT_TRUE(store.start(&source, reports.callback(), dir.path().string()));
    const auto last = reports.last();
    EXPECT_EQ(last.second, Ctempfile::Cancelled);
    EXPECT_EQ(last.first, 33);
    store.discard();
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_NE(entry.path().filename().string().substr(0, 4), "QDMX") << entry.path();
}

TEST(TempfileTest, StoreThatCannotBeCreatedEndsTheLoadWithAMessage)
{
    RecordingTempDir dir;
    const std::string path = makeRecording(dir, 1, 100);
    CWaveFile source;
    ASSERT_TRUE(source.open(path));
    Ctempfile store;
    Reports reports;
    ASSERT_TRUE(store.start(&source, reports.callback(), dir.file("missing-folder")));
    EXPECT_EQ(reports.last().second, Ctempfile::Failed);
    store.wait();
    EXPECT_NE(store.error().find("missing-folder"), std::string::npos) << store.error();
    EXPECT_FALSE(store.isLoaded());
}
