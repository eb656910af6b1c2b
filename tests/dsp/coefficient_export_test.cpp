// Coefficient export: the headers compiled by the system's C compiler and run on an impulse
// agree with the designer's own impulse response; CSV and fixed-point scaling.
#include "DspTempDir.h"

#include "dsp/filters/CFirFilter.h"
#include "dsp/filters/CIirFilter.h"
#include "dsp/filters/CoefficientExport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Export = dsp::CoefficientExport;

dsp::CIirFilter designedIir(int type, int prototype, int f1, int f2, int f3, int f4, int rp, int as)
{
    dsp::CIirFilter f;
    f.SetType(type);
    f.SetMethod(dsp::CIirFilter::Bilinear);
    f.SetPrototype(prototype);
    f.SetSampleRate(48000);
    f.SetF1(f1);
    f.SetF2(f2);
    f.SetF3(f3);
    f.SetF4(f4);
    f.SetPassAttenuation(rp);
    f.SetStopAttenuation(as);
    EXPECT_GT(f.Estimate(), 0) << f.errorText();
    EXPECT_GT(f.Design(), 0.0) << f.errorText();
    f.SetName("test");
    return f;
}

dsp::CFirFilter designedFir(int length)
{
    dsp::CFirFilter f;
    f.SetType(0);
    f.SetSampleRate(48000);
    f.SetF1(6000);
    f.SetF3(9000);
    f.SetStopAttenuation(60);
    f.SetWindow(5);
    f.SetKaiserBeta(5.65);
    f.SetLength(length);
    EXPECT_GT(f.Design(), 0.0) << f.errorText();
    f.SetName("test");
    return f;
}

// A C program that includes the header and prints the impulse response, one number a line.
const char* const kSosProgram = R"(#include "filter.h"
#include <math.h>
#include <stdio.h>
int main(void)
{
    double state[test_SECTIONS][4] = {{0}};
    for (int n = 0; n < 200; ++n) {
        double x = n == 0 ? 1.0 : 0.0;
        for (int i = 0; i < test_SECTIONS; ++i) {
            const double scale = SCALE(i);
            double b0 = test_sos[i][0] * scale, b1 = test_sos[i][1] * scale, b2 = test_sos[i][2] * scale;
            double a1 = test_sos[i][4] * scale, a2 = test_sos[i][5] * scale;
            double y = b0 * x + b1 * state[i][0] + b2 * state[i][1] - a1 * state[i][2] - a2 * state[i][3];
            state[i][1] = state[i][0];
            state[i][0] = x;
            state[i][3] = state[i][2];
            state[i][2] = y;
            x = y;
        }
        printf("%.17g\n", x);
    }
    return 0;
}
)";

const char* const kTapsProgram = R"(#include "filter.h"
#include <math.h>
#include <stdio.h>
int main(void)
{
    for (int n = 0; n < test_TAPS; ++n)
        printf("%.17g\n", test_h[n] * SCALE(0));
    return 0;
}
)";

// Writes the header, compiles the program with `cc` and returns what it prints.
std::vector<double> compileAndRun(const DspTempDir& dir, const std::string& header, const char* program,
                                  const std::string& scale)
{
    {
        std::ofstream(dir.file("filter.h"), std::ios::binary) << header;
        std::ofstream(dir.file("main.c"), std::ios::binary) << program;
    }
    const std::string command = "cc -std=c99 -Wall -Werror -O1 '-DSCALE(i)=" + scale + "' -o '" +
                                dir.file("run") + "' '" + dir.file("main.c") + "' -lm 2>&1 && '" +
                                dir.file("run") + "' > '" + dir.file("out.txt") + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command << "\n" << header;
    std::ifstream in(dir.file("out.txt"));
    std::remove(dir.file("out.txt").c_str()); // read once: a failed run leaves no stale numbers
    std::vector<double> values;
    double v = 0.0;
    while (in >> v)
        values.push_back(v);
    return values;
}

} // namespace

TEST(CoefficientExport, HeadersRoundTripThroughTheCCompiler)
{
    DspTempDir dir;
    struct IirCase {
        const char* name;
        dsp::CIirFilter filter;
    };
    const IirCase iirCases[] = {
        {"elliptic bandstop", designedIir(3, 3, 9000, 15000, 8500, 15500, 1, 60)},
        {"Chebyshev I bandpass", designedIir(2, 1, 2000, 4000, 1000, 6000, 1, 40)},
    };
    for (const IirCase& c : iirCases) {
        SCOPED_TRACE(c.name);
        std::vector<double> expected;
        int length = 200;
        ASSERT_TRUE(c.filter.GetImpulseResponse(expected, length));
        double peak = 0.0;
        for (double v : expected)
            peak = std::max(peak, std::fabs(v));
        std::string text, error;
        ASSERT_TRUE(Export::render(c.filter, Export::Format::SosC, Export::NumberType::Double, text, error))
            << error;
        const std::vector<double> doubles = compileAndRun(dir, text, kSosProgram, "1.0");
        ASSERT_EQ(doubles.size(), expected.size());
        for (size_t n = 0; n < expected.size(); ++n)
            ASSERT_NEAR(doubles[n], expected[n], 1e-12 * peak) << "sample " << n;

        // Q15: the numbers and shifts of the header give the quantised sections back exactly.
        ASSERT_TRUE(Export::render(c.filter, Export::Format::SosC, Export::NumberType::Q15, text, error))
            << error;
        std::vector<Export::Row> rows;
        ASSERT_TRUE(Export::rows(c.filter, Export::NumberType::Q15, rows, error));
        const std::vector<double> q15 =
            compileAndRun(dir, text, kSosProgram, "ldexp(1.0, test_shift[i] - 15)");
        ASSERT_EQ(q15.size(), expected.size());
        std::vector<double> reference(expected.size());
        {
            std::vector<std::vector<double>> st(rows.size(), std::vector<double>(4, 0.0));
            for (size_t n = 0; n < reference.size(); ++n) {
                double x = n == 0 ? 1.0 : 0.0;
                for (size_t i = 0; i < rows.size(); ++i) {
                    auto q = [&](size_t j) {
                        return std::ldexp(static_cast<double>(rows[i].fixed[j]), rows[i].shift - 15);
                    };
                    const double y =
                        q(0) * x + q(1) * st[i][0] + q(2) * st[i][1] - q(4) * st[i][2] - q(5) * st[i][3];
                    st[i][1] = st[i][0];
                    st[i][0] = x;
                    st[i][3] = st[i][2];
                    st[i][2] = y;
                    x = y;
                }
                reference[n] = x;
            }
        }
        for (size_t n = 0; n < expected.size(); ++n)
            ASSERT_NEAR(q15[n], reference[n], 1e-12 * peak) << "sample " << n;
        // Every Q15 number fits its type, and the shift is as small as it can be.
        for (const Export::Row& r : rows) {
            double largest = 0.0;
            for (size_t j = 0; j < 6; ++j) {
                EXPECT_LE(std::llabs(r.fixed[j]), 32768);
                largest = std::max(largest, std::fabs(r.values[j]));
            }
            EXPECT_LT(largest, std::ldexp(1.0, r.shift));
            if (r.shift > 0) {
                EXPECT_GE(largest, std::ldexp(1.0, r.shift - 1));
            }
        }
    }

    const dsp::CFirFilter fir = designedFir(255);
    std::string text, error;
    ASSERT_TRUE(Export::render(fir, Export::Format::TapsC, Export::NumberType::Double, text, error)) << error;
    const std::vector<double> taps = compileAndRun(dir, text, kTapsProgram, "1.0");
    ASSERT_EQ(taps, fir.coefficients());
    ASSERT_TRUE(Export::render(fir, Export::Format::TapsC, Export::NumberType::Q15, text, error)) << error;
    const std::vector<double> q15 = compileAndRun(dir, text, kTapsProgram, "ldexp(1.0, test_SHIFT - 15)");
    ASSERT_EQ(q15.size(), fir.coefficients().size());
    for (size_t n = 0; n < q15.size(); ++n)
        EXPECT_NEAR(q15[n], fir.coefficients()[n], std::ldexp(1.0, -16)) << "tap " << n;
}

TEST(CoefficientExport, CsvAndRefusals)
{
    const dsp::CIirFilter iir = designedIir(0, 1, 2000, 0, 4000, 0, 1, 40);
    std::string text, error;
    ASSERT_TRUE(Export::render(iir, Export::Format::Csv, Export::NumberType::Double, text, error));
    std::istringstream lines(text);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "b0,b1,b2,a0,a1,a2");
    int count = 0;
    while (std::getline(lines, line)) {
        EXPECT_EQ(std::count(line.begin(), line.end(), ','), 5) << line;
        ++count;
    }
    EXPECT_EQ(count, (iir.GetOrder() + 1) / 2);
    ASSERT_TRUE(Export::render(iir, Export::Format::Csv, Export::NumberType::Q31, text, error));
    EXPECT_EQ(text.substr(0, text.find('\n')), "b0,b1,b2,a0,a1,a2,shift");

    const dsp::CFirFilter fir = designedFir(31);
    ASSERT_TRUE(Export::render(fir, Export::Format::Csv, Export::NumberType::Q15, text, error));
    EXPECT_EQ(text.substr(0, text.find('\n')), "n,h,shift");
    EXPECT_FALSE(Export::render(fir, Export::Format::SosC, Export::NumberType::Double, text, error));
    EXPECT_FALSE(Export::render(iir, Export::Format::TapsC, Export::NumberType::Double, text, error));
    EXPECT_FALSE(
        Export::render(dsp::CIirFilter(), Export::Format::SosC, Export::NumberType::Double, text, error));
    EXPECT_EQ(error, "请先设计滤波器！");

    // The text format writes exactly what ExportText writes.
    DspTempDir dir;
    ASSERT_TRUE(
        Export::write(iir, Export::Format::Text, Export::NumberType::Double, dir.file("a.txt"), error));
    ASSERT_TRUE(iir.ExportText(dir.file("b.txt"), 0, 6, 'f', 1));
    std::ifstream a(dir.file("a.txt"), std::ios::binary), b(dir.file("b.txt"), std::ios::binary);
    std::stringstream sa, sb;
    sa << a.rdbuf();
    sb << b.rdbuf();
    EXPECT_EQ(sa.str(), sb.str());
    EXPECT_FALSE(
        Export::write(iir, Export::Format::SosC, Export::NumberType::Double, dir.file("no/such/x.h"), error));
}

TEST(CoefficientExport, FixedPointScaling)
{
    EXPECT_EQ(Export::shiftFor(0.5), 0);
    EXPECT_EQ(Export::shiftFor(1.0), 1);
    EXPECT_EQ(Export::shiftFor(-1.9), 1);
    EXPECT_EQ(Export::shiftFor(2.0), 2);
    EXPECT_EQ(Export::toFixed(0.5, 0, 15), 16384);
    EXPECT_EQ(Export::toFixed(-1.0, 1, 15), -16384);
    EXPECT_EQ(Export::toFixed(0.99999999, 0, 15), 32767); // saturates rather than wraps
    EXPECT_EQ(Export::toFixed(-1.0, 0, 15), -32768);
}

namespace {

// Response in dB of sections b0 b1 b2 a0 a1 a2 at ω, straight from the rational function.
double sectionsDbAt(const std::vector<std::vector<double>>& sections, double w)
{
    const std::complex<double> z1 = std::polar(1.0, -w);
    std::complex<double> h = 1.0;
    for (const auto& s : sections)
        h *= (s[0] + s[1] * z1 + s[2] * z1 * z1) / (s[3] + s[4] * z1 + s[5] * z1 * z1);
    return 20.0 * std::log10(std::abs(h));
}

dsp::CIirFilter oneSection(double b0, double b1, double b2, double a1, double a2)
{
    dsp::CIirFilter f;
    f.SetType(0);
    f.SetMethod(dsp::CIirFilter::Bilinear);
    f.SetOrder(2);
    f.SetSampleRate(48000);
    f.SetGain(1.0);
    f.SetSections({b2, b1, b0}, {a2, a1, 1.0});
    f.SetName("test");
    return f;
}

} // namespace

TEST(CoefficientExport, QuantisedResponse)
{
    constexpr int kPoints = 2048;
    const double pi = 4.0 * std::atan(1.0);
    // A narrow elliptic lowpass of high order: Q15 lifts its deep stopband visibly.
    const dsp::CIirFilter ellip = designedIir(0, 3, 1000, 0, 1100, 0, 1, 90);
    ASSERT_GE(ellip.GetOrder(), 8);

    std::vector<double> exact, same, q15;
    bool poleOutside = true;
    ASSERT_TRUE(ellip.GetMagnitudeDb(exact, kPoints, 11));
    ASSERT_TRUE(Export::quantisedMagnitudeDb(ellip, Export::NumberType::Double, kPoints, same, poleOutside));
    EXPECT_FALSE(poleOutside);
    ASSERT_EQ(same.size(), exact.size());
    for (size_t i = 0; i < exact.size(); ++i) {
        if (exact[i] > -200.0) {
            ASSERT_NEAR(same[i], exact[i], 1e-6) << "point " << i;
        }
    }

    ASSERT_TRUE(Export::quantisedMagnitudeDb(ellip, Export::NumberType::Q15, kPoints, q15, poleOutside));
    ASSERT_EQ(q15.size(), exact.size());
    // Stopband from 1100 Hz: the exact filter holds −90 dB, the Q15 numbers lose at least 10 dB of it.
    const auto firstStop = static_cast<size_t>(std::ceil(1100.0 / 24000.0 * (kPoints - 1)));
    double worstExact = -1e9, worstQ15 = -1e9;
    for (size_t i = firstStop; i < exact.size(); ++i) {
        worstExact = std::max(worstExact, exact[i]);
        worstQ15 = std::max(worstQ15, q15[i]);
    }
    EXPECT_LT(worstExact, -89.0);
    EXPECT_GT(worstQ15, worstExact + 10.0);

    // Q15 is the response of the rounded section numbers, as the exported file holds them.
    std::vector<Export::Row> rows;
    std::string error;
    ASSERT_TRUE(Export::rows(ellip, Export::NumberType::Q15, rows, error)) << error;
    std::vector<std::vector<double>> rounded;
    for (const Export::Row& r : rows) {
        std::vector<double> s;
        for (long long v : r.fixed)
            s.push_back(std::ldexp(static_cast<double>(v), r.shift - 15));
        rounded.push_back(s);
    }
    for (int t = 0; t < kPoints; t += 97)
        EXPECT_NEAR(q15[static_cast<size_t>(t)], sectionsDbAt(rounded, pi * t / (kPoints - 1)), 1e-6)
            << "point " << t;
}

TEST(CoefficientExport, QuantisedPoleOnOrOutsideTheUnitCircle)
{
    // Complex poles at radius √a2; a1 ≈ −1.99 gives shift 1, a Q15 step of 2⁻¹⁴ ≈ 6.1e-5 in a2.
    struct Case {
        const char* name;
        double a2;
        Export::NumberType type;
        bool outside;
    };
    const Case cases[] = {
        {"just inside, exact", 1.0 - 2e-5, Export::NumberType::Double, false},
        {"just inside, rounded onto the circle", 1.0 - 2e-5, Export::NumberType::Q15, true},
        {"just inside, Q31 keeps it inside", 1.0 - 2e-5, Export::NumberType::Q31, false},
        {"rounded further inside", 1.0 - 5e-5, Export::NumberType::Q15, false},
        {"outside already", 1.0 + 1e-3, Export::NumberType::Double, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const dsp::CIirFilter f = oneSection(1e-4, 2e-4, 1e-4, -1.99, c.a2);
        std::vector<double> db;
        bool poleOutside = !c.outside;
        ASSERT_TRUE(Export::quantisedMagnitudeDb(f, c.type, 512, db, poleOutside));
        EXPECT_EQ(poleOutside, c.outside);
        EXPECT_EQ(db.size(), 512u);
    }
}
