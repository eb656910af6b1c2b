/*
 * Reads and writes the packed filter files. Writer appends fields in little-endian byte order and
 * Reader takes them back in the same order, failing on the first short read. Each decoder reads
 * the whole header first, then checks every field and the exact file length, and touches the
 * target filter only when everything holds, so a rejected file leaves it unchanged. probe and the
 * writeFilter read-back run the decoders on scratch filters. refusal re-reads a FIR header to tell
 * an over-long file from a malformed one. readBytes caps reading at maxFileSize, and toSample
 * converts filtered doubles to integer samples.
 */
#include "dsp/filters/FilterFileFormat.h"

#include "dsp/filters/AtomicFile.h"
#include "dsp/filters/CFirFilter.h"
#include "dsp/filters/CIirFilter.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>

namespace dsp {

namespace {

// Appends fields low byte first whatever the host's byte order. i32(0x01020304) appends 04 03 02
// 01, and f64 stores the double's raw bit pattern the same way.
class Writer
{
public:
    // Copies exactly three bytes, so `text` must have at least three characters.
    void tag(const char* text) { m_bytes.append(text, 3); }
    // Keeps only the low 8 bits, so -1 is written as 0xFF.
    void u8(int v) { m_bytes.push_back(static_cast<char>(static_cast<std::uint8_t>(v))); }
    void i32(std::int32_t v) { put(static_cast<std::uint32_t>(v), 4); }
    void f64(double v) { put(std::bit_cast<std::uint64_t>(v), 8); }
    std::string take() { return std::move(m_bytes); }

private:
    void put(std::uint64_t v, int width)
    {
        for (int i = 0; i < width; ++i)
            m_bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
    std::string m_bytes;
};

// Reads fields in order; every read is bounds-checked and a short read marks the reader failed.
class Reader
{
public:
    // Keeps a reference, so the string must outlive the reader.
    explicit Reader(const std::string& bytes) : m_bytes(bytes) {}

    bool ok() const { return m_ok; }
    // Reports 0 once any read has failed.
    std::size_t remaining() const { return m_ok ? m_bytes.size() - m_pos : 0; }
    bool tag(const char* text)
    {
        if (!need(3) || std::memcmp(m_bytes.data() + m_pos, text, 3) != 0)
            return m_ok = false;
        m_pos += 3;
        return true;
    }
    // Sign-extends, so a byte 0xFF reads as -1 and the range checks reject it. u8 reads the same
    // byte as 255.
    int s8() { return static_cast<std::int8_t>(get(1)); }
    int u8() { return static_cast<std::uint8_t>(get(1)); }
    // Reassembles four bytes and reinterprets them as two's complement, so FF FF FF FF reads -1.
    std::int32_t i32() { return static_cast<std::int32_t>(static_cast<std::uint32_t>(get(4))); }
    double f64() { return std::bit_cast<double>(get(8)); }

private:
    bool need(std::size_t n)
    {
        // Written as size - pos < n so that pos + n cannot overflow; pos never passes size.
        if (!m_ok || m_bytes.size() - m_pos < n)
            m_ok = false;
        return m_ok;
    }
    std::uint64_t get(int width)
    {
        // A failed read returns 0 and leaves the reader failed; callers check ok() once after a
        // group of reads.
        if (!need(static_cast<std::size_t>(width)))
            return 0;
        std::uint64_t v = 0;
        for (int i = 0; i < width; ++i)
            v |= std::uint64_t(static_cast<std::uint8_t>(m_bytes[m_pos + i])) << (8 * i);
        m_pos += static_cast<std::size_t>(width);
        return v;
    }

    const std::string& m_bytes;
    std::size_t m_pos = 0;
    bool m_ok = true;
};

// Header plus 8 bytes per tap: 3 taps take kFileHeaderSize + 24 bytes.
std::size_t firFileSize(int length)
{
    return CFirFilter::kFileHeaderSize + 8 * static_cast<std::size_t>(length);
}

// Counts the coefficients of one array, numerator or denominator, as sections times (section order
// + 1). Each index is later stored as a b, a pair of 16 bytes.
std::size_t iirCoefficientCount(int zeroBasedType, int order)
{
    return static_cast<std::size_t>(CBasicFilter::SectionCount(zeroBasedType, order)) *
           static_cast<std::size_t>(CBasicFilter::SectionOrder(zeroBasedType) + 1);
}

} // namespace

// The field order must match decodeFir and refusal byte for byte. Type and window take one byte
// each, while the tap count is an int32.
std::string FilterFileFormat::encodeFir(const CFirFilter& filter)
{
    Writer w;
    w.tag("FIR");
    w.u8(filter.GetType());
    w.u8(filter.GetWindow());
    w.i32(filter.GetSampleRate());
    w.i32(filter.GetF1());
    w.i32(filter.GetF2());
    w.i32(filter.GetF3());
    w.i32(filter.GetF4());
    const std::vector<double>& h = filter.coefficients();
    w.i32(static_cast<std::int32_t>(h.size()));
    for (double v : h)
        w.f64(v);
    return w.take();
}

std::string FilterFileFormat::encodeIir(const CIirFilter& filter)
{
    Writer w;
    w.tag("IIR");
    // The band type is stored one-based; decodeIir accepts 1 to 4 and subtracts 1.
    w.u8(filter.GetType() + 1);
    w.u8(filter.GetMethod());
    w.u8(filter.GetPrototype());
    w.i32(filter.GetSampleRate());
    w.i32(filter.GetF1());
    w.i32(filter.GetF2());
    w.i32(filter.GetF3());
    w.i32(filter.GetF4());
    w.i32(filter.GetPassAttenuation());
    w.i32(filter.GetStopAttenuation());
    w.f64(filter.GetInterval());
    w.f64(filter.GetGain());
    w.i32(filter.GetOrder());
    const std::vector<double>& b = filter.numerators();
    const std::vector<double>& a = filter.denominators();
    // Writes only as many pairs as the shorter array holds. decodeIir demands exactly
    // iirCoefficientCount pairs, so unequal or wrongly sized arrays fail writeFilter's read-back
    // check.
    const std::size_t count = std::min(a.size(), b.size());
    for (std::size_t t = 0; t < count; ++t) {
        w.f64(b[t]);
        w.f64(a[t]);
    }
    return w.take();
}

bool FilterFileFormat::decodeFir(const std::string& bytes, CFirFilter& filter)
{
    Reader r(bytes);
    if (!r.tag("FIR"))
        return false;
    const int type = r.s8();
    const int window = r.s8();
    const std::int32_t fs = r.i32();
    const std::int32_t f1 = r.i32();
    const std::int32_t f2 = r.i32();
    const std::int32_t f3 = r.i32();
    const std::int32_t f4 = r.i32();
    const std::int32_t length = r.i32();
    // The exact-size test also refuses trailing bytes. Because it runs before the vector is
    // allocated, the allocation stays within kMaxLength taps.
    if (!r.ok() || type < 0 || type > 3 || window < 0 || window > 5 || fs <= 0 || length < 1 ||
        length > CFirFilter::kMaxLength || bytes.size() != firFileSize(length))
        return false;
    std::vector<double> h(static_cast<std::size_t>(length));
    for (double& v : h) {
        v = r.f64();
        // NaN and infinities are refused; the filter is still untouched at this point.
        if (!std::isfinite(v))
            return false;
    }
    if (!r.ok())
        return false;
    filter.SetType(type);
    filter.SetWindow(window);
    filter.SetSampleRate(fs);
    filter.SetF1(f1);
    filter.SetF2(f2);
    filter.SetF3(f3);
    filter.SetF4(f4);
    filter.SetCoefficients(std::move(h));
    return true;
}

bool FilterFileFormat::decodeIir(const std::string& bytes, CIirFilter& filter)
{
    Reader r(bytes);
    if (!r.tag("IIR"))
        return false;
    // Method and prototype are read unsigned, so only their upper bounds need checking. The band
    // type is read signed and must be 1 to 4.
    const int type = r.s8();
    const int method = r.u8();
    const int prototype = r.u8();
    const std::int32_t fs = r.i32();
    const std::int32_t f1 = r.i32();
    const std::int32_t f2 = r.i32();
    const std::int32_t f3 = r.i32();
    const std::int32_t f4 = r.i32();
    const std::int32_t rp = r.i32();
    const std::int32_t as = r.i32();
    const double interval = r.f64();
    const double gain = r.f64();
    const std::int32_t order = r.i32();
    if (!r.ok() || type < 1 || type > 4 || method > 1 || prototype > 4 || fs <= 0 ||
        !std::isfinite(interval) || !(interval > 0.0) || !std::isfinite(gain) || order < 1 ||
        order > CIirFilter::kMaxOrder)
        return false;
    // Uses the zero-based type, which is the form the section helpers take.
    const std::size_t count = iirCoefficientCount(type - 1, order);
    // A bandpass or bandstop below order 2 has no section at all: it would pass the signal
    // unchanged and ignore its gain.
    if (count == 0 || bytes.size() != CIirFilter::kFileHeaderSize + 16 * count)
        return false;
    std::vector<double> b(count), a(count);
    for (std::size_t t = 0; t < count; ++t) {
        b[t] = r.f64();
        a[t] = r.f64();
        if (!std::isfinite(b[t]) || !std::isfinite(a[t]))
            return false;
    }
    if (!r.ok())
        return false;
    // The recursion divides by nothing: every section's denominator has 1 at its highest power.
    const std::size_t width = static_cast<std::size_t>(CBasicFilter::SectionOrder(type - 1) + 1);
    // With three coefficients per section the checked indices are 2, 5, 8, and so on: the last
    // denominator coefficient of each section.
    for (std::size_t j = width - 1; j < count; j += width)
        if (a[j] != 1.0)
            return false;
    // Converts the stored band type back to zero-based.
    filter.SetType(type - 1);
    filter.SetMethod(method);
    filter.SetPrototype(prototype);
    filter.SetSampleRate(fs);
    filter.SetF1(f1);
    filter.SetF2(f2);
    filter.SetF3(f3);
    filter.SetF4(f4);
    filter.SetPassAttenuation(rp);
    filter.SetStopAttenuation(as);
    filter.SetInterval(interval);
    filter.SetGain(gain);
    filter.SetOrder(order);
    filter.SetSections(std::move(b), std::move(a));
    return true;
}

FilterFileKind FilterFileFormat::probe(const std::string& bytes)
{
    // compare on a string shorter than three bytes compares only what is there and is unequal, so
    // short or empty input is Invalid.
    if (bytes.compare(0, 3, "FIR") == 0) {
        CFirFilter fir;
        return decodeFir(bytes, fir) ? FilterFileKind::Fir : FilterFileKind::Invalid;
    }
    if (bytes.compare(0, 3, "IIR") == 0) {
        CIirFilter iir;
        return decodeIir(bytes, iir) ? FilterFileKind::Iir : FilterFileKind::Invalid;
    }
    return FilterFileKind::Invalid;
}

// Returns kFirTooLong only for a FIR header that passes the type, window and rate checks,
// announces more than kMaxLength taps, and matches `fileSize` exactly. Every other input gets
// kFileFormatError.
std::string FilterFileFormat::refusal(const std::string& bytes, std::uintmax_t fileSize)
{
    Reader r(bytes);
    if (!r.tag("FIR"))
        return CBasicFilter::kFileFormatError;
    const int type = r.s8();
    const int window = r.s8();
    const std::int32_t fs = r.i32();
    for (int edge = 0; edge < 4; ++edge)
        r.i32();
    const std::int32_t length = r.i32();
    if (!r.ok() || type < 0 || type > 3 || window < 0 || window > 5 || fs <= 0 ||
        length <= CFirFilter::kMaxLength || fileSize != firFileSize(length))
        return CBasicFilter::kFileFormatError;
    char text[256];
    // kFirTooLong is formatted with the announced length and the limit; the message is cut at 255
    // characters.
    std::snprintf(text, sizeof text, CBasicFilter::kFirTooLong, static_cast<int>(length),
                  CFirFilter::kMaxLength);
    return text;
}

std::size_t FilterFileFormat::maxFileSize()
{
    // The largest valid file of either kind is the cap readBytes reads up to.
    const std::size_t fir = firFileSize(CFirFilter::kMaxLength);
    // Lowpass and highpass have the most coefficients per order: (N + 1)/2 sections of 3.
    const std::size_t iir = CIirFilter::kFileHeaderSize + 16 * iirCoefficientCount(0, CIirFilter::kMaxOrder);
    return std::max(fir, iir);
}

bool FilterFileFormat::readBytes(const std::string& path, std::string& bytes, std::string& error)
{
    switch (AtomicFile::readAll(path, maxFileSize(), bytes)) {
    case AtomicFile::ReadResult::Ok:
        return true;
    case AtomicFile::ReadResult::TooLarge: {
        // A long FIR file says so; the size comes from the file system (only its beginning was read).
        std::error_code failed;
        const std::uintmax_t size = std::filesystem::file_size(path, failed);
        // If the size cannot be queried it is taken as 0, which cannot equal the size of a file
        // holding more than kMaxLength taps, so the message is kFileFormatError.
        error = refusal(bytes, failed ? 0 : size);
        return false;
    }
    case AtomicFile::ReadResult::NotRegular:
        error = CBasicFilter::kFileFormatError;
        return false;
    case AtomicFile::ReadResult::CannotOpen:
        // Leaves the switch so that the access error below is set; any other result lands there
        // too.
        break;
    }
    error = CBasicFilter::kFileAccessError;
    return false;
}

// Truncates toward zero: 3.9 gives 3 and -3.9 gives -3. The range is tested before the cast
// because converting an out-of-range double to int is undefined. 3e9 gives INT_MAX without
// clearing history, while an infinity saturates and also sets clearHistory.
int FilterFileFormat::toSample(double value, bool& clearHistory)
{
    if (std::isnan(value)) {
        clearHistory = true;
        return 0;
    }
    if (!std::isfinite(value))
        clearHistory = true;
    if (value >= 2147483647.0)
        return std::numeric_limits<int>::max();
    if (value <= -2147483648.0)
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

} // namespace dsp
