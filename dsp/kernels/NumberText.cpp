#include "dsp/kernels/NumberText.h"

#include <charconv>
#include <system_error>

namespace dsp {

std::string NumberText::format(double value, Style style, int precision, int width)
{
    std::string text;
    append(text, value, style, precision, width);
    return text;
}

void NumberText::append(std::string& out, double value, Style style, int precision, int width)
{
    const std::chars_format form = style == Style::Fixed        ? std::chars_format::fixed
                                   : style == Style::Scientific ? std::chars_format::scientific
                                                                : std::chars_format::general;
    if (precision < 0)
        precision = 6;
    // "%.*f" of the largest double has 309 digits before the point; the rest is the precision.
    // Usual precisions fit the local buffer.
    constexpr int kLocalPrecision = 64;
    char local[kLocalPrecision + 330];
    std::string large;
    char* begin = local;
    char* end = local + sizeof local;
    if (precision > kLocalPrecision) {
        large.resize(static_cast<std::size_t>(precision) + 330);
        begin = large.data();
        end = begin + large.size();
    }
    const auto r = std::to_chars(begin, end, value, form, precision);
    // The buffer holds every conversion; to_chars fails only on a shorter one.
    const std::size_t length = r.ec == std::errc() ? static_cast<std::size_t>(r.ptr - begin) : 0;
    const long long wide = width;
    const std::size_t room = static_cast<std::size_t>(wide < 0 ? -wide : wide);
    const std::size_t pad = room > length ? room - length : 0;
    if (width > 0)
        out.append(pad, ' ');
    out.append(begin, length);
    if (width < 0)
        out.append(pad, ' ');
}

} // namespace dsp
