// Numbers for files and machines: printf's text of the C locale, under every locale.
#include "tests/support/DecimalCommaLocale.h"

#include "dsp/kernels/NumberText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Style = dsp::NumberText::Style;

struct Conversion {
    Style style;
    char letter;
};
const Conversion kConversions[] = {{Style::Fixed, 'f'}, {Style::Scientific, 'e'}, {Style::General, 'g'}};

// What the C library writes for "%*.*<letter>" in the locale now in force.
std::string printfText(char letter, int width, int precision, double v)
{
    const char pattern[] = {'%', '*', '.', '*', letter, '\0'};
    char text[1024];
    std::snprintf(text, sizeof text, pattern, width, precision, v);
    return text;
}

// Values where the conversions differ in their corners: signed zeros, exact ties of the rounding
// (0.125, 2.5), carries into a new digit (9.5, 999999.5), the switch of %g between its two forms
// (1e-4 and just below, 1e15 … 1e17), the extremes of double, and values that are not finite.
std::vector<double> cornerValues()
{
    const double inf = std::numeric_limits<double>::infinity();
    return {0.0,
            -0.0,
            0.5,
            1.5,
            2.5,
            0.125,
            0.375,
            0.05,
            0.15,
            9.5,
            0.95,
            99.95,
            999999.5,
            9.9999999e-5,
            1e-4,
            1e15,
            1e16,
            1e17,
            1e22,
            123456789012345678.0,
            -7.1794886088816684e-05,
            5e-324,
            2.2250738585072014e-308,
            1.7976931348623157e308,
            -1.7976931348623157e308,
            inf,
            -inf,
            std::nan(""),
            -std::nan("")};
}

// Corner values, then random ones: every bit pattern, and dyadic values near the ties.
std::vector<double> testValues()
{
    std::vector<double> values = cornerValues();
    std::mt19937_64 gen(20240611);
    for (int i = 0; i < 1000; ++i) {
        const std::uint64_t bits = gen();
        double v = 0.0;
        std::memcpy(&v, &bits, sizeof v);
        values.push_back(v);
        values.push_back(std::ldexp(double(gen() % 100000) - 50000.0, int(gen() % 60) - 30) / 8.0);
    }
    return values;
}

const int kPrecisions[] = {-1, 0, 1, 2, 3, 6, 9, 15, 17, 25, 64, 65, 400};
const int kWidths[] = {0, 1, 14, -14};

// References of the C locale for every value, conversion, precision and width, in one order.
std::vector<std::string> cLocaleReferences(const std::vector<double>& values)
{
    std::vector<std::string> texts;
    for (double v : values)
        for (const Conversion& c : kConversions)
            for (int precision : kPrecisions)
                for (int width : kWidths)
                    texts.push_back(printfText(c.letter, width, precision, v));
    return texts;
}

// Compares NumberText with the references; names the first few mismatches.
void expectReferences(const std::vector<double>& values, const std::vector<std::string>& references)
{
    std::size_t at = 0;
    int mismatches = 0;
    for (double v : values)
        for (const Conversion& c : kConversions)
            for (int precision : kPrecisions)
                for (int width : kWidths) {
                    const std::string text = dsp::NumberText::format(v, c.style, precision, width);
                    if (text != references[at] && ++mismatches <= 10)
                        ADD_FAILURE() << "%" << width << "." << precision << c.letter << " of "
                                      << printfText('a', 0, -1, v) << ": \"" << text << "\", printf \""
                                      << references[at] << "\"";
                    ++at;
                }
    EXPECT_EQ(mismatches, 0);
}

TEST(NumberText, MatchesPrintfOfTheCLocale)
{
    ASSERT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    const std::vector<double> values = testValues();
    expectReferences(values, cLocaleReferences(values));

    std::string out = "x=";
    dsp::NumberText::append(out, 0.25, Style::Fixed, 3, 7);
    EXPECT_EQ(out, "x=  0.250");
}

TEST(NumberText, SameTextUnderADecimalCommaLocale)
{
    const testsupport::DecimalCommaLocale locale;
    ASSERT_EQ(locale.error(), "");
    const std::vector<double> values = cornerValues();
    const std::vector<std::string> references = cLocaleReferences(values);

    const testsupport::DecimalCommaLocale::InForce inForce(locale);
    // The C library and the C++ streams now write a comma (and group thousands).
    ASSERT_EQ(printfText('f', 0, 1, 0.5), "0,5");
    std::ostringstream stream;
    stream << 1234567.5;
    ASSERT_EQ(stream.str(), "1,23457e+06");
    stream.str({});
    stream << 1234567;
    ASSERT_EQ(stream.str(), "1.234.567");

    expectReferences(values, references);
}

} // namespace
