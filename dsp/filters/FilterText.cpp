/*
 * Builds the texts for filter descriptions and coefficient exports. It has a printf-style
 * formatter that the band and prototype texts use, band lines in two layouts (LF-separated
 * descriptions and CRLF-separated export blocks), and index-to-name and index-to-prefix tables
 * that give empty text out of range. It also lays out exported coefficients with commas and line
 * breaks, and converts UTF-8 to GBK through iconv.
 */
#include "dsp/filters/FilterText.h"

#include "dsp/kernels/NumberText.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <iconv.h>

namespace dsp {

std::string FilterText::format(const char* pattern, ...)
{
    va_list args;
    va_start(args, pattern);
    va_list copy;
    va_copy(copy, args);
    // The first pass only measures: it writes nothing and returns the length without the
    // terminating nul. It reads a copy of the argument list because a va_list that has been read
    // cannot be read again.
    const int size = std::vsnprintf(nullptr, 0, pattern, copy);
    va_end(copy);
    std::string text;
    // A negative size (an encoding error) and an empty result both leave the text empty.
    if (size > 0) {
        // One extra byte holds the nul that vsnprintf writes; the resize below drops it again.
        text.resize(static_cast<std::size_t>(size) + 1);
        std::vsnprintf(text.data(), text.size(), pattern, args);
        text.resize(static_cast<std::size_t>(size));
    }
    va_end(args);
    return text;
}

std::string FilterText::describeBand(int type, int fs, int f1, int f2, int f3, int f4, BandStyle style)
{
    static const char* const kNames[4] = {"低通", "高通", "带通", "带阻"};
    static const char* const kEdges[4][4] = {
        {"通带截止频率", nullptr, "阻带截止频率", nullptr},
        {"阻带下限频率", nullptr, "通带上限频率", nullptr},
        {"带通下限频率", "带通上限频率", "下阻带截止频率", "上阻带截止频率"},
        {"阻带下限频率", "阻带上限频率", "下通带截止频率", "上通带截止频率"},
    };
    // The type indexes kNames and kEdges, so anything outside lowpass … bandstop yields empty
    // text.
    if (type < 0 || type > 3)
        return {};
    const char* unit = style == BandStyle::Fir ? " Hz" : "";
    std::string text = std::string(kNames[type]) + "\n";
    if (style != BandStyle::Analog)
        text += format("采样率:fs=%ld\n", static_cast<long>(fs));
    const int values[4] = {f1, f2, f3, f4};
    const int order[4] = {0, 1, 2, 3};
    // Null entries skip the edges a band type lacks, so lowpass and highpass print only f1 and f3.
    // Example: lowpass, fs 48000, f1 6000, f3 8000 with Fir gives the name, the rate line, then
    // the two edge lines ending in " Hz".
    for (int i : order) {
        if (!kEdges[type][i])
            continue;
        // Values are widened to long to match %ld.
        text += format("%s:%ld%s\n", kEdges[type][i], static_cast<long>(values[i]), unit);
    }
    return text;
}

std::string FilterText::describePrototype(int prototype, int order)
{
    switch (prototype) {
    case 0:
        // Only the Butterworth line writes "N=" before the order.
        return format("巴特沃斯型\n阶数N=%d\n", order);
    case 1:
        return format("切比雪夫I型\n阶数%d\n", order);
    case 2:
        return format("切比雪夫II型\n阶数%d\n", order);
    case 3:
        return format("椭圆型\n阶数%d\n", order);
    case 4:
        return format("贝塞尔型\n阶数%d\n", order);
    default:
        return {};
    }
}

std::string FilterText::windowName(int window)
{
    static const char* const kNames[6] = {"矩形窗(Rectangle)",    "三角窗(Bartlertt)",
                                          "汉宁窗(Hanning)",      "海明窗(Haiming)",
                                          "布莱克曼窗(Blackman)", "凯塞窗(Kaiser-Beasel)"};
    return window >= 0 && window < 6 ? kNames[window] : "";
}

std::string FilterText::bandPrefix(int type)
{
    static const char* const kPrefixes[4] = {"lp_", "hp_", "bp_", "sp_"};
    return type >= 0 && type < 4 ? kPrefixes[type] : "";
}

std::string FilterText::windowPrefix(int window)
{
    static const char* const kPrefixes[6] = {"rect_", "Barlt_", "hann_", "haim_", "blkm_", "ksbsl_"};
    return window >= 0 && window < 6 ? kPrefixes[window] : "";
}

std::string FilterText::prototypePrefix(int prototype)
{
    static const char* const kPrefixes[5] = {"btws_", "qbxfI_", "qbxfII_", "ty_", "bsl_"};
    return prototype >= 0 && prototype < 5 ? kPrefixes[prototype] : "";
}

std::string FilterText::exportBand(int type, int fs, int f1, int f2, int f3, int f4)
{
    const long rate = fs;
    switch (type) {
    case 0:
        return format("/*\r\n低通  采样率fs=%ld\r\n通带截止频率 %ld  阻带截止频率 %ld\r\n", rate, long(f1),
                      long(f3));
    case 1:
        return format("/*\r\n高通  采样率fs=%ld\r\n阻带下限频率 %ld  通带上限频率 %ld\r\n", rate, long(f1),
                      long(f3));
    case 2:
        return format("/*\r\n带通  采样率fs=%ld\r\n带通下限频率 %ld  带通上限频率 %ld  "
                      "下阻带截止频率 %ld  上阻带截止频率 %ld\r\n",
                      rate, long(f1), long(f2), long(f3), long(f4));
    case 3:
        return format("/*\r\n带阻  采样率fs=%ld\r\n阻带下限频率 %ld  阻带上限频率 %ld  "
                      "下通带截止频率 %ld  上通带截止频率 %ld\r\n",
                      rate, long(f1), long(f2), long(f3), long(f4));
    default:
        return "/*\r\n";
    }
}

std::string FilterText::exportValues(const std::vector<double>& values, int width, int precision, char letter,
                                     int multiplier)
{
    // Any letter other than 'f' selects scientific notation.
    const bool fixed = letter == 'f';
    const int count = static_cast<int>(values.size());
    std::string text;
    for (int i = 0; i < count; ++i) {
        double v = values[static_cast<std::size_t>(i)];
        if (multiplier != 1)
            v *= multiplier;
        // A comma follows every value but the last, and the break follows the comma of every fifth
        // value (indices 4, 9, …) unless that value is the last. Example: seven values give v0 …
        // v4, a break, then v5, v6 with no trailing comma. Exactly five values give no break.
        const bool last = i == count - 1;
        NumberText::append(text, v, fixed ? NumberText::Style::Fixed : NumberText::Style::Scientific,
                           precision, width);
        if (!last)
            text += ", ";
        if (i > 0 && !last && (i + 1) % 5 == 0)
            text += kBreak;
    }
    return text;
}

bool FilterText::toGbk(const std::string& utf8, std::string& gbk)
{
    iconv_t cd = iconv_open("GBK", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    // The output is sized at twice the input plus 16 bytes. Any error from iconv, including a full
    // buffer, ends the conversion as a failure.
    std::string out(utf8.size() * 2 + 16, '\0');
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    char* dst = out.data();
    std::size_t outLeft = out.size();
    bool ok = true;
    // iconv advances in, inLeft, dst and outLeft itself. The loop ends when all input is consumed
    // or at the first error.
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &dst, &outLeft) == static_cast<std::size_t>(-1)) {
            ok = false; // no GBK form (or a broken UTF-8 sequence); GBK never grows UTF-8 text
            break;
        }
    }
    iconv_close(cd);
    // On failure gbk keeps its previous contents.
    if (!ok)
        return false;
    // The bytes written are the buffer size less what remains. Empty input gives an empty gbk and
    // true.
    out.resize(out.size() - outLeft);
    gbk.swap(out);
    return true;
}

} // namespace dsp
