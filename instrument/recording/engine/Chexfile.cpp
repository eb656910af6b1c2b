/*
 * Encodes and decodes one channel's samples as Intel HEX text for the folder recording. encode()
 * turns the channel's pending values into 16-byte data records, with addresses counted from the
 * values already written. decode() parses lines into a per-channel byte queue and hands out
 * samples from that queue. beginReading() resets the queue state for both channels before a read.
 */
#include "instrument/recording/engine/Chexfile.h"

#include "instrument/recording/engine/IntelHex.h"
#include "instrument/recording/engine/RecordMessages.h"

namespace recording {

namespace {
// A colon plus two hex digits for each of the 5 fixed bytes (length, two address bytes, type,
// checksum) and up to 255 data bytes: 521 characters.
constexpr size_t kMaxLine = 1 + 2 * (5 + 255);
}

Chexfile::Chexfile() : CFolderFile(kMaxLine) {}

Chexfile::~Chexfile()
{
    closeAll();
}

std::string Chexfile::dataStart() const
{
    return IntelHex::extendedLinear(0);
}

std::string Chexfile::encode(int c, bool final, size_t& consumed)
{
    const std::vector<int32_t>& values = m_pending[c];
    const size_t sampleBytes = m_format.bitsPerSample == 16 ? 2 : 1;
    const size_t perRecord = kRecordBytes / sampleBytes;
    // While recording, only whole records leave the buffer. For 16-bit samples there are 8 per
    // record, so 20 pending values give consumed = 16 and 4 wait for the next batch; the final
    // call writes all 20, the last record holding 8 bytes.
    consumed = final ? values.size() : values.size() / perRecord * perRecord;
    std::string out;
    out.reserve(consumed / perRecord * 45 + 64);
    // Byte position of this batch within the channel's data, continuing after the values already
    // written out.
    uint64_t offset = m_written[c] * sampleBytes;
    uint8_t data[kRecordBytes];
    for (size_t i = 0; i < consumed; i += perRecord) {
        const size_t n = std::min(perRecord, consumed - i);
        for (size_t k = 0; k < n; ++k) {
            const uint32_t v = uint32_t(values[i + k]);
            if (sampleBytes == 2) {
                // High byte first: the value −2 (0xFFFFFFFE) gives the bytes FF FE.
                data[2 * k] = uint8_t(v >> 8);
                data[2 * k + 1] = uint8_t(v);
            } else {
                data[k] = uint8_t(v);
            }
        }
        out += IntelHex::record(IntelHex::Data, uint16_t(offset), data, int(n * sampleBytes));
        offset += n * sampleBytes;
        // When a full record ends on a 64 KiB boundary, e.g. offset 65536, record 0x0001 announces
        // the upper address of the records that follow.
        if (n == perRecord && offset % 65536 == 0)
            out += IntelHex::extendedLinear(uint16_t(offset >> 16));
    }
    if (final)
        out += IntelHex::endOfFile();
    return out;
}

void Chexfile::beginReading()
{
    for (int c = 0; c < 2; ++c) {
        m_bytes[c].clear();
        m_head[c] = 0;
        m_endRecord[c] = false;
        m_upperAddress[c] = 0;
    }
}

int Chexfile::decode(int c, int32_t* out, int count)
{
    const size_t sampleBytes = m_format.bitsPerSample == 16 ? 2 : 1;
    std::vector<uint8_t>& bytes = m_bytes[c];
    size_t& head = m_head[c];
    std::string line;
    IntelHex::Record record;
    int got = 0;
    while (got < count) {
        if (bytes.size() - head >= sampleBytes) {
            if (sampleBytes == 2)
                out[got++] = int16_t(uint16_t(bytes[head] << 8 | bytes[head + 1]));
            else
                out[got++] = bytes[head];
            head += sampleBytes;
            continue;
        }
        // Keep the odd byte of a value split across records, drop the delivered ones.
        bytes.erase(bytes.begin(), bytes.begin() + std::ptrdiff_t(head));
        head = 0;
        if (m_endRecord[c] || !nextLine(c, line, messages::kBadLine))
            break;
        if (line.empty())
            continue;
        switch (IntelHex::parse(line, record)) {
        case IntelHex::Ok:
            break;
        case IntelHex::NoColon:
        case IntelHex::BadFormat:
            fail(messages::kBadLine);
            return got;
        case IntelHex::BadChecksum:
            fail(messages::kBadChecksum);
            return got;
        }
        switch (record.type) {
        case IntelHex::Data:
            // Data bytes join the queue in record order; the record's address is not consulted.
            bytes.insert(bytes.end(), record.data, record.data + record.count);
            break;
        case IntelHex::EndOfFile:
            m_endRecord[c] = true;
            break;
        case IntelHex::ExtendedLinear:
            if (record.count == 2)
                m_upperAddress[c] = uint16_t(record.data[0] << 8 | record.data[1]);
            break;
        case IntelHex::ExtendedSegment:
            break;
        default:
            fail(messages::kBadRecordType);
            return got;
        }
    }
    return got;
}

} // namespace recording
