#pragma once

#include "instrument/recording/engine/Cbasicfile.h"
#include "instrument/recording/engine/LineReader.h"
#include "instrument/recording/engine/RecordFile.h"

#include <vector>

namespace recording {

// What text and hex recordings share: the folder with its property file and one data file per
// channel (RecordFolder), the per-channel buffers written out in batches, and readers that trust the
// data rather than the property file (a channel ends at its data's real end, or at the count the
// property file gives when the data hold more).
//
// Each write-out appends the channel's encoded values and then rewrites the property file, so a
// recording cut off at any moment reads back up to its last batch.
class CFolderFile : public Cbasicfile
{
public:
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

    // The folder of the recording being written or read, and a channel's data file.
    const std::string& folder() const { return m_folder; }
    const std::string& dataPath(int channel) const { return m_dataPath[channel]; }

protected:
    // maxLine: the longest line the reader accepts.
    explicit CFolderFile(size_t maxLine);
    // Derived destructors call this: closes what is open, writing out buffered data first.
    void closeAll();

    // "KA1.txt" … : the suffix of a channel's data file.
    virtual std::string dataSuffix(int channel) const = 0;
    // Values a channel buffers before it is written out.
    virtual size_t bufferLimit() const = 0;
    // What a new data file starts with.
    virtual std::string dataStart() const { return {}; }
    // Encodes values of channel c's buffer for its file; final: all of them and the file's end.
    // Sets consumed to the number of values taken from the front of the buffer.
    virtual std::string encode(int c, bool final, size_t& consumed) = 0;
    // Reading: decodes up to count values of channel c from its file; fewer at the end or after a
    // malformed part (then with fail()).
    virtual int decode(int c, int32_t* out, int count) = 0;
    virtual void beginReading() {}

    // Reads the next line of channel c's data file; false at the end or on an error (then failed).
    bool nextLine(int c, std::string& line, const char* tooLongMessage);
    // Sample range of a value read back in this format.
    bool inRange(int64_t v) const
    {
        return m_format.bitsPerSample == 16 ? v >= -32768 && v <= 32767 : v >= -128 && v <= 255;
    }

    std::vector<int32_t> m_pending[2]; // buffered values (16-bit: sign-extended low 16 bits; 8-bit: 0…255)
    uint64_t m_written[2] = {0, 0};    // values written out per channel

private:
    template <typename Sample> bool write(int channel, const Sample* values, int count);
    bool writeOut(int c, bool final);
    bool writeProperty();
    bool stopWith(std::string message);
    void removeCreated();
    int readValues(int c, int32_t* out, int count);

    RecordFile m_property;
    RecordFile m_data[2];
    std::string m_folder;
    std::string m_propertyPath;
    std::string m_dataPath[2];
    // Reading
    LineReader m_lines[2];
    uint64_t m_count[2] = {0, 0};
    uint64_t m_delivered[2] = {0, 0};
    bool m_ended[2] = {false, false};
    std::vector<int32_t> m_scratch;
};

} // namespace recording
