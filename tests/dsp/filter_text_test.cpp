// Coefficient text export (GBK bytes, CR LF), descriptions and default file names.
#include "DspTempDir.h"
#include "tests/support/DecimalCommaLocale.h"

#include "dsp/filters/CAlgFilter.h"
#include "dsp/filters/CFirFilter.h"
#include "dsp/filters/CIirFilter.h"

#include <gtest/gtest.h>

#include <complex>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>

namespace {

// Binary mode keeps the CR LF pairs as written; a file that cannot be opened gives an empty
// string, which then fails the comparison.
std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The expected files as GBK bytes (the Chinese texts encoded independently of the program).
const char kFirExportPlain[] =
    "/*--------------------------------\xCB\xB5\xC3\xF7-----------------------------------\r\n"
    "   H(z)\xB5\xC4\xB8\xF8\xB3\xF6\xD0\xCE\xCA\xBD\xCE\xAA\xA3\xBA\r\n"
    "                        H(z)=b(0)+b(1)z^(-1)+ ... + b(n)z^(-n)\r\n"
    "*/\r\n"
    "/*\r\n"
    "\xB5\xCD\xCD\xA8  \xB2\xC9\xD1\xF9\xC2\xCA"
    "fs=48000\r\n"
    "\xCD\xA8\xB4\xF8\xBD\xD8\xD6\xB9\xC6\xB5\xC2\xCA 6000  \xD7\xE8\xB4\xF8\xBD\xD8\xD6\xB9\xC6\xB5\xC2\xCA "
    "18000\r\n"
    "\xBA\xBA\xC4\xFE\xB4\xB0(Hanning)  \xB3\xA4\xB6\xC8"
    "7  \r\n"
    "*/\r\n"
    "double h[7]={\r\n"
    "                0.100000,  -0.200000,   0.300000,   0.400000,   0.300000, \r\n"
    "               -0.200000,   0.100000\r\n"
    "              };";

// Same as kFirExportPlain up to the length line, then the multiplier 32768 closing the comment and
// an int array of the taps times 32768 rounded to nearest, e.g. 0.1 × 32768 = 3276.8 → 3277 and
// −0.2 × 32768 = −6553.6 → −6554.
const char kFirExportMultiplied[] =
    "/*--------------------------------\xCB\xB5\xC3\xF7-----------------------------------\r\n"
    "   H(z)\xB5\xC4\xB8\xF8\xB3\xF6\xD0\xCE\xCA\xBD\xCE\xAA\xA3\xBA\r\n"
    "                        H(z)=b(0)+b(1)z^(-1)+ ... + b(n)z^(-n)\r\n"
    "*/\r\n"
    "/*\r\n"
    "\xB5\xCD\xCD\xA8  \xB2\xC9\xD1\xF9\xC2\xCA"
    "fs=48000\r\n"
    "\xCD\xA8\xB4\xF8\xBD\xD8\xD6\xB9\xC6\xB5\xC2\xCA 6000  \xD7\xE8\xB4\xF8\xBD\xD8\xD6\xB9\xC6\xB5\xC2\xCA "
    "18000\r\n"
    "\xBA\xBA\xC4\xFE\xB4\xB0(Hanning)  \xB3\xA4\xB6\xC8"
    "7  \r\n"
    "\r\n"
    "\xB3\xCB\xD2\xD4\xCF\xB5\xCA\xFD\xA3\xBA"
    "32768*/\r\n"
    " int h[7]={\r\n"
    "                3277,  -6554,   9830,  13107,   9830, \r\n"
    "               -6554,   3277\r\n"
    "              };";

// Taps are set directly, not designed, so the exported values are exactly these seven; the other
// settings are what the header lines, the Describe text and the default file name are expected to
// show.
dsp::CFirFilter sevenTapLowpass()
{
    dsp::CFirFilter f;
    f.SetType(0);
    f.SetWindow(2);
    f.SetSampleRate(48000);
    f.SetF1(6000);
    f.SetF3(18000);
    f.SetCoefficients({0.1, -0.2, 0.3, 0.4, 0.3, -0.2, 0.1});
    return f;
}

TEST(ExportText, FirSevenTapsByteExact)
{
    DspTempDir dir;
    const dsp::CFirFilter f = sevenTapLowpass();
    // Width 10 and precision 6 give fields like "  0.100000" after a 14-space indent, five per
    // line, so each line of values starts with 16 spaces.
    ASSERT_TRUE(f.ExportText(dir.file("plain.txt"), 10, 6, 'f', 1));
    EXPECT_EQ(readBytes(dir.file("plain.txt")), std::string(kFirExportPlain));
    // Precision 0 with multiplier 32768 gives the int array, width 6 turning 3277 into "  3277".
    ASSERT_TRUE(f.ExportText(dir.file("int.txt"), 6, 0, 'f', 32768));
    EXPECT_EQ(readBytes(dir.file("int.txt")), std::string(kFirExportMultiplied));
}

TEST(ExportText, ExponentFormatAndFailure)
{
    DspTempDir dir;
    const dsp::CFirFilter f = sevenTapLowpass();
    // Width 0 adds no padding, so values are parted by ", " alone; the header matches the fixed
    // test, so only the array is searched for.
    ASSERT_TRUE(f.ExportText(dir.file("e.txt"), 0, 2, 'e', 1));
    const std::string text = readBytes(dir.file("e.txt"));
    EXPECT_NE(text.find("1.00e-01, -2.00e-01, 3.00e-01, 4.00e-01, 3.00e-01, \r\n"
                        "              -2.00e-01, 1.00e-01\r\n              };"),
              std::string::npos);
    // The subfolder "missing" is never created, so opening the file fails and ExportText returns
    // false.
    EXPECT_FALSE(f.ExportText(dir.file("missing/e.txt"), 0, 2, 'e', 1));
}

// Under a decimal-comma locale the exported bytes must still use points, so ExportText's number
// formatting may not follow the process locale.
TEST(ExportText, SameBytesUnderADecimalCommaLocale)
{
    const testsupport::DecimalCommaLocale locale;
    // The test goes on only when the comma locale could be set up, so it cannot pass without one
    // in force.
    ASSERT_EQ(locale.error(), "");
    const testsupport::DecimalCommaLocale::InForce inForce(locale);
    DspTempDir dir;
    const dsp::CFirFilter f = sevenTapLowpass();
    ASSERT_TRUE(f.ExportText(dir.file("plain.txt"), 10, 6, 'f', 1));
    EXPECT_EQ(readBytes(dir.file("plain.txt")), std::string(kFirExportPlain));
    ASSERT_TRUE(f.ExportText(dir.file("int.txt"), 6, 0, 'f', 32768));
    EXPECT_EQ(readBytes(dir.file("int.txt")), std::string(kFirExportMultiplied));
    ASSERT_TRUE(f.ExportText(dir.file("e.txt"), 0, 2, 'e', 1));
    EXPECT_NE(readBytes(dir.file("e.txt"))
                  .find("1.00e-01, -2.00e-01, 3.00e-01, 4.00e-01, 3.00e-01, \r\n"
                        "              -2.00e-01, 1.00e-01\r\n              };"),
              std::string::npos);
}

// The numbers of one array of an exported text ("double b[5]={ … };").
std::vector<double> exportedArray(const std::string& text, const std::string& opening, int& declared)
{
    // Without the opening the result is empty and declared keeps its value, so the caller's size
    // checks fail.
    const std::size_t at = text.find(opening);
    if (at == std::string::npos)
        return {};
    // atoi reads the count right after the '[', e.g. "double b[7]" gives 7.
    declared = std::atoi(text.c_str() + at + opening.size());
    const std::size_t begin = text.find("={", at) + 2;
    const std::size_t end = text.find("};", begin);
    std::vector<double> values;
    const char* p = text.c_str() + begin;
    const char* stop = text.c_str() + end;
    // strtod skips white space; where nothing parses, as at a ',', the pointer moves by one, so ",
    // -2.00e-01" yields −0.2 on the next try. Its decimal point is the C locale's, left at '.' by
    // the callers here.
    while (p < stop) {
        char* next = nullptr;
        const double v = std::strtod(p, &next);
        if (next == p) {
            ++p;
            continue;
        }
        values.push_back(v);
        p = next;
    }
    return values;
}

// Horner's rule for Σ c[m]·z^m: for degree 2 the sum is ((c[2]·z + c[1])·z + c[0]).
std::complex<double> polyAt(const double* c, int degree, std::complex<double> z)
{
    std::complex<double> sum = 0.0;
    for (int m = degree; m >= 0; --m)
        sum = sum * z + c[m];
    return sum;
}

struct IirExportCase {
    int type;
    int order;
    int method;
};

// Sections with random coefficients; the last section of an odd layout is padded at the lowest
// powers the way the design pads a first-order section; every denominator ends in 1.
dsp::CIirFilter randomIir(const IirExportCase& c, unsigned seed)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> dist(-0.9, 0.9);
    const int k = dsp::CBasicFilter::SectionOrder(c.type);
    const int sections = dsp::CBasicFilter::SectionCount(c.type, c.order);
    // Slots left over when the order is not a multiple of k: with k = 2 and two sections, order 3
    // leaves padding 1.
    const int padding = sections * k - c.order;
    std::vector<double> b(static_cast<std::size_t>(sections * (k + 1)));
    std::vector<double> a(b.size());
    for (int j = 0; j < sections; ++j) {
        for (int m = 0; m <= k; ++m) {
            const bool padded = j == sections - 1 && m < padding;
            b[j * (k + 1) + m] = padded ? 0.0 : dist(gen);
            // Denominator entries below the highest power lie within ±0.45; the highest is 1.
            a[j * (k + 1) + m] = padded ? 0.0 : (m == k ? 1.0 : dist(gen) * 0.5);
        }
    }
    dsp::CIirFilter f;
    f.SetType(c.type);
    f.SetOrder(c.order);
    f.SetMethod(c.method);
    f.SetSampleRate(48000);
    f.SetGain(0.3);
    f.SetSections(b, a);
    return f;
}

TEST(ExportText, IirCoefficientsHaveTheResponseOfTheSections)
{
    const IirExportCase cases[] = {
        {0, 3, 1}, {0, 3, 0}, {1, 5, 1}, {0, 4, 1}, {0, 4, 0},
        {2, 6, 1}, {2, 6, 0}, {3, 6, 1}, {3, 8, 1}, {2, 10, 0},
    };
    DspTempDir dir;
    unsigned seed = 1;
    for (const IirExportCase& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "type " << c.type << " order " << c.order << " method " << c.method);
        const dsp::CIirFilter f = randomIir(c, seed++);
        // Precision 17 in exponent form leaves digits enough for the 1e-9 comparison below.
        ASSERT_TRUE(f.ExportText(dir.file("iir.txt"), 0, 17, 'e', 1));
        const std::string text = readBytes(dir.file("iir.txt"));
        int nb = 0, na = 0;
        const std::vector<double> b = exportedArray(text, "double b[", nb);
        const std::vector<double> a = exportedArray(text, "double a[", na);
        // The exported b and a are single polynomials of the full order, so they hold order + 1
        // values whatever the padding.
        ASSERT_EQ(nb, c.order + 1);
        ASSERT_EQ(na, c.order + 1);
        ASSERT_EQ(b.size(), static_cast<std::size_t>(c.order + 1));
        ASSERT_EQ(a.size(), static_cast<std::size_t>(c.order + 1));
        EXPECT_EQ(a[0], 1.0);

        const int k = dsp::CBasicFilter::SectionOrder(c.type);
        const int sections = dsp::CBasicFilter::SectionCount(c.type, c.order);
        // Thirteen points on the unit circle, w = 0.05, 0.30, …, 3.05, all below π.
        for (double w = 0.05; w < 3.1; w += 0.25) {
            const std::complex<double> z = std::polar(1.0, w);
            // Starts at 1 for a product of cascaded sections, 0 for a parallel sum.
            std::complex<double> sections_ = c.method == 1 ? 1.0 : 0.0;
            for (int j = 0; j < sections; ++j) {
                // Numerator and denominator of a section share degree k, so their ratio in powers
                // of z equals the same ratio in powers of z^-1 as the export writes it; the
                // reference leaves out the gain set in randomIir.
                const std::complex<double> v =
                    polyAt(&f.numerators()[j * (k + 1)], k, z) / polyAt(&f.denominators()[j * (k + 1)], k, z);
                sections_ = c.method == 1 ? sections_ * v : sections_ + v;
            }
            // The exported arrays hold b(0) for z^0, b(1) for z^-1 and so on, so they are
            // evaluated at 1/z.
            const std::complex<double> zi = 1.0 / z;
            const std::complex<double> exported =
                polyAt(b.data(), c.order, zi) / polyAt(a.data(), c.order, zi);
            EXPECT_LT(std::abs(exported - sections_), 1e-9 * (1.0 + std::abs(sections_))) << w;
        }
    }
}

TEST(ExportText, IirIsValidCWithIntArrays)
{
    DspTempDir dir;
    const dsp::CIirFilter f = randomIir({2, 6, 1}, 9);
    ASSERT_TRUE(f.ExportText(dir.file("iir.txt"), 8, 0, 'f', 32768));
    const std::string text = readBytes(dir.file("iir.txt"));
    // Comments open and close in turn: no stray "*/" before the second array.
    std::size_t pos = 0;
    int open = 0;
    while ((pos = text.find_first_of("/*", pos)) != std::string::npos && pos + 1 < text.size()) {
        if (text.compare(pos, 2, "/*") == 0) {
            EXPECT_EQ(open, 0);
            open = 1;
            pos += 2;
        } else if (text.compare(pos, 2, "*/") == 0) {
            EXPECT_EQ(open, 1);
            open = 0;
            pos += 2;
        } else {
            ++pos;
        }
    }
    EXPECT_EQ(open, 0);
    EXPECT_NE(text.find(" int b[7]={\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\n              };\r\nint a[7]={\r\n"), std::string::npos);
    EXPECT_NE(text.find("\xB3\xCB\xD2\xD4\xCF\xB5\xCA\xFD\xA3\xBA"
                        "32768*/"),
              std::string::npos);
    // No '.' from the b array on means whole numbers; the earlier check that " int b[" exists
    // matters, since a search starting from npos also gives npos.
    EXPECT_EQ(text.find('.', text.find(" int b[")), std::string::npos); // whole numbers
}

TEST(Describe, TextsPerKind)
{
    const dsp::CFirFilter fir = sevenTapLowpass();
    EXPECT_EQ(fir.Describe(), "低通\n采样率:fs=48000\n通带截止频率:6000 Hz\n阻带截止频率:18000 Hz\n"
                              "汉宁窗(Hanning)\n长度N=7\n");

    dsp::CIirFilter iir;
    iir.SetType(3);
    iir.SetSampleRate(48000);
    iir.SetF1(9000);
    iir.SetF2(15000);
    iir.SetF3(6000);
    iir.SetF4(18000);
    iir.SetPrototype(dsp::CIirFilter::Elliptic);
    iir.SetOrder(6);
    iir.SetMethod(dsp::CIirFilter::Bilinear);
    // The bandstop IIR text lists four frequencies without a unit and writes its order without
    // "N=", unlike the lowpass text below.
    EXPECT_EQ(iir.Describe(), "带阻\n采样率:fs=48000\n阻带下限频率:9000\n阻带上限频率:15000\n"
                              "下通带截止频率:6000\n上通带截止频率:18000\n椭圆型\n阶数6\n双线性变换法\n");
    iir.SetType(0);
    iir.SetPrototype(dsp::CIirFilter::Butterworth);
    iir.SetMethod(dsp::CIirFilter::ImpulseInvariance);
    EXPECT_EQ(iir.Describe(), "低通\n采样率:fs=48000\n通带截止频率:9000\n阻带截止频率:6000\n"
                              "巴特沃斯型\n阶数N=6\n脉冲响应不变法\n");

    dsp::CAlgFilter alg;
    alg.SetType(1);
    alg.SetF1(6000);
    alg.SetF3(18000);
    alg.SetPrototype(2);
    alg.SetOrder(3);
    // The CAlgFilter text has no sample-rate line.
    EXPECT_EQ(alg.Describe(), "高通\n阻带下限频率:6000\n通带上限频率:18000\n切比雪夫II型\n阶数3\n");
}

TEST(DefaultFileName, PrefixesWithoutHint)
{
    dsp::CFirFilter fir = sevenTapLowpass();
    // With no hint the trailing number is 0.
    EXPECT_EQ(fir.DefaultFileName(""), "fir_lp_hann_0");
    fir.SetType(3);
    fir.SetWindow(5);
    EXPECT_EQ(fir.DefaultFileName(""), "fir_sp_ksbsl_0");
    dsp::CIirFilter iir;
    iir.SetType(3);
    iir.SetPrototype(dsp::CIirFilter::Elliptic);
    EXPECT_EQ(iir.DefaultFileName(""), "iir_sp_ty_0");
    iir.SetType(1);
    iir.SetPrototype(dsp::CIirFilter::ChebyshevII);
    EXPECT_EQ(iir.DefaultFileName("/tmp/folder-without-extension"), "iir_hp_qbxfII_0");
}

TEST(DefaultFileName, NumbersFollowTheTakenNames)
{
    DspTempDir dir;
    const dsp::CFirFilter fir = sevenTapLowpass();
    const std::string hint = dir.file("anything.fdd");
    EXPECT_EQ(fir.DefaultFileName(hint), "fir_lp_hann_0");
    for (const char* name :
         {"fir_lp_hann_0.fdd", "fir_lp_hann_3.fdd", "fir_lp_hann_.fdd", "fir_lp_hann_汉.fdd",
          "fir_lp_hann_8.txt", "iir_lp_btws_6.fdd", "xfir_lp_hann_5.fdd"})
        std::ofstream(dir.file(name)) << "x";
    // 0 and 3 are taken with the hint's extension, so the result is the largest plus one, 4, not
    // the first free 1; empty or non-digit suffixes, the .txt file and other prefixes, "xfir_"
    // included, do not count.
    EXPECT_EQ(fir.DefaultFileName(hint), "fir_lp_hann_4");
    std::ofstream(dir.file("fir_lp_hann_9.fdd")) << "x";
    EXPECT_EQ(fir.DefaultFileName(hint), "fir_lp_hann_10");
    std::ofstream(dir.file("fir_lp_hann_10.fdd")) << "x";
    // 10 taken gives 11, so numbers compare as integers; compared as text, "9" would sort after
    // "10".
    EXPECT_EQ(fir.DefaultFileName(hint), "fir_lp_hann_11");
    // A .txt hint counts only .txt files, where 8 is the largest, giving 9.
    EXPECT_EQ(fir.DefaultFileName(dir.file("other.txt")), "fir_lp_hann_9");
}

} // namespace
