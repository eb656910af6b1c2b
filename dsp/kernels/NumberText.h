#pragma once

#include <string>

namespace dsp {

// Numbers written for files and machines: the text printf gives in the C locale, whatever locale
// the program runs in (std::to_chars; printf follows LC_NUMERIC, which Qt sets from the user's
// environment, and writes "0,5" under a decimal-comma locale).
class NumberText
{
public:
    enum class Style {
        Fixed,      // "%f": digits after the point
        Scientific, // "%e": one digit before the point, exponent of at least two digits
        General     // "%g": significant digits, trailing zeros dropped, exponent when < 1e-4 or large
    };

    // printf("%*.*f" / "%*.*e" / "%*.*g", width, precision, value) in the C locale: a negative
    // precision means 6 (printf's default); the text is padded with spaces on the left to width,
    // on the right when width is negative (printf's '-' flag). Not-a-number and infinities give
    // "nan", "-nan", "inf", "-inf".
    static std::string format(double value, Style style, int precision, int width = 0);
    static void append(std::string& out, double value, Style style, int precision, int width = 0);
};

} // namespace dsp
