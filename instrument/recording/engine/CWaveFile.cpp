/*
 * Writes and reads PCM recordings as a single RIFF WAVE file. create writes a header whose data
 * size is 0. Writes fill a buffer of interleaved frames, and each write-out appends it after the
 * data already written and then updates both size fields, so the file stays readable after every
 * completed write-out. open walks the chunks to find a PCM fmt chunk followed by a data chunk.
 * Reads then fetch frames straight from the file, with one read position per channel.
 */
#include "instrument/recording/engine/CWaveFile.h"

#include "instrument/recording/engine/MessageText.h"
#include "instrument/recording/engine/RecordMessages.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace recording {

namespace {

// These helpers store and load integers low byte first, the byte order of RIFF.
void put16(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

void put32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

uint32_t get16(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}

uint32_t get32(const uint8_t* p)
{
    return get16(p) | get16(p + 2) << 16;
}

// The extensible format tag; such a file is read only when its sub-format is PCM.
constexpr uint16_t kExtensible = 0xFFFE;
// The tail of the PCM sub-format identifier of an extensible fmt chunk (after its first two bytes).
constexpr uint8_t kPcmGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                      0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
// Size of the read scratch buffer; how many frames fit depends on blockAlign.
constexpr size_t kReadChunkBytes = 65536;

} // namespace

// The limit is clamped to kMaxDataBytes, so a larger request cannot raise it.
CWaveFile::CWaveFile(uint64_t maxDataBytes) : m_maxDataBytes(std::min(maxDataBytes, kMaxDataBytes)) {}

CWaveFile::~CWaveFile()
{
    if (m_writing)
        closeWriting();
    if (m_reading)
        closeReading();
}

bool CWaveFile::create(const std::string& path)
{
    if (!canCreate())
        return false;
    if (!m_file.create(path))
        return fail(MessageText::format(messages::kCannotCreate, path, m_file.error()));
    uint8_t header[kHeaderBytes] = {};
    std::memcpy(header, "RIFF", 4);
    // The RIFF size counts everything after its own field; with no data that is 36 bytes.
    put32(header + 4, 36);
    std::memcpy(header + 8, "WAVEfmt ", 8);
    // A 16-byte fmt chunk, the plain PCM layout.
    put32(header + 16, 16);
    put16(header + 20, m_format.formatTag);
    put16(header + 22, m_format.channels);
    put32(header + 24, m_format.samplesPerSec);
    put32(header + 28, m_format.avgBytesPerSec);
    put16(header + 32, m_format.blockAlign);
    put16(header + 34, m_format.bitsPerSample);
    std::memcpy(header + 36, "data", 4);
    // The data size starts at 0; writeSizes updates both sizes after every write-out.
    put32(header + 40, 0);
    if (!m_file.writeAt(0, header, sizeof header)) {
        const std::string reason = m_file.error();
        // The file that was created stays on disk; it is only closed.
        m_file.close();
        return fail(MessageText::format(messages::kCannotCreate, path, reason));
    }
    m_path = path;
    m_buffer.assign(kBufferBytes, 0);
    m_pos = 0;
    m_dataBytes = 0;
    m_writing = true;
    return true;
}

bool CWaveFile::write8(int channel, const uint8_t* bytes, int count)
{
    if (!canWrite(channel, 8))
        return false;
    return write(channel, bytes, count);
}

bool CWaveFile::write16(int channel, const int32_t* values, int count)
{
    if (!canWrite(channel, 16))
        return false;
    return write(channel, values, count);
}

// Two channels: a KA1 block fills the left slots of the frames from the write position without
// advancing it; the CH2 block that follows fills the right slots and advances. One channel: every
// write advances. After an advancing write the buffer is written out once the position before the
// write plus one and a half times the block's bytes passes 51200, so that the next block of the same
// size still fits; a block that does not fit is preceded by a write-out (and the buffer grows for a
// block larger than the whole buffer).
template <typename Sample> bool CWaveFile::write(int channel, const Sample* values, int count)
{
    if (count <= 0)
        return true;
    const size_t sampleBytes = sizeof(Sample) == 1 ? 1 : 2;
    const size_t frameBytes = m_format.blockAlign;
    // need counts whole frames even for one channel's block. Example: two 16-bit channels give
    // blockAlign 4, so 100 values need 400 bytes.
    const size_t need = size_t(count) * frameBytes;
    const bool stereo = m_format.channels == 2;
    // The left slots of a two-channel block were placed by the KA1 write; CH2 fills the same frames.
    if (!(stereo && channel == CH2)) {
        if (m_pos + need > m_buffer.size()) {
            if (!writeOut())
                return false;
            if (need > m_buffer.size())
                m_buffer.resize(need);
        }
        // The limit is checked on whole frames before any byte is placed. The data buffered so far
        // are written out, and writing then stops with kSizeLimit.
        if (m_dataBytes + m_pos + need > m_maxDataBytes) {
            writeOut();
            return stopWith(messages::kSizeLimit);
        }
        if (stereo) {
            // Zeroing first leaves the right slots silent if no CH2 block follows.
            std::fill(m_buffer.begin() + m_pos, m_buffer.begin() + m_pos + need, 0);
            // How many frames have a left value; a longer CH2 block zeroes the left slots after
            // these.
            m_leftFrames = count;
        }
    } else if (m_pos + need > m_buffer.size()) {
        // A CH2 block longer than the KA1 block before it: keep the frames whole.
        if (!writeOut())
            return false;
        if (need > m_buffer.size())
            m_buffer.resize(need);
        std::fill(m_buffer.begin(), m_buffer.begin() + need, 0);
        m_leftFrames = 0;
    } else if (count > m_leftFrames) {
        // Frames without a KA1 value get silence on the left.
        std::fill(m_buffer.begin() + m_pos + size_t(m_leftFrames) * frameBytes,
                  m_buffer.begin() + m_pos + need, 0);
    }
    // For CH2 in two channels the pointer starts one sample in, at the right slot.
    uint8_t* frame = m_buffer.data() + m_pos + (stereo && channel == CH2 ? sampleBytes : 0);
    for (int i = 0; i < count; ++i, frame += frameBytes) {
        if constexpr (std::is_same_v<Sample, uint8_t>)
            frame[0] = values[i];
        else
            put16(frame, uint32_t(values[i]));
    }
    // KA1 does not advance; the CH2 block that follows completes these frames.
    if (stereo && channel == KA1)
        return true;
    const size_t before = m_pos;
    m_pos += need;
    m_leftFrames = 0;
    // Example with one 16-bit channel: at position 30000, a 16000-byte block gives 30000 + 24000 =
    // 54000 > 51200, so the buffer is written out now.
    if (before + need * 3 / 2 > size_t(kWriteOutMark))
        return writeOut();
    return true;
}

bool CWaveFile::writeOut()
{
    // With nothing buffered there is no write, and the size fields stay as they are.
    if (m_pos == 0)
        return true;
    // Appending at header plus m_dataBytes keeps the batches in order.
    if (!m_file.writeAt(kHeaderBytes + m_dataBytes, m_buffer.data(), m_pos))
        return stopWith(MessageText::format(messages::kCannotWrite, m_path, m_file.error()));
    m_dataBytes += m_pos;
    m_pos = 0;
    // The sizes are updated after the data, so they never describe bytes that are not yet on disk.
    if (!writeSizes())
        return stopWith(MessageText::format(messages::kCannotWrite, m_path, m_file.error()));
    return true;
}

bool CWaveFile::writeSizes()
{
    uint8_t size[4];
    put32(size, uint32_t(36 + m_dataBytes));
    if (!m_file.writeAt(4, size, 4))
        return false;
    put32(size, uint32_t(m_dataBytes));
    return m_file.writeAt(40, size, 4);
}

// Ends the recording after a failure: the file keeps what its size fields describe.
bool CWaveFile::stopWith(std::string message)
{
    m_file.close();
    m_writing = false;
    m_pos = 0;
    m_buffer = {};
    return fail(std::move(message));
}

bool CWaveFile::closeWriting()
{
    if (!m_writing)
        return false;
    // The file is closed even when the last write-out fails; the result reports that failure.
    const bool ok = writeOut();
    m_file.close();
    m_writing = false;
    m_buffer = {};
    return ok;
}

bool CWaveFile::open(const std::string& path)
{
    m_error.clear();
    if (m_writing || m_reading)
        return false;
    if (!m_file.openForReading(path))
        return fail(MessageText::format(messages::kCannotOpen, path, m_file.error()));
    m_path = path;
    std::string reason;
    if (!parseHeader(reason)) {
        m_file.close();
        return fail(MessageText::format(messages::kNotWave, path, reason));
    }
    // Both read positions start at the first frame.
    m_readFrame[0] = m_readFrame[1] = 0;
    m_reading = true;
    return true;
}

bool CWaveFile::parseHeader(std::string& reason)
{
    const int64_t length = m_file.length();
    uint8_t riff[12];
    // The file must start with "RIFF", a size and "WAVE"; the RIFF size itself is not checked.
    if (length < 12 || m_file.readAt(0, riff, 12) != 12 || std::memcmp(riff, "RIFF", 4) != 0 ||
        std::memcmp(riff + 8, "WAVE", 4) != 0) {
        reason = "不是RIFF WAVE文件";
        return false;
    }
    bool haveFormat = false;
    uint64_t pos = 12;
    // Each chunk starts with an 8-byte header holding a four-character ID and a 32-bit size.
    while (pos + 8 <= uint64_t(length)) {
        uint8_t chunk[8];
        if (m_file.readAt(pos, chunk, 8) != 8)
            break;
        const uint32_t size = get32(chunk + 4);
        const uint64_t body = pos + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            uint8_t fmt[40] = {};
            // At most 40 bytes of the fmt chunk are read; fewer than 16 means the chunk is
            // incomplete.
            if (size < 16 || m_file.readAt(body, fmt, std::min<size_t>(size, sizeof fmt)) < 16) {
                reason = "格式块不完整";
                return false;
            }
            uint16_t tag = uint16_t(get16(fmt));
            // An extensible chunk counts as PCM when the sub-format at offset 24 is PCM and the
            // rest of its identifier matches.
            if (tag == kExtensible && size >= 40 && get16(fmt + 24) == PcmFormat::kPcm &&
                std::memcmp(fmt + 26, kPcmGuidTail, sizeof kPcmGuidTail) == 0)
                tag = PcmFormat::kPcm;
            const uint16_t channels = uint16_t(get16(fmt + 2));
            const uint32_t rate = get32(fmt + 4);
            const uint16_t align = uint16_t(get16(fmt + 12));
            const uint16_t bits = uint16_t(get16(fmt + 14));
            if (tag != PcmFormat::kPcm) {
                reason = "不是PCM数据";
                return false;
            }
            m_format = PcmFormat::pcm(channels, bits, rate);
            // The stored block alignment must equal the one rebuilt from the channels, bits and
            // rate, so other frame layouts are refused.
            if (!m_format.isUsable() || align != m_format.blockAlign) {
                reason = "只能读取1或2个声道、8或16位的PCM数据";
                return false;
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) {
                reason = "数据块之前没有格式块";
                return false;
            }
            m_dataOffset = body;
            // A size that claims more than the file holds (a cut-off file) ends at the file's end.
            m_dataBytes = std::min<uint64_t>(size, uint64_t(length) - body);
            // Example: blockAlign 4 and 1002 data bytes leave 1000 bytes, which is 250 frames.
            m_dataBytes -= m_dataBytes % m_format.blockAlign;
            return true;
        }
        // Chunk bodies are padded to an even length. Example: a 5-byte chunk at 12 puts the next
        // one at 12 + 8 + 5 + 1 = 26.
        pos = body + size + (size & 1);
    }
    reason = haveFormat ? "没有数据块" : "没有格式块";
    return false;
}

void CWaveFile::closeReading()
{
    m_file.close();
    m_reading = false;
    m_scratch = {};
}

uint64_t CWaveFile::totalSamples(int channel) const
{
    if (channel < 0 || channel >= m_format.channels || m_format.blockAlign == 0)
        return 0;
    // While writing, the count includes the frames still buffered.
    if (m_writing)
        return (m_dataBytes + m_pos) / m_format.blockAlign;
    return m_reading ? m_dataBytes / m_format.blockAlign : 0;
}

// With channel 0 or 1, only that channel is read, into a or a8, at its own position. With -1, both
// channels are read into the first and second arrays, and afterwards both positions are the same.
int CWaveFile::readFrames(int channel, int32_t* a, int32_t* b, uint8_t* a8, uint8_t* b8, int count)
{
    const bool eight = m_format.bitsPerSample == 8;
    const int perChannel = eight ? 1 : 2;
    const int frameBytes = m_format.blockAlign;
    const uint64_t totalFrames = m_dataBytes / frameBytes;
    uint64_t& position = m_readFrame[channel < 0 ? 0 : channel];
    const int wanted =
        count > 0 && position < totalFrames ? int(std::min<uint64_t>(count, totalFrames - position)) : 0;
    if (m_scratch.empty())
        m_scratch.resize(kReadChunkBytes);
    // Example: 65536 bytes with blockAlign 4 is 16384 frames per read.
    const int chunkFrames = int(m_scratch.size()) / frameBytes;
    int done = 0;
    while (done < wanted) {
        const int n = std::min(chunkFrames, wanted - done);
        const int64_t got = m_file.readAt(m_dataOffset + (position + done) * frameBytes, m_scratch.data(),
                                          size_t(n) * frameBytes);
        if (got < 0) {
            fail(MessageText::format(messages::kCannotRead, m_path, m_file.error()));
            break;
        }
        // A trailing partial frame from a short read is dropped.
        const int frames = int(got / frameBytes);
        for (int i = 0; i < frames; ++i) {
            const uint8_t* f = m_scratch.data() + size_t(i) * frameBytes;
            for (int c = 0; c < m_format.channels; ++c) {
                if (channel >= 0 && c != channel)
                    continue;
                const uint8_t* s = f + c * perChannel;
                const int k = done + i;
                const bool first = channel >= 0 || c == 0;
                if (eight)
                    (first ? a8 : b8)[k] = s[0];
                else
                    (first ? a : b)[k] = int16_t(get16(s));
            }
        }
        done += frames;
        // A short read means the file ended early, so reading stops.
        if (frames < n)
            break;
    }
    position += uint64_t(done);
    // After a two-channel read, CH2's position follows KA1's.
    if (channel < 0)
        m_readFrame[1] = position;
    // Zero the rest of the caller's arrays.
    for (int k = done; k < count; ++k) {
        if (eight) {
            if (a8)
                a8[k] = 0;
            if (b8)
                b8[k] = 0;
        } else {
            if (a)
                a[k] = 0;
            if (b)
                b[k] = 0;
        }
    }
    return done;
}

int CWaveFile::readBoth16(int32_t* ka1, int32_t* ch2, int count)
{
    if (!canRead(16) || !ka1 || (m_format.channels == 2 && !ch2))
        return 0;
    if (m_format.channels == 1) {
        // With one channel, ch2 is zeroed when given, and only KA1 is read.
        if (ch2)
            std::fill(ch2, ch2 + std::max(count, 0), 0);
        return readFrames(0, ka1, nullptr, nullptr, nullptr, count);
    }
    return readFrames(-1, ka1, ch2, nullptr, nullptr, count);
}

int CWaveFile::readBoth8(uint8_t* ka1, uint8_t* ch2, int count)
{
    if (!canRead(8) || !ka1 || (m_format.channels == 2 && !ch2))
        return 0;
    if (m_format.channels == 1) {
        if (ch2)
            std::fill(ch2, ch2 + std::max(count, 0), 0);
        return readFrames(0, nullptr, nullptr, ka1, nullptr, count);
    }
    return readFrames(-1, nullptr, nullptr, ka1, ch2, count);
}

int CWaveFile::read8(int channel, uint8_t* bytes, int count)
{
    if (!canRead(8) || !bytes || channel < 0 || channel >= m_format.channels)
        return 0;
    return readFrames(channel, nullptr, nullptr, bytes, nullptr, count);
}

int CWaveFile::read16(int channel, int32_t* values, int count)
{
    if (!canRead(16) || !values || channel < 0 || channel >= m_format.channels)
        return 0;
    return readFrames(channel, values, nullptr, nullptr, nullptr, count);
}

} // namespace recording
