/*
 * Stores a recording as text: encode writes every buffered value as one decimal line and consumes
 * the whole buffer, whether or not final is set. decode pulls lines through the base class's
 * nextLine and keeps only whole numbers in the format's range.
 */
#include "instrument/recording/engine/CTxtFile.h"

#include "instrument/recording/engine/RecordMessages.h"

#include <charconv>

namespace recording {

namespace {
// The longest line accepted; a longer line is reported with kBadLine through nextLine.
constexpr size_t kMaxLine = 16;
}

CTxtFile::CTxtFile() : CFolderFile(kMaxLine) {}

CTxtFile::~CTxtFile()
{
    // Called here because the base destructor could not reach this class's encode, and buffered
    // values still need encoding.
    closeAll();
}

std::string CTxtFile::encode(int c, bool, size_t& consumed)
{
    const std::vector<int32_t>& values = m_pending[c];
    std::string out;
    // About seven characters per value: "-32768" plus its newline.
    out.reserve(values.size() * 7);
    char digits[16];
    for (int32_t v : values) {
        // 16 characters hold any int32_t value.
        const auto r = std::to_chars(digits, digits + sizeof digits, v);
        out.append(digits, r.ptr);
        out += '\n';
    }
    consumed = values.size();
    return out;
}

int CTxtFile::decode(int c, int32_t* out, int count)
{
    std::string line;
    int got = 0;
    while (got < count && nextLine(c, line, messages::kBadLine)) {
        // A whole decimal number, optionally negative, in the format's range.
        const char* begin = line.data();
        const char* end = begin + line.size();
        const bool negative = begin != end && *begin == '-';
        const char* digits = negative ? begin + 1 : begin;
        int64_t value = 0;
        // The sign is handled by hand and from_chars sees only the digits, so "+5" and "--5" fail
        // the digit check.
        const auto r = std::from_chars(digits, end, value);
        // Example: "-12" parses 12 and stores -12. "", "-", "1.5", " 7" and, for 16-bit data,
        // "40000" are rejected.
        if (digits == end || *digits < '0' || *digits > '9' || r.ec != std::errc() || r.ptr != end ||
            !inRange(negative ? -value : value)) {
            // A bad line stops the read; the values before it are still returned.
            fail(messages::kBadLine);
            break;
        }
        out[got++] = int32_t(negative ? -value : value);
    }
    return got;
}

} // namespace recording
