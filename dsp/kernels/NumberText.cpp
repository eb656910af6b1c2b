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
    std::string digits(static_cast<std::size_t>(precision) + 330, '\0');
    const auto r = std::to_chars(digits.data(), digits.data() + digits.size(), value, form, precision);
    // The buffer holds every conversion; to_chars fails only on a shorter one.
    digits.resize(r.ec == std::errc() ? static_cast<std::size_t>(r.ptr - digits.data()) : 0);
    const long long wide = width;
    const std::size_t room = static_cast<std::size_t>(wide < 0 ? -wide : wide);
    const std::size_t pad = room > digits.size() ? room - digits.size() : 0;
    if (width > 0)
        out.append(pad, ' ');
    out += digits;
    if (width < 0)
        out.append(pad, ' ');
}

} // namespace dsp
