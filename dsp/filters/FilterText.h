#pragma once

#include <string>
#include <vector>

namespace dsp {

// Texts shared by the filters' descriptions and coefficient exports (UTF-8 in, GBK out).
class FilterText
{
public:
    enum class BandStyle {
        Fir,   // with the sample-rate line and " Hz" after each edge
        Iir,   // with the sample-rate line, no unit
        Analog // without the sample-rate line, no unit
    };

    // printf into a std::string, for whole numbers and texts: the C library writes floating-point
    // numbers with the decimal sign of the user's locale (NumberText writes them for files).
    static std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));

    // Band lines of a description ("低通\n采样率:fs=48000\n通带截止频率:6000 Hz\n…").
    static std::string describeBand(int zeroBasedType, int fs, int f1, int f2, int f3, int f4,
                                    BandStyle style);
    // Prototype line of a description ("巴特沃斯型\n阶数N=4\n").
    static std::string describePrototype(int prototype, int order);
    // Window names ("汉宁窗(Hanning)"), index 0 … 5; empty for others.
    static std::string windowName(int window);

    // Parts of a default file name: band type ("lp_", "hp_", "bp_", "sp_"), FIR window ("rect_",
    // "Barlt_", "hann_", "haim_", "blkm_", "ksbsl_") and prototype ("btws_", "qbxfI_", "qbxfII_",
    // "ty_", "bsl_"); empty out of range.
    static std::string bandPrefix(int zeroBasedType);
    static std::string windowPrefix(int window);
    static std::string prototypePrefix(int prototype);

    // Band block of a coefficient export ("/*\r\n低通  采样率fs=…\r\n…\r\n").
    static std::string exportBand(int zeroBasedType, int fs, int f1, int f2, int f3, int f4);
    // The coefficients as array initialiser entries: "%*.*f, " each ("%*.*e, " unless format is
    // 'f') as in the C locale whatever the user's locale, the last without the comma, a line break
    // with 14 spaces after every fifth. Values are multiplied by `multiplier` when it is not 1.
    static std::string exportValues(const std::vector<double>& values, int width, int precision, char format,
                                    int multiplier);

    // UTF-8 to GBK (code page 936). False when a character has no GBK form.
    static bool toGbk(const std::string& utf8, std::string& gbk);

    // Line break inside an initialiser: CR LF and 14 spaces.
    static constexpr const char* kBreak = "\r\n              ";
};

} // namespace dsp
