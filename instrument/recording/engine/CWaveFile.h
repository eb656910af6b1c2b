#pragma once

#include "instrument/recording/engine/Cbasicfile.h"
#include "instrument/recording/engine/RecordFile.h"

#include <vector>

namespace recording {

// A PCM WAV recording: a 44-byte header, then interleaved frames (left = KA1, right = CH2), 16-bit
// samples signed little-endian, 8-bit samples one byte each.
//
// Writing buffers the frames (102400 bytes, more when one block needs it) and writes them out when
// the next block of the same size might not fit; every write-out appends the data and then rewrites
// the two size fields, so the file is valid up to its last batch at any moment. A recording stops
// with a message before the 32-bit size fields would wrap.
//
// Reading takes the canonical layout and also PCM files with other chunks (LIST, fact, an extended
// or extensible fmt) before or after the data; anything else is refused with a message.
class CWaveFile : public Cbasicfile
{
public:
    static constexpr int kHeaderBytes = 44;
    static constexpr int kBufferBytes = 102400;
    static constexpr int kWriteOutMark = 51200;                   // see write()
    static constexpr uint64_t kMaxDataBytes = 0xFFFFFFFFull - 36; // RIFF size = 36 + data bytes

    // maxDataBytes: the data size at which recording stops (smaller values only in tests).
    explicit CWaveFile(uint64_t maxDataBytes = kMaxDataBytes);
    ~CWaveFile() override;

    bool write8(int channel, const uint8_t* bytes, int count) override;
    bool write16(int channel, const int32_t* values, int count) override;
    bool create(const std::string& path) override;
    bool closeWriting() override;

    int readBoth16(int32_t* ka1, int32_t* ch2, int count) override;
    int readBoth8(uint8_t* ka1, uint8_t* ch2, int count) override;
    int read8(int channel, uint8_t* bytes, int count) override;
    int read16(int channel, int32_t* values, int count) override;
    bool open(const std::string& path) override;
    void closeReading() override;
    uint64_t totalSamples(int channel) const override;

    // Bytes of sample data in the file (written out so far, or of the opened file's data chunk).
    uint64_t dataBytes() const { return m_dataBytes; }

private:
    template <typename Sample> bool write(int channel, const Sample* values, int count);
    bool writeOut();
    bool writeSizes();
    bool stopWith(std::string message);
    bool parseHeader(std::string& reason);
    // Reads frames from frame position first of channel (or of both when channel < 0).
    int readFrames(int channel, int32_t* a, int32_t* b, uint8_t* a8, uint8_t* b8, int count);

    RecordFile m_file;
    std::string m_path;
    uint64_t m_maxDataBytes;
    std::vector<uint8_t> m_buffer;
    size_t m_pos = 0;          // bytes of whole frames buffered
    int m_leftFrames = 0;      // frames whose left slots the last KA1 block filled
    uint64_t m_dataBytes = 0;  // written out (writing) or in the data chunk (reading)
    uint64_t m_dataOffset = 0; // reading: where the data start
    uint64_t m_readFrame[2] = {0, 0};
    std::vector<uint8_t> m_scratch;
};

} // namespace recording
