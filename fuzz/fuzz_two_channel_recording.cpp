// Fuzzes the text and hex readers on two-channel recordings. The input: a byte choosing text or hex
// (bit 0) and 8 or 16 bits (bit 1), two bytes of a repeat count (1…4096), two bytes per channel of
// the announced sample count (0xFFFF: a billion), then KA1's data and CH2's data separated by the
// first 0xFF byte. Each channel's data is repeated to the count (at most 200000 bytes), so that
// short inputs reach files longer than the readers' 64 KiB chunks. Reading both channels together
// must stop within a read of the shorter channel, zero-fill the caller's arrays, stay
// in the sample range and never deliver more values than the data holds or the property announces.
#include "RecordingFuzzScratch.h"

#include "instrument/recording/engine/CTxtFile.h"
#include "instrument/recording/engine/Chexfile.h"
#include "instrument/recording/engine/PropertyFile.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kChunk = 1000;
constexpr size_t kMaxFileBytes = 200000;

std::unique_ptr<recording::Cbasicfile> reader(bool hex)
{
    if (hex)
        return std::make_unique<recording::Chexfile>();
    return std::make_unique<recording::CTxtFile>();
}

std::string repeated(const std::uint8_t* begin, const std::uint8_t* end, size_t times)
{
    const std::string part(begin, end);
    std::string out;
    for (size_t i = 0; i < times && out.size() + part.size() <= kMaxFileBytes && !part.empty(); ++i)
        out += part;
    return out;
}

// Reads one channel to its end; the number of values.
uint64_t readChannel(recording::Cbasicfile& file, int channel)
{
    std::vector<int32_t> values(kChunk);
    std::vector<uint8_t> bytes(kChunk);
    uint64_t total = 0;
    for (;;) {
        const int n = file.format().bitsPerSample == 16 ? file.read16(channel, values.data(), kChunk)
                                                        : file.read8(channel, bytes.data(), kChunk);
        RecordingFuzzScratch::check(n >= 0 && n <= kChunk, "count in range");
        if (n == 0)
            return total;
        total += uint64_t(n);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const RecordingFuzzScratch scratch("two_channel_recording");
    if (size < 7)
        return 0;
    const bool hex = data[0] & 1;
    const int bits = (data[0] & 2) ? 8 : 16;
    const size_t times = 1 + (size_t(data[1]) | size_t(data[2]) << 8) % 4096;
    recording::PropertyFile::Contents contents;
    contents.format = recording::PcmFormat::pcm(2, bits, 8000);
    for (int c = 0; c < 2; ++c) {
        const unsigned announced = data[3 + 2 * c] | data[4 + 2 * c] << 8;
        contents.counts[c] = announced == 0xFFFF ? 1000000000ull : announced;
    }
    const std::uint8_t* rest = data + 7;
    const std::uint8_t* end = data + size;
    const std::uint8_t* separator = std::find(rest, end, std::uint8_t(0xFF));
    const std::string suffix = hex ? ".hex" : ".txt";
    const std::string ka1 = repeated(rest, separator, times);
    const std::string ch2 = repeated(separator == end ? end : separator + 1, end, times);
    const std::string property = recording::PropertyFile::encode(contents);
    scratch.write("rec数据属性.txt", property.data(), property.size());
    scratch.write("recKA1" + suffix, ka1.data(), ka1.size());
    scratch.write("recCH2" + suffix, ch2.data(), ch2.size());

    // Each channel on its own.
    const auto single = reader(hex);
    if (!single->open(scratch.file("recKA1" + suffix))) {
        RecordingFuzzScratch::check(!single->error().empty(), "a refusal has a message");
        return 0;
    }
    RecordingFuzzScratch::check(single->format().channels == 2 && single->format().bitsPerSample == bits,
                                "the announced format");
    const uint64_t ka1Values = readChannel(*single, 0);
    const uint64_t ch2Values = readChannel(*single, 1);
    // Each value needs at least two characters (text: a digit and a line end, which the last line
    // may lack; hex: two digits).
    RecordingFuzzScratch::check(ka1Values <= (ka1.size() + 1) / 2 && ch2Values <= (ch2.size() + 1) / 2,
                                "no values beyond the data");
    RecordingFuzzScratch::check(ka1Values <= contents.counts[0] && ch2Values <= contents.counts[1],
                                "at most the announced counts");

    // Both channels together: as far as both reach.
    const auto both = reader(hex);
    RecordingFuzzScratch::check(both->open(scratch.file("recCH2" + suffix)), "opens again from CH2's file");
    std::vector<int32_t> a(kChunk), b(kChunk);
    std::vector<uint8_t> a8(kChunk), b8(kChunk);
    uint64_t pairs = 0;
    for (;;) {
        const int n = bits == 16 ? both->readBoth16(a.data(), b.data(), kChunk)
                                 : both->readBoth8(a8.data(), b8.data(), kChunk);
        RecordingFuzzScratch::check(n >= 0 && n <= kChunk, "count in range");
        for (int i = n; i < kChunk; ++i)
            RecordingFuzzScratch::check(bits == 16 ? b[size_t(i)] == 0 : b8[size_t(i)] == 0,
                                        "the rest zero-filled");
        for (int i = 0; i < n && bits == 16; ++i)
            RecordingFuzzScratch::check(a[size_t(i)] >= -32768 && a[size_t(i)] <= 32767 &&
                                            b[size_t(i)] >= -32768 && b[size_t(i)] <= 32767,
                                        "16-bit range");
        if (n == 0)
            break;
        pairs += uint64_t(n);
    }
    // The count is CH2's; a call where KA1 ran out fills KA1's rest with zeros, the next one ends.
    RecordingFuzzScratch::check(pairs <= ch2Values && pairs <= ka1Values + kChunk,
                                "both together stop at the shorter");
    return 0;
}
