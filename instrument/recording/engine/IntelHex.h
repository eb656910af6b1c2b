#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace recording {

// Intel HEX records: ":" count(2) address(4) type(2) data(2 × count) checksum(2), upper-case hex
// digits; the checksum is the two's complement of the sum of the record's bytes.
class IntelHex
{
public:
    enum Type : uint8_t { Data = 0x00, EndOfFile = 0x01, ExtendedSegment = 0x02, ExtendedLinear = 0x04 };
    enum Parse { Ok, NoColon, BadFormat, BadChecksum };

    struct Record {
        uint8_t count = 0;
        uint16_t address = 0;
        uint8_t type = 0;
        uint8_t data[255] = {};
    };

    // One record with its line end.
    static std::string record(uint8_t type, uint16_t address, const uint8_t* data, int count);
    // The extended linear address record for the 64 KiB page upper (":02000004" upper checksum).
    static std::string extendedLinear(uint16_t upper);
    static std::string endOfFile() { return ":00000001FF\n"; }

    // Parses one line without its line end. BadFormat: not hex digits, or a length that does not
    // match the record's count.
    static Parse parse(std::string_view line, Record& out);
};

} // namespace recording
