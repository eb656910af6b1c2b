#pragma once

#include "dsp/filters/AtomicFile.h"
#include "dsp/filters/CBasicFilter.h"

#include <cstdint>
#include <string>

namespace dsp {

class CFirFilter;
class CIirFilter;

// The packed little-endian filter files (".fdd").
//
// FIR: "FIR", type (0 … 3), window (0 … 5), fs, f1, f2, f3, f4, N (int32), h[N] (double).
// IIR: "IIR", type (1 … 4), method (0, 1), prototype (0 … 4), fs, f1, f2, f3, f4, Rp, As (int32),
//      T, gain (double), N (int32), then b[t], a[t] (double) for t = 0 … S·(k + 1) − 1.
//
// Reading checks every field: a file must be exactly as long as its header announces, lengths
// and orders lie in 1 … CFirFilter::kMaxLength / CIirFilter::kMaxOrder, the sample rate is
// positive, band type, window, method and prototype are in range, every double is finite and
// T > 0. Anything else is refused with CBasicFilter::kFileFormatError, except a FIR file that is
// whole but longer than CFirFilter::kMaxLength, which says so (CBasicFilter::kFirTooLong).
class FilterFileFormat
{
public:
    static std::string encodeFir(const CFirFilter& filter);
    static std::string encodeIir(const CIirFilter& filter);

    // Decodes into a fresh filter; false when the bytes are not a valid file of that kind.
    static bool decodeFir(const std::string& bytes, CFirFilter& filter);
    static bool decodeIir(const std::string& bytes, CIirFilter& filter);

    // WriteFile of the filter classes: only a filter that reads back is written
    // (CBasicFilter::kCannotSave otherwise), in one piece (kFileAccessError when that fails);
    // on success the filter takes the path.
    template <typename Filter>
    static bool writeFilter(Filter& filter, const std::string& path, std::string (*encode)(const Filter&),
                            bool (*decode)(const std::string&, Filter&));
    // ReadFile of the filter classes: the file is decoded into a fresh filter, which replaces
    // `filter` (keeping its name, starting from rest) only when the whole file is valid.
    template <typename Filter>
    static bool readFilter(Filter& filter, const std::string& path,
                           bool (*decode)(const std::string&, Filter&));

    // Kind of a file's bytes when they are a valid filter file, else Invalid.
    static FilterFileKind probe(const std::string& bytes);

    // Why bytes that are not a valid filter file are refused: kFirTooLong with the length for a
    // FIR header (valid type, window and rate) whose file of `fileSize` bytes holds all the taps
    // it announces but more than CFirFilter::kMaxLength of them, else kFileFormatError. `bytes`
    // may be the file's beginning only.
    static std::string refusal(const std::string& bytes, std::uintmax_t fileSize);

    // Reads a file of at most the largest valid size; false with the message in `error`.
    static bool readBytes(const std::string& path, std::string& bytes, std::string& error);

    // Largest valid file of either kind.
    static std::size_t maxFileSize();

    // A filtered value as a sample: truncated toward zero and saturated at the 32-bit limits;
    // a value that is not finite sets `clearHistory` (NaN gives 0).
    static int toSample(double value, bool& clearHistory);
};

template <typename Filter>
bool FilterFileFormat::writeFilter(Filter& filter, const std::string& path,
                                   std::string (*encode)(const Filter&),
                                   bool (*decode)(const std::string&, Filter&))
{
    const std::string bytes = encode(filter);
    Filter check;
    if (!decode(bytes, check)) {
        filter.setErrorText(CBasicFilter::kCannotSave);
        return false;
    }
    if (!AtomicFile::write(path, bytes)) {
        filter.setErrorText(CBasicFilter::kFileAccessError);
        return false;
    }
    filter.SetPath(path);
    return true;
}

template <typename Filter>
bool FilterFileFormat::readFilter(Filter& filter, const std::string& path,
                                  bool (*decode)(const std::string&, Filter&))
{
    std::string bytes;
    std::string error;
    if (!readBytes(path, bytes, error)) {
        filter.setErrorText(error);
        return false;
    }
    Filter loaded;
    if (!decode(bytes, loaded)) {
        filter.setErrorText(refusal(bytes, bytes.size()));
        return false;
    }
    // Fields the file does not hold take their construction values; the name stays.
    loaded.SetName(filter.GetName());
    loaded.setErrorText(filter.errorText());
    loaded.SetPath(path);
    filter = loaded; // the copy starts from rest
    return true;
}

} // namespace dsp
