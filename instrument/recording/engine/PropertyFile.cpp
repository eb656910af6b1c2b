/*
 * Writes and reads the property file of a recording as GBK text lines. encode() emits the title
 * line and one label-plus-number line per item, adding the second channel's count only for two
 * channels. parse() requires the title as the first line and matches each later line by its label
 * prefix. Each number is checked against a range. The format is built from bits, channels and rate
 * through PcmFormat::pcm only after every required item was seen.
 */
#include "instrument/recording/engine/PropertyFile.h"

#include "instrument/recording/engine/RecordMessages.h"

#include <string_view>

namespace recording {

namespace {

// The GBK bytes of the file's texts.
constexpr std::string_view kTitle = "Tavrix\xB1\xA3\xB4\xE6\xCA\xFD\xBE\xDD"; // Tavrix保存数据
constexpr std::string_view kBits = "\xB2\xC9\xD1\xF9\xCE\xBB\xCA\xFD";        // 采样位数
constexpr std::string_view kChannels = "\xC9\xF9\xB5\xC0\xCA\xFD";            // 声道数
constexpr std::string_view kRate = "\xB2\xC9\xD1\xF9\xC6\xB5\xC2\xCA";        // 采样频率
constexpr std::string_view kCount1 = "KA1\xCD\xA8\xB5\xC0\xB5\xE3\xCA\xFD";   // KA1通道点数
constexpr std::string_view kCount2 = "CH2\xCD\xA8\xB5\xC0\xB5\xE3\xCA\xFD";   // CH2通道点数
// Upper bound on a sample count read from a file, 2^40.
constexpr uint64_t kMaxCount = uint64_t(1) << 40;

// A whole unsigned decimal number up to limit.
bool number(std::string_view text, uint64_t limit, uint64_t& value)
{
    // At most 13 digits keep the value below 10^13, so value * 10 cannot overflow 64 bits before
    // the limit is checked.
    if (text.empty() || text.size() > 13)
        return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + uint64_t(c - '0');
    }
    return value <= limit;
}

// rest receives what follows the label; on a mismatch it is left untouched.
bool startsWith(std::string_view line, std::string_view label, std::string_view& rest)
{
    if (line.substr(0, label.size()) != label)
        return false;
    rest = line.substr(label.size());
    return true;
}

} // namespace

std::string PropertyFile::encode(const Contents& contents)
{
    const PcmFormat& f = contents.format;
    std::string out;
    out.append(kTitle).append("\n");
    out.append(kBits).append(std::to_string(f.bitsPerSample)).append("\n");
    out.append(kChannels).append(std::to_string(f.channels)).append("\n");
    out.append(kRate).append(std::to_string(f.samplesPerSec)).append("\n");
    out.append(kCount1).append(std::to_string(contents.counts[0])).append("\n");
    // A mono file carries no CH2 line; parse() sets counts[1] to zero for it.
    if (f.channels == 2)
        out.append(kCount2).append(std::to_string(contents.counts[1])).append("\n");
    return out;
}

bool PropertyFile::parse(const std::string& bytes, Contents& contents, std::string& error)
{
    // Starts from empty contents, so nothing from an earlier call remains.
    contents = Contents{};
    if (bytes.size() > kMaxBytes) {
        error = messages::kBadProperty;
        return false;
    }
    uint64_t bits = 0, channels = 0, rate = 0;
    bool haveCount[2] = {false, false};
    bool first = true;
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t end = bytes.find('\n', pos);
        if (end == std::string::npos)
            end = bytes.size();
        std::string_view line(bytes.data() + pos, end - pos);
        // After a last line without '\n', pos passes the size by one, which ends the loop.
        pos = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (first) {
            first = false;
            // Empty input never reaches this check; the test after the loop reports it as not
            // ours.
            if (line != kTitle) {
                error = messages::kNotOurFile;
                return false;
            }
            continue;
        }
        // Blank lines are skipped. A line with no known label leaves ok false and fails the whole
        // parse.
        if (line.empty())
            continue;
        std::string_view rest;
        uint64_t value = 0;
        bool ok = false;
        if (startsWith(line, kBits, rest))
            ok = number(rest, 16, value) && (value == 8 || value == 16) && (bits = value, true);
        else if (startsWith(line, kChannels, rest))
            ok = number(rest, 2, value) && value >= 1 && (channels = value, true);
        else if (startsWith(line, kRate, rest))
            ok = number(rest, 100000000, value) && value > 0 && (rate = value, true);
        else if (startsWith(line, kCount1, rest))
            ok = number(rest, kMaxCount, contents.counts[0]) && (haveCount[0] = true);
        else if (startsWith(line, kCount2, rest))
            ok = number(rest, kMaxCount, contents.counts[1]) && (haveCount[1] = true);
        // A repeated label is accepted, and its last value is the one kept.
        if (!ok) {
            error = messages::kBadProperty;
            return false;
        }
    }
    if (first) {
        error = messages::kNotOurFile;
        return false;
    }
    // Each range check already refuses zero, so a zero here means the item never appeared.
    if (!bits || !channels || !rate || !haveCount[0] || (channels == 2 && !haveCount[1])) {
        error = messages::kBadProperty;
        return false;
    }
    // The casts keep every value, since bits ≤ 16, channels ≤ 2 and rate ≤ 10^8 were checked
    // above.
    contents.format = PcmFormat::pcm(uint16_t(channels), uint16_t(bits), uint32_t(rate));
    // A stray CH2 line in a mono file is dropped: channels 1 with a CH2 count of 500 yields counts
    // {N, 0}.
    if (channels == 1)
        contents.counts[1] = 0;
    return true;
}

} // namespace recording
