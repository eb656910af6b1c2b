#pragma once

#include "instrument/recording/engine/PcmFormat.h"

#include <cstdint>
#include <string>

namespace recording {

// A recording written or read through one interface: a WAV file (CWaveFile), a folder of text files
// (CTxtFile) or a folder of Intel HEX files (Chexfile). Samples pass as signed 32-bit values; 16-bit
// formats keep the low 16 bits of each, 8-bit formats the low byte.
//
// An object is idle, open for writing (create() … closeWriting()) or open for reading (open() …
// closeReading()), never both. Writers buffer the samples and write them out in batches, rewriting
// their size information at every batch, so that a recording cut off at any moment reads back up to
// its last batch. Destroying an object closes what is open, writing out buffered data first.
//
// Channel numbers: 0 is KA1 (left), 1 is CH2 (right). With two channels the caller writes each
// block for KA1 first and then the same number of values for CH2.
class Cbasicfile
{
public:
    enum Channel { KA1 = 0, CH2 = 1 };

    virtual ~Cbasicfile() = default;
    Cbasicfile(const Cbasicfile&) = delete;
    Cbasicfile& operator=(const Cbasicfile&) = delete;

    // Writing. False when not open for writing, when the block's sample size differs from the
    // format's bits, or when the data could not be written (error() tells why; what was written
    // before stays readable and the recording should stop).
    virtual bool write8(int channel, const uint8_t* bytes, int count) = 0;
    virtual bool write16(int channel, const int32_t* values, int count) = 0;
    // Creates the recording at path with format(); fails when already open or the format is unusable.
    virtual bool create(const std::string& path) = 0;
    // Writes out what is buffered and finalises the size information; false when that failed.
    virtual bool closeWriting() = 0;

    // Reading. Each read returns at most count values per channel and zero-fills the rest of the
    // caller's arrays; 0 at the end, or after a malformed part (error() then holds the message).
    // Both channels: the number read for CH2 (for KA1 with one channel), 0 when KA1 gave none.
    virtual int readBoth16(int32_t* ka1, int32_t* ch2, int count) = 0;
    virtual int readBoth8(uint8_t* ka1, uint8_t* ch2, int count) = 0;
    virtual int read8(int channel, uint8_t* bytes, int count) = 0;
    virtual int read16(int channel, int32_t* values, int count) = 0;
    // Opens the recording that path names (for folders: any file in the recording's folder).
    virtual bool open(const std::string& path) = 0;
    virtual void closeReading() = 0;
    // Samples per channel: written so far, or announced by the opened recording.
    virtual uint64_t totalSamples(int channel) const = 0;

    const PcmFormat& format() const { return m_format; }
    void setFormat(const PcmFormat& format) { m_format = format; }
    bool isWriting() const { return m_writing; }
    bool isReading() const { return m_reading; }
    // The message for the user about the last failure; empty when there is nothing to tell.
    const std::string& error() const { return m_error; }

protected:
    Cbasicfile() = default;
    bool fail(std::string message);
    // Checks that the object may create a recording now (idle, usable format).
    bool canCreate();
    // Checks a write of the given sample size (bits) to channel.
    bool canWrite(int channel, int bits) const;
    bool canRead(int bits) const { return m_reading && m_format.bitsPerSample == bits; }

    PcmFormat m_format;
    bool m_writing = false;
    bool m_reading = false;
    std::string m_error;
};

} // namespace recording
