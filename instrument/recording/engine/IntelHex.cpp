/*
 * Builds and checks Intel HEX record lines. record() writes each field as an upper-case hex digit
 * pair while summing the bytes into an 8-bit checksum. parse() decodes every digit pair of a line
 * into bytes, checks the length against the count byte, then checks that all bytes, checksum
 * included, sum to zero.
 */
#include "instrument/recording/engine/IntelHex.h"

namespace recording {

namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

void putByte(std::string& out, uint8_t b)
{
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
}

int digit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

bool byteAt(std::string_view line, size_t pos, uint8_t& b)
{
    const int hi = digit(line[pos]), lo = digit(line[pos + 1]);
    if (hi < 0 || lo < 0)
        return false;
    b = uint8_t(hi << 4 | lo);
    return true;
}

} // namespace

std::string IntelHex::record(uint8_t type, uint16_t address, const uint8_t* data, int count)
{
    std::string out;
    out.reserve(size_t(12 + 2 * count));
    out += ':';
    // The sum wraps modulo 256; for count 2, address 0 and type 4 it starts at 6.
    uint8_t sum = uint8_t(count) + uint8_t(address >> 8) + uint8_t(address) + type;
    putByte(out, uint8_t(count));
    putByte(out, uint8_t(address >> 8));
    putByte(out, uint8_t(address));
    putByte(out, type);
    for (int i = 0; i < count; ++i) {
        putByte(out, data[i]);
        sum = uint8_t(sum + data[i]);
    }
    // Negating makes the record's bytes sum to zero: a running sum of 0x06 gives the checksum
    // 0xFA.
    putByte(out, uint8_t(-sum));
    out += '\n';
    return out;
}

std::string IntelHex::extendedLinear(uint16_t upper)
{
    const uint8_t data[2] = {uint8_t(upper >> 8), uint8_t(upper)};
    return record(ExtendedLinear, 0, data, 2);
}

IntelHex::Parse IntelHex::parse(std::string_view line, Record& out)
{
    if (line.empty() || line[0] != ':')
        return NoColon;
    // Eleven characters are the colon and the five fixed bytes with no data; an odd number of
    // digits cannot form whole bytes.
    if (line.size() < 11 || (line.size() - 1) % 2 != 0)
        return BadFormat;
    // Count, two address bytes, type and checksum, plus at most 255 data bytes.
    uint8_t bytes[5 + 255];
    const size_t n = (line.size() - 1) / 2;
    if (n > sizeof bytes)
        return BadFormat;
    uint8_t sum = 0;
    for (size_t i = 0; i < n; ++i) {
        if (!byteAt(line, 1 + 2 * i, bytes[i]))
            return BadFormat;
        sum = uint8_t(sum + bytes[i]);
    }
    // For ":00000001FF", n is 5 and the count byte is 0, so they agree.
    if (size_t(bytes[0]) + 5 != n)
        return BadFormat;
    if (sum != 0)
        return BadChecksum;
    out.count = bytes[0];
    out.address = uint16_t(bytes[1] << 8 | bytes[2]);
    out.type = bytes[3];
    for (size_t i = 0; i < out.count; ++i)
        out.data[i] = bytes[4 + i];
    return Ok;
}

} // namespace recording
