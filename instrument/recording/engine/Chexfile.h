#pragma once

#include "instrument/recording/engine/CFolderFile.h"

namespace recording {

// An Intel HEX recording: one file per channel ("recKA1.hex", "recCH2.hex") beside the property
// file. Each file starts with an extended linear address record for address 0 and carries data
// records of 16 bytes addressed by the byte offset within the channel's data, with an extended
// linear address record after each 64 KiB; closing writes the bytes short of a whole record as one
// shorter record and the end record ":00000001FF". 8-bit samples are one byte each; 16-bit samples
// two bytes, high byte first. Each channel buffers 51200 8-bit or 12800 16-bit values; while
// recording only whole records are written.
//
// Reading checks every record: ":" and a length that matches ("格式错误！"), the checksum
// ("校验时发生错误！"), the type (00 data, 01 end, 02 and 04 accepted, any other "格式错误!").
class Chexfile : public CFolderFile
{
public:
    static constexpr int kRecordBytes = 16;

    Chexfile();
    ~Chexfile() override;

protected:
    std::string dataSuffix(int channel) const override { return channel == KA1 ? "KA1.hex" : "CH2.hex"; }
    size_t bufferLimit() const override { return m_format.bitsPerSample == 8 ? 51200 : 12800; }
    std::string dataStart() const override;
    std::string encode(int c, bool final, size_t& consumed) override;
    int decode(int c, int32_t* out, int count) override;
    void beginReading() override;

private:
    // Reading: bytes of data records not yet delivered, per channel.
    std::vector<uint8_t> m_bytes[2];
    size_t m_head[2] = {0, 0};
    bool m_endRecord[2] = {false, false};
    uint16_t m_upperAddress[2] = {0, 0}; // last extended linear address read
};

} // namespace recording
