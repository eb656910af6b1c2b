// Fuzzes the readers of text and hex recordings and their property file. The first byte chooses
// what the rest of the input becomes: the KA1 data file of a text recording (0) or of a hex
// recording (1) beside a valid property file, or the property file itself (2). Any input must be
// refused with a message or read up to its real end (at most what the property file announces).
#include "RecordingFuzzScratch.h"

#include "instrument/recording/engine/CTxtFile.h"
#include "instrument/recording/engine/Chexfile.h"
#include "instrument/recording/engine/PropertyFile.h"

#include <cstdint>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const RecordingFuzzScratch scratch("folder_recording");
    if (size == 0)
        return 0;
    const int mode = data[0] % 3;
    const char* rest = reinterpret_cast<const char*>(data + 1);
    const size_t restSize = size - 1;
    const bool hex = mode == 1 || (mode == 2 && (data[0] & 4));
    const std::string suffix = hex ? ".hex" : ".txt";

    recording::PropertyFile::Contents contents;
    contents.format = recording::PcmFormat::pcm(1, (data[0] & 8) ? 8 : 16, 8000);
    contents.counts[0] = 1000000000;
    const std::string property = recording::PropertyFile::encode(contents);
    if (mode == 2)
        scratch.write("rec数据属性.txt", rest, restSize);
    else
        scratch.write("rec数据属性.txt", property.data(), property.size());
    if (mode == 2)
        scratch.write("recKA1" + suffix, "1\n2\n", 4);
    else
        scratch.write("recKA1" + suffix, rest, restSize);
    scratch.write("recCH2" + suffix, "", 0);

    std::unique_ptr<recording::Cbasicfile> reader;
    if (hex)
        reader = std::make_unique<recording::Chexfile>();
    else
        reader = std::make_unique<recording::CTxtFile>();
    if (!reader->open(scratch.file("recKA1" + suffix))) {
        RecordingFuzzScratch::check(!reader->error().empty(), "a refusal has a message");
        return 0;
    }
    const recording::PcmFormat format = reader->format();
    RecordingFuzzScratch::check(format.isUsable(), "usable format");
    std::vector<int32_t> a(1024), b(1024);
    std::vector<uint8_t> a8(1024), b8(1024);
    uint64_t values = 0;
    for (;;) {
        const int n = format.bitsPerSample == 16 ? reader->readBoth16(a.data(), b.data(), 1024)
                                                 : reader->readBoth8(a8.data(), b8.data(), 1024);
        RecordingFuzzScratch::check(n >= 0 && n <= 1024, "count in range");
        if (n == 0)
            break;
        values += uint64_t(n);
        // Each value needs at least two characters (text: a digit and a line end; hex: two digits).
        RecordingFuzzScratch::check(values <= restSize + 4, "no values beyond the data");
        for (int i = 0; i < n && format.bitsPerSample == 16; ++i)
            RecordingFuzzScratch::check(a[size_t(i)] >= -32768 && a[size_t(i)] <= 32767, "16-bit range");
    }
    RecordingFuzzScratch::check(values <= reader->totalSamples(0), "at most the announced count");
    return 0;
}
