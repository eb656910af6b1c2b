// The oscilloscope's per-block path at 96 kHz stereo: one block is 8192 frames (85.3 ms of audio).
//   BM_BlockPath     split of the captured bytes, trigger, copies, readouts and SetSeriesData on a
//                    real oscilloscope screen, on one thread;
//   BM_HandOff       the same behind the real hand-off: a capture thread posts each block to this
//                    thread and waits until it is consumed.
// The counter "percent_of_block" is the time per block in per cent of the block's duration.
#include "instrument/scope/CPlotScreenSink.h"
#include "instrument/scope/engine/CChannelPipeline.h"
#include "platform/audio/CCaptureBackend.h"
#include "platform/audio/CWaveError.h"
#include "platform/audio/CWaveIn.h"
#include "plot/CPlot.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>

#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// 16-bit stereo PCM takes 4 bytes per frame, so 32768 bytes hold 8192 frames, and 8192 / 96000
// gives 0.0853 s per block.
constexpr int kRate = 96000;
constexpr int kBytes = 32768;
constexpr int kFrames = kBytes / 4;
constexpr double kBlockSeconds = double(kFrames) / kRate;

// Interleaves the frames as left then right int16, each copied in the machine's byte order, a 1
// kHz tone (96 samples per period) at 16384 and 8192 with phases 0.7 and 2.3 rad.
std::vector<char> signalBlock()
{
    std::vector<char> bytes(kBytes);
    for (int i = 0; i < kFrames; ++i) {
        const int16_t l = int16_t(std::lround(16384 * std::sin(2 * M_PI * 1000.0 * i / kRate + 0.7)));
        const int16_t r = int16_t(std::lround(8192 * std::sin(2 * M_PI * 1000.0 * i / kRate + 2.3)));
        std::memcpy(&bytes[size_t(i) * 4], &l, 2);
        std::memcpy(&bytes[size_t(i) * 4 + 2], &r, 2);
    }
    return bytes;
}

// A screen with both channels, as the view sets it up.
struct Screen {
    // Members are built in declaration order, so the plot exists before the sink takes its address
    // and the sink before the pipeline takes its.
    plot::CPlot plot;
    scope::CPlotScreenSink sink{&plot};
    scope::CChannelPipeline pipeline{&sink};
    Screen()
    {
        plot.resize(1000, 600);
        plot.AddSeries(0xFFFF00, -1, QStringLiteral("KA1"), nullptr, kFrames);
        plot.AddSeries(0x0000FF, 1, QStringLiteral("CH2"), nullptr, kFrames);
        // The product is formed in 64 bits because 8192 * 10^9 exceeds int; one block gives
        // 85333333 ns.
        plot.SetTimeBase(int64_t(kFrames) * 1000000000LL / kRate);
        pipeline.switchOn(scope::CChannelPipeline::Left, kFrames);
        pipeline.switchOn(scope::CChannelPipeline::Right, kFrames);
    }
};

void BM_BlockPath(benchmark::State& state)
{
    Screen screen;
    const auto bytes = signalBlock();
    // Both buffers get kBytes entries, the same capacity that SplitBlock is told, though a block
    // fills only kFrames of each.
    std::vector<int32_t> left(kBytes), right(kBytes);
    const auto format = platform::CWaveFormat::pcm16(kRate, 2);
    for (auto _ : state) {
        platform::CWaveIn::SplitBlock(bytes.data(), kBytes, format, left.data(), kBytes, right.data(),
                                      kBytes);
        screen.pipeline.processBlock(scope::CChannelPipeline::Left, left.data(), kFrames);
        screen.pipeline.processBlock(scope::CChannelPipeline::Right, right.data(), kFrames);
        // Keeps the pipeline's result observed so the loop body cannot be dropped.
        benchmark::DoNotOptimize(screen.pipeline.powerFactor());
    }
    // With kIsRate and kInvert the counter shows elapsed time / (iterations * block seconds /
    // 100); at 0.853 ms per block it reads 1 per cent.
    state.counters["percent_of_block"] =
        benchmark::Counter(double(state.iterations()) * kBlockSeconds / 100.0,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BlockPath)->Unit(benchmark::kMicrosecond);

// Hands the same block over and over, as fast as the owner consumes them.
class LoopBackend : public platform::CCaptureBackend
{
public:
    int open(const platform::CWaveFormat&, const platform::CWaveDevice&) override
    {
        m_open = true;
        return 0;
    }
    // The failure callback is ignored; the thread calls data with the same block while m_running
    // holds, so the rate is set only by how long each call takes.
    int start(DataCallback data, FailureCallback) override
    {
        m_running = true;
        m_thread = std::thread([this, data] {
            const auto bytes = signalBlock();
            while (m_running)
                data(bytes.data(), int64_t(bytes.size()));
        });
        return 0;
    }
    void stop() override
    {
        // The flag is cleared before the join so the loop ends after its current call; join then
        // waits for that call to return.
        m_running = false;
        if (m_thread.joinable())
            m_thread.join();
    }
    void close() override
    {
        stop();
        m_open = false;
    }
    bool isOpen() const override { return m_open; }
    // Joins the thread before std::thread's destructor, which would terminate the program on a
    // joinable thread.
    ~LoopBackend() override { stop(); }

private:
    // Atomic because the benchmark thread writes it while the capture thread reads it.
    std::atomic<bool> m_running{false};
    std::thread m_thread;
    bool m_open = false;
};

void BM_HandOff(benchmark::State& state)
{
    Screen screen;
    QObject owner;
    // Counts block pairs; a pair counts once its right half has been processed.
    uint64_t handled = 0;
    platform::CWaveIn::Handlers handlers;
    handlers.left = [&](int32_t* s, int n) {
        screen.pipeline.processBlock(scope::CChannelPipeline::Left, s, n);
    };
    handlers.right = [&](int32_t* s, int n) {
        screen.pipeline.processBlock(scope::CChannelPipeline::Right, s, n);
        ++handled;
    };
    platform::CWaveIn capture(&owner, handlers, std::make_unique<LoopBackend>());
    capture.SetFormat(platform::CWaveFormat::pcm16(kRate, 2));
    capture.StartLeft(kBytes);
    capture.StartRight(kBytes);
    QEventLoop loop;
    for (auto _ : state) {
        // Each iteration waits for exactly one more pair; WaitForMoreEvents blocks until posted
        // blocks arrive instead of spinning.
        const uint64_t target = handled + 1;
        while (handled < target)
            loop.processEvents(QEventLoop::WaitForMoreEvents);
    }
    capture.StopLeft();
    capture.StopRight();
    state.counters["percent_of_block"] =
        benchmark::Counter(double(state.iterations()) * kBlockSeconds / 100.0,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// Real time is needed because the work spans two threads and waiting, which the main thread's CPU
// time would miss.
BENCHMARK(BM_HandOff)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // Without a display the offscreen platform lets the application start, unless the environment
    // already names a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Initialize removes the flags it knows; any argument left over ends the run with status 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
