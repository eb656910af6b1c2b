// Recording and replay at the instrument's largest load, 96 kHz stereo, 16 bits:
//   BM_RecordBlock/<format>  one captured block (8192 frames, KA1 then CH2) handed to the recorder,
//                            write-outs included; "percent_of_block" is the time per block in per
//                            cent of the block's 85.3 ms.
//   BM_ConvertRecording      the temporary store's conversion of a 60-second WAV (the worker's whole
//                            run); bytes_per_second is the rate of the recording's data, so a
//                            one-hour recording (1.38 GB) takes 3600 × 384000 ÷ rate seconds.
//   BM_ReadWindow/<span>     one window of 10000 points per channel from the store (span in per
//                            mille of the recording: 1 ‰ reads a contiguous stretch, 1000 ‰ jumps).
//   BM_ReadWindowHour/<span> the same from the store of a one-hour 96 kHz stereo recording (345.6
//                            million samples per channel, 2.76 GB of store, made once for all spans;
//                            the first run converts it, which takes a while); each iteration scrolls
//                            the window by a third of its span, as dragging the overview strip does.
#include "instrument/recording/engine/CWaveFile.h"
#include "instrument/recording/engine/Cbasicfile.h"
#include "instrument/recording/engine/Ctempfile.h"
#include "instrument/recording/engine/RecordKind.h"
#include "tests/support/ScratchDir.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <vector>

namespace {

constexpr int kRate = 96000;
constexpr int kFrames = 8192;
constexpr double kBlockSeconds = double(kFrames) / kRate;

// A new folder of this run's own; each benchmark removes it when done.
std::filesystem::path scratch()
{
    return testsupport::ScratchDir::create("bench_recording_");
}

std::vector<int32_t> sine(double frequency, int amplitude, int offset)
{
    std::vector<int32_t> v(kFrames);
    for (int i = 0; i < kFrames; ++i)
        v[size_t(i)] =
            int32_t(std::lround(amplitude * std::sin(2 * M_PI * frequency * (i + offset) / kRate)));
    return v;
}

void BM_RecordBlock(benchmark::State& state)
{
    const auto kind = recording::RecordKind::Kind(state.range(0));
    const auto folder = scratch();
    const auto left = sine(1000, 16000, 0), right = sine(1000, 8000, 17);
    std::unique_ptr<recording::Cbasicfile> writer;
    int64_t blocks = 0;
    for (auto _ : state) {
        // A fresh recording every 200 blocks keeps the disk use bounded.
        if (blocks++ % 200 == 0) {
            state.PauseTiming();
            writer.reset();
            std::filesystem::remove_all(folder);
            std::filesystem::create_directories(folder);
            writer = recording::RecordKind::make(kind);
            writer->setFormat(recording::PcmFormat::pcm(2, 16, kRate));
            const std::string name = std::string("rec.") + recording::RecordKind::extension(kind);
            const bool created = writer->create((folder / name).string());
            state.ResumeTiming();
            if (!created) {
                state.SkipWithError(writer->error().c_str());
                break;
            }
        }
        writer->write16(0, left.data(), kFrames);
        writer->write16(1, right.data(), kFrames);
    }
    writer.reset();
    std::filesystem::remove_all(folder);
    // elapsed ÷ (iterations × block duration) × 100
    state.counters["percent_of_block"] = benchmark::Counter(
        kBlockSeconds / 100.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetLabel(recording::RecordKind::extension(kind));
}
BENCHMARK(BM_RecordBlock)
    ->Arg(recording::RecordKind::Wave)
    ->Arg(recording::RecordKind::Text)
    ->Arg(recording::RecordKind::Hex)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(600);

std::string makeWave(const std::filesystem::path& folder, int seconds)
{
    const std::string path = (folder / "source.wav").string();
    recording::CWaveFile writer;
    writer.setFormat(recording::PcmFormat::pcm(2, 16, kRate));
    writer.create(path);
    const auto left = sine(1000, 16000, 0), right = sine(50, 8000, 0);
    for (int b = 0; b < seconds * kRate / kFrames; ++b) {
        writer.write16(0, left.data(), kFrames);
        writer.write16(1, right.data(), kFrames);
    }
    writer.closeWriting();
    return path;
}

// Runs a whole conversion of source into folder.
bool convert(recording::Ctempfile& store, recording::Cbasicfile& source, const std::string& folder)
{
    std::mutex lock;
    std::condition_variable done;
    int last = -1, flag = 0;
    store.start(
        &source,
        [&](int percent, int f) {
            std::lock_guard<std::mutex> guard(lock);
            if (percent == 100 || f != 0) {
                last = percent;
                flag = f;
                done.notify_all();
            }
        },
        folder);
    std::unique_lock<std::mutex> guard(lock);
    done.wait(guard, [&] { return last >= 0; });
    guard.unlock();
    store.wait();
    return flag == 0;
}

void BM_ConvertRecording(benchmark::State& state)
{
    const auto folder = scratch();
    const std::string path = makeWave(folder, 60);
    uint64_t bytes = 0;
    for (auto _ : state) {
        recording::CWaveFile source;
        source.open(path);
        recording::Ctempfile store;
        if (!convert(store, source, folder.string())) {
            state.SkipWithError("conversion failed");
            break;
        }
        bytes += source.dataBytes();
        state.PauseTiming();
        store.discard();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(bytes));
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ConvertRecording)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_ReadWindow(benchmark::State& state)
{
    const auto folder = scratch();
    const std::string path = makeWave(folder, 60);
    recording::CWaveFile source;
    source.open(path);
    recording::Ctempfile store;
    convert(store, source, folder.string());
    std::vector<int32_t> a(10000), b(10000);
    const double span = double(state.range(0)) / 1000.0;
    double start = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.readWindow(a.data(), b.data(), 10000, start, span));
        start = start + span < 1 ? start + span / 3 : 0;
    }
    store.discard();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ReadWindow)->Arg(1)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// A recording of any length without a file: KA1 a ramp, CH2 its negative (16-bit, stereo).
class SyntheticRecording : public recording::Cbasicfile
{
public:
    explicit SyntheticRecording(uint64_t frames) : m_frames(frames)
    {
        setFormat(recording::PcmFormat::pcm(2, 16, kRate));
        m_reading = true;
    }
    bool write8(int, const uint8_t*, int) override { return false; }
    bool write16(int, const int32_t*, int) override { return false; }
    bool create(const std::string&) override { return false; }
    bool closeWriting() override { return false; }
    int readBoth16(int32_t* ka1, int32_t* ch2, int count) override
    {
        const int n = int(std::min<uint64_t>(uint64_t(std::max(count, 0)), m_frames - m_done));
        for (int i = 0; i < n; ++i) {
            ka1[i] = int32_t(int16_t(m_done + uint64_t(i)));
            if (ch2)
                ch2[i] = -ka1[i];
        }
        m_done += uint64_t(n);
        return n;
    }
    int readBoth8(uint8_t*, uint8_t*, int) override { return 0; }
    int read8(int, uint8_t*, int) override { return 0; }
    int read16(int, int32_t*, int) override { return 0; }
    bool open(const std::string&) override { return false; }
    void closeReading() override {}
    uint64_t totalSamples(int) const override { return m_frames; }

private:
    uint64_t m_frames;
    uint64_t m_done = 0;
};

// The store of one hour at 96 kHz, converted on first use and removed at exit.
struct HourStore {
    std::filesystem::path folder = scratch();
    SyntheticRecording source{uint64_t(3600) * kRate};
    recording::Ctempfile store;
    bool ok = false;

    HourStore() { ok = convert(store, source, folder.string()) && store.total() == source.totalSamples(0); }
    ~HourStore()
    {
        store.discard();
        std::filesystem::remove_all(folder);
    }
};

void BM_ReadWindowHour(benchmark::State& state)
{
    static HourStore hour;
    if (!hour.ok) {
        state.SkipWithError("the one-hour store could not be made");
        return;
    }
    std::vector<int32_t> a(10000), b(10000);
    const double span = double(state.range(0)) / 1000.0;
    double start = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(hour.store.readWindow(a.data(), b.data(), 10000, start, span));
        start = start + span < 1 ? start + span / 3 : 0;
    }
}
BENCHMARK(BM_ReadWindowHour)->Arg(1)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace
