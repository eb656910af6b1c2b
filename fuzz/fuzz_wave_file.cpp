// Fuzzes the WAV reader: any bytes must be refused with a message or read as frames of a usable
// PCM format, never more data than the file holds; nothing may crash, hang or allocate much.
#include "RecordingFuzzScratch.h"

#include "instrument/recording/engine/CWaveFile.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const RecordingFuzzScratch scratch("wave_file");
    scratch.write("x.wav", reinterpret_cast<const char*>(data), size);
    recording::CWaveFile reader;
    if (!reader.open(scratch.file("x.wav"))) {
        RecordingFuzzScratch::check(!reader.error().empty(), "a refusal has a message");
        RecordingFuzzScratch::check(!reader.isReading(), "refused file not open");
        return 0;
    }
    const recording::PcmFormat format = reader.format();
    RecordingFuzzScratch::check(format.isUsable(), "usable format");
    RecordingFuzzScratch::check(reader.dataBytes() + 44 <= size + 8, "no more data than the file holds");
    std::vector<int32_t> a(4096), b(4096);
    std::vector<uint8_t> a8(4096), b8(4096);
    uint64_t frames = 0;
    for (int guard = 0; guard < 1000; ++guard) {
        const int n = format.bitsPerSample == 16 ? reader.readBoth16(a.data(), b.data(), 4096)
                                                 : reader.readBoth8(a8.data(), b8.data(), 4096);
        RecordingFuzzScratch::check(n >= 0 && n <= 4096, "count in range");
        if (n == 0)
            break;
        frames += uint64_t(n);
    }
    RecordingFuzzScratch::check(frames == reader.totalSamples(0), "reads what it announced");
    reader.closeReading();
    return 0;
}
