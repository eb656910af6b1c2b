/*
 * Implements the helpers shared by the whole filter family: the section layout, the probing and
 * loading of filter files, display names and numbered default file names. Loading reads the bytes
 * once to choose the FIR or IIR class, then lets that class reread the path through its own
 * ReadFile, which checks the file in full.
 */
#include "dsp/filters/CBasicFilter.h"

#include "dsp/filters/CFirFilter.h"
#include "dsp/filters/CIirFilter.h"
#include "dsp/filters/FilterFileFormat.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace dsp {

int CBasicFilter::SectionOrder(int zeroBasedType)
{
    // Bandpass and bandstop (2, 3) use fourth-order sections; lowpass and highpass use
    // second-order ones.
    return zeroBasedType >= 2 ? 4 : 2;
}

int CBasicFilter::SectionCount(int zeroBasedType, int order)
{
    if (order <= 0)
        return 0;
    // Lowpass order 5 gives (5+1)/2 = 3 sections, and bandpass order 6 gives (3+1)/2 = 2 sections
    // of order 4.
    return zeroBasedType >= 2 ? (order / 2 + 1) / 2 : (order + 1) / 2;
}

FilterFileKind CBasicFilter::ProbeFile(const std::string& path)
{
    std::string bytes;
    std::string error;
    // A file that cannot be read is reported as Invalid, and the read error is dropped.
    if (!FilterFileFormat::readBytes(path, bytes, error))
        return FilterFileKind::Invalid;
    return FilterFileFormat::probe(bytes);
}

std::unique_ptr<CBasicFilter> CBasicFilter::LoadFile(const std::string& path, std::string& error)
{
    std::string bytes;
    if (!FilterFileFormat::readBytes(path, bytes, error))
        return nullptr;
    std::unique_ptr<CBasicFilter> filter;
    // The switch has no default case; all three kinds are handled, and Invalid returns before
    // `filter` is used.
    switch (FilterFileFormat::probe(bytes)) {
    case FilterFileKind::Fir:
        filter = std::make_unique<CFirFilter>();
        break;
    case FilterFileKind::Iir:
        filter = std::make_unique<CIirFilter>();
        break;
    case FilterFileKind::Invalid:
        // The refusal message is built from the bytes that were read.
        error = FilterFileFormat::refusal(bytes, bytes.size());
        return nullptr;
    }
    if (!filter->ReadFile(path)) { // the file may have changed in between
        error = filter->errorText();
        return nullptr;
    }
    return filter;
}

std::string CBasicFilter::DisplayNameForPath(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    // The check dot > 0 keeps a name that starts with its only dot, such as ".fdd", whole.
    if (dot != std::string::npos && dot > 0)
        name.erase(dot);
    return name;
}

std::string CBasicFilter::DefaultFileName(const std::string& hint) const
{
    // The number is one more than the largest number already used by a file of the hint's folder
    // and extension whose title is the prefix followed by digits; 0 when there is none.
    const std::string prefix = DefaultFilePrefix();
    const std::size_t slash = hint.find_last_of('/');
    const std::string fileName = slash == std::string::npos ? hint : hint.substr(slash + 1);
    const std::size_t dot = fileName.find_last_of('.');
    long long number = 0;
    // An empty hint, a file name without a dot, or a hint shorter than three characters gives the
    // number 0.
    if (!hint.empty() && dot != std::string::npos && hint.size() >= 3) {
        // The last three characters of the hint are compared with each entry; for "lp.fdd" they
        // are "fdd".
        const std::string extension = hint.substr(hint.size() - 3);
        const std::string folder = slash == std::string::npos ? std::string(".") : hint.substr(0, slash + 1);
        long long largest = -1;
        std::error_code ec;
        // An error while opening or stepping through the folder ends the scan quietly, and the
        // numbers found so far still count.
        for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            if (name.size() < 3 || name.compare(name.size() - 3, 3, extension) != 0)
                continue;
            const std::size_t titleEnd = name.find_last_of('.');
            const std::string title = titleEnd == std::string::npos ? name : name.substr(0, titleEnd);
            if (title.size() <= prefix.size() || title.compare(0, prefix.size(), prefix) != 0)
                continue;
            long long value = 0;
            std::size_t i = prefix.size();
            // At most nine digits are read, so the value stays below 10^9. Characters after the
            // digits are accepted, so "fir_lp_hann_12b" counts as 12.
            for (; i < title.size() && i < prefix.size() + 9 && title[i] >= '0' && title[i] <= '9'; ++i)
                value = value * 10 + (title[i] - '0');
            if (i == prefix.size())
                continue;
            largest = std::max(largest, value);
        }
        // With no match, largest stays -1 and the number is 0; files numbered 0 and 7 give 8.
        number = largest + 1;
    }
    return prefix + std::to_string(number);
}

} // namespace dsp
