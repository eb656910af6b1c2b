// The C headers of the coefficient export, compiled by the system's C compiler (C99) and C++
// compiler (C++17) with every warning an error, and run: sines at 0.9 of full scale across the
// band and an impulse go through NAME_run, and what comes out is compared with the designed
// filter computed here in direct form from its own sections (or taps).
#include "DspTempDir.h"

#include "dsp/filters/CFirFilter.h"
#include "dsp/filters/CIirFilter.h"
#include "dsp/filters/CoefficientExport.h"
#include "dsp/filters/QuantisedFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Export = dsp::CoefficientExport;
using NumberType = dsp::QuantisedFilter::NumberType;

// π from atan, used for the test sines and the fade-in.
const double kPi = 4.0 * std::atan(1.0);

// ---- the filters ------------------------------------------------------------------------------

struct IirSpec {
    // Passed in this order to SetType, SetMethod, SetPrototype, SetSampleRate, SetF1 to SetF4 and
    // the pass and stop attenuations.
    int band, method, prototype, fs, f1, f2, f3, f4, rp, as;
    int order; // 0: the estimate's
};

// Estimate runs first; an order above 0 then replaces the estimated one before Design. EXPECT is
// used because gtest's ASSERT cannot be used in a function that returns a value; the test checks
// HasFailure after building.
std::unique_ptr<dsp::CBasicFilter> iir(const IirSpec& s)
{
    auto f = std::make_unique<dsp::CIirFilter>();
    f->SetType(s.band);
    f->SetMethod(s.method);
    f->SetPrototype(s.prototype);
    f->SetSampleRate(s.fs);
    f->SetF1(s.f1);
    f->SetF2(s.f2);
    f->SetF3(s.f3);
    f->SetF4(s.f4);
    f->SetPassAttenuation(s.rp);
    f->SetStopAttenuation(s.as);
    EXPECT_GT(f->Estimate(), 0) << f->errorText();
    if (s.order > 0)
        f->SetOrder(s.order);
    EXPECT_GT(f->Design(), 0.0) << f->errorText();
    return f;
}

// A FIR at 48000 Hz from Estimate and Design with the given band edges and stop attenuation.
std::unique_ptr<dsp::CBasicFilter> fir(int band, int f1, int f2, int f3, int f4, int as)
{
    auto f = std::make_unique<dsp::CFirFilter>();
    f->SetType(band);
    f->SetSampleRate(48000);
    f->SetF1(f1);
    f->SetF2(f2);
    f->SetF3(f3);
    f->SetF4(f4);
    f->SetStopAttenuation(as);
    EXPECT_GT(f->Estimate(), 0) << f->errorText();
    EXPECT_GT(f->Design(), 0.0) << f->errorText();
    return f;
}

constexpr int kBilinear = dsp::CIirFilter::Bilinear;
constexpr int kImpulse = dsp::CIirFilter::ImpulseInvariance;

struct FilterCase {
    const char* name;
    std::function<std::unique_ptr<dsp::CBasicFilter>()> make;
};

// Six IIR and two FIR cases; the two with a nonzero last field force orders 18 and 11, the others
// keep the estimate.
const FilterCase kFilters[] = {
    {"Butterworth18",
     [] {
         return iir({0, kBilinear, 0, 48000, 4000, 0, 6000, 0, 1, 60, 18});
     }},
    {"Elliptic11",
     [] {
         return iir({0, kBilinear, 3, 48000, 4000, 0, 4400, 0, 1, 80, 11});
     }},
    {"ChebyshevIBandpass",
     [] {
         return iir({2, kBilinear, 1, 48000, 2000, 4000, 1000, 6000, 1, 40, 0});
     }},
    {"ChebyshevIIHighpass",
     [] {
         return iir({1, kBilinear, 2, 48000, 6000, 0, 9000, 0, 1, 60, 0});
     }},
    {"ImpulseInvarianceBandpass",
     [] {
         return iir({2, kImpulse, 0, 48000, 4000, 6000, 2000, 9000, 1, 30, 0});
     }},
    {"ImpulseInvarianceLowpass",
     [] {
         return iir({0, kImpulse, 1, 48000, 3000, 0, 6000, 0, 1, 40, 0});
     }},
    {"KaiserLowpass", [] { return fir(0, 6000, 0, 9000, 0, 80); }},
    {"Bandstop", [] { return fir(3, 9000, 15000, 6000, 18000, 50); }},
};

// ---- the designed filter, computed here --------------------------------------------------------

// y = the filter applied to x from rest: FIR taps by direct convolution; IIR sections of the
// filter file's layout (element m of z^m, k the highest) each computing
// y[i] = Σ b[k − m]·x[i − m] − Σ_(m ≥ 1) a[k − m]·y[i − m], in cascade or summed in parallel,
// times the gain.
std::vector<double> designedOutput(const dsp::CBasicFilter& f, const std::vector<double>& x)
{
    std::vector<double> y(x.size(), 0.0);
    // FIR: direct convolution with zeros before the first sample.
    if (const auto* h = dynamic_cast<const dsp::CFirFilter*>(&f)) {
        const std::vector<double>& taps = h->coefficients();
        for (size_t i = 0; i < x.size(); ++i)
            for (size_t j = 0; j < taps.size() && j <= i; ++j)
                y[i] += taps[j] * x[i - j];
        return y;
    }
    const auto& iirFilter = dynamic_cast<const dsp::CIirFilter&>(f);
    // Sections of degree 4 for band types 2 and 3, 2 otherwise.
    const int k = f.GetType() >= 2 ? 4 : 2;
    const size_t width = static_cast<size_t>(k) + 1;
    const size_t sections = iirFilter.numerators().size() / width;
    // Impulse-invariance designs are summed in parallel, the others cascaded.
    const bool parallel = f.GetMethod() == kImpulse;
    std::vector<double> input = x;
    for (size_t j = 0; j < sections; ++j) {
        const double* b = iirFilter.numerators().data() + j * width;
        const double* a = iirFilter.denominators().data() + j * width;
        std::vector<double> out(x.size(), 0.0);
        for (size_t i = 0; i < x.size(); ++i) {
            double v = 0.0;
            // Element k is the z^k coefficient, the undelayed term, so b[k − m] meets x[i − m]:
            // for k = 2, b[2]·x[i] + b[1]·x[i−1] + b[0]·x[i−2]. a[k] is never read, the loop over
            // a starting at m = 1.
            for (int m = 0; m <= k && m <= static_cast<int>(i); ++m)
                v += b[k - m] * input[i - static_cast<size_t>(m)];
            for (int m = 1; m <= k && m <= static_cast<int>(i); ++m)
                v -= a[k - m] * out[i - static_cast<size_t>(m)];
            out[i] = v;
        }
        if (parallel) {
            for (size_t i = 0; i < y.size(); ++i)
                y[i] += out[i];
        } else {
            // In cascade each section's output is the next one's input.
            input = out;
        }
    }
    if (!parallel)
        y = input;
    // The gain scales the combined output once.
    for (double& v : y)
        v *= iirFilter.GetGain();
    return y;
}

// ---- the number types -------------------------------------------------------------------------

struct TypeCase {
    NumberType type;
    const char* ctype;
    int bits;            // sample size in bytes × 8 (0 for floating point)
    double fullScale;    // the integer of 1.0 (1 for floating point)
    double passbandDb;   // largest gain error of a sine in the passband
    double impulseError; // largest error of the impulse response, relative to its peak
};

// Tolerances loosen with coarser numbers: 1e-6 dB and 1e-9 for double, up to 0.5 dB and 5 % for
// Q15.
const TypeCase kTypes[] = {
    {NumberType::Double, "double", 0, 1.0, 1e-6, 1e-9},
    {NumberType::Float, "float", 0, 1.0, 0.001, 1e-4},
    {NumberType::Q15, "int16_t", 16, 32768.0, 0.5, 0.05},
    {NumberType::Q31, "int32_t", 32, 2147483648.0, 0.01, 1e-5},
};

// Gives the part of the header's file name and the trace label.
const char* typeName(NumberType t)
{
    switch (t) {
    case NumberType::Float:
        return "float";
    case NumberType::Q15:
        return "q15";
    case NumberType::Q31:
        return "q31";
    default:
        return "double";
    }
}

// ---- compiling and running --------------------------------------------------------------------

constexpr int kSignalLength = 16384; // per sine: faded in over kFadeIn, measured over the last kMeasured
constexpr int kFadeIn = 2048;
constexpr int kMeasured = 8192;
constexpr int kBlock = 97; // NAME_run is called on blocks of this many samples, in place

// Reads its input file as signals of LENGTH samples of T, runs each from rest through NAME_run
// and writes the results; prints each signal's count of clipped values.
const char* const kDriver = R"(#include "NAME.h"
#include "NAME.h"
#include <stdio.h>

static T buffer[LENGTH];

int main(int argc, char **argv)
{
    FILE *in, *out;
    if (argc != 3)
        return 2;
    in = fopen(argv[1], "rb");
    out = fopen(argv[2], "wb");
    if (!in || !out)
        return 2;
    while (fread(buffer, sizeof(T), LENGTH, in) == LENGTH) {
        NAME_state s;
        int done = 0;
        NAME_init(&s);
        while (done < LENGTH) {
            const int n = LENGTH - done < BLOCK ? LENGTH - done : BLOCK;
            NAME_run(&s, buffer + done, buffer + done, n);
            done += n;
        }
        fwrite(buffer, sizeof(T), LENGTH, out);
        printf("%lu\n", SATURATIONS);
    }
    fclose(in);
    fclose(out);
    return 0;
}
)";

// A second unit that includes the header and uses nothing of it: no warning, no clash at link.
const char* const kOtherUnit = R"(#include "NAME.h"
int NAME_other_unit(void);
int NAME_other_unit(void)
{
    return 0;
}
)";

// Every occurrence is replaced and the search resumes after the inserted value, so a value
// containing the key is not replaced again: "NAME" → "flt_q15" turns "NAME_state" into
// "flt_q15_state".
std::string replaced(std::string text, const std::string& key, const std::string& value)
{
    for (size_t at = 0; (at = text.find(key, at)) != std::string::npos; at += value.size())
        text.replace(at, key.size(), value);
    return text;
}

std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// stderr is merged into the captured output; the result is pclose's wait status, 0 only for a
// normal exit with code 0, or −1 when the pipe cannot be opened.
int run(const std::string& command, std::string& output)
{
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return -1;
    char buffer[4096];
    size_t n = 0;
    output.clear();
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    return pclose(pipe);
}

bool validUtf8(const std::string& s)
{
    for (size_t i = 0; i < s.size();) {
        // The lead byte gives the count of continuation bytes: 0xxxxxxx none, 110xxxxx one,
        // 1110xxxx two, 11110xxx three; any other lead, such as a stray 10xxxxxx, fails.
        const auto c = static_cast<unsigned char>(s[i]);
        const int extra = c < 0x80           ? 0
                          : (c >> 5) == 0x6  ? 1
                          : (c >> 4) == 0xE  ? 2
                          : (c >> 3) == 0x1E ? 3
                                             : -1;
        // A sequence must end inside the string; the extra term turns the test into i < size + 1
        // for single bytes. E.g. 0xE4 as the last-but-one byte needs two more and fails.
        if (extra < 0 || i + static_cast<size_t>(extra) >= s.size() + (extra == 0 ? 1 : 0))
            return false;
        for (int j = 1; j <= extra; ++j)
            if ((static_cast<unsigned char>(s[i + static_cast<size_t>(j)]) >> 6) != 0x2)
                return false;
        i += static_cast<size_t>(extra) + 1;
    }
    return true;
}

// Samples as the header's type holds them, written to and read from the driver's files.
void writeSamples(const std::string& path, const TypeCase& t, const std::vector<double>& values)
{
    std::ofstream out(path, std::ios::binary);
    for (double v : values) {
        if (t.type == NumberType::Double) {
            out.write(reinterpret_cast<const char*>(&v), sizeof v);
        } else if (t.type == NumberType::Float) {
            const float f = static_cast<float>(v);
            out.write(reinterpret_cast<const char*>(&f), sizeof f);
        } else if (t.type == NumberType::Q15) {
            // The values are whole numbers within 0.9 of full scale, rounded beforehand, so the
            // narrowing keeps them exactly.
            const auto q = static_cast<std::int16_t>(v);
            out.write(reinterpret_cast<const char*>(&q), sizeof q);
        } else {
            const auto q = static_cast<std::int32_t>(v);
            out.write(reinterpret_cast<const char*>(&q), sizeof q);
        }
    }
}

std::vector<double> readSamples(const std::string& path, const TypeCase& t)
{
    const std::string bytes = slurp(path);
    std::vector<double> values;
    // Bytes per sample: 8, 4, or bits / 8 for the fixed types.
    const size_t size = t.type == NumberType::Double ? 8 : t.type == NumberType::Float ? 4 : t.bits / 8;
    for (size_t at = 0; at + size <= bytes.size(); at += size) {
        if (t.type == NumberType::Double) {
            double v;
            std::copy_n(bytes.data() + at, size, reinterpret_cast<char*>(&v));
            values.push_back(v);
        } else if (t.type == NumberType::Float) {
            float v;
            std::copy_n(bytes.data() + at, size, reinterpret_cast<char*>(&v));
            values.push_back(v);
        } else if (t.type == NumberType::Q15) {
            std::int16_t v;
            std::copy_n(bytes.data() + at, size, reinterpret_cast<char*>(&v));
            values.push_back(v);
        } else {
            std::int32_t v;
            std::copy_n(bytes.data() + at, size, reinterpret_cast<char*>(&v));
            values.push_back(v);
        }
    }
    return values;
}

// Amplitude of the sine of `cycles` per sample in the last kMeasured samples of y (least squares).
double amplitudeAt(const std::vector<double>& y, size_t start, double cycles)
{
    // Fits a·sin + b·cos by least squares, solving the 2×2 normal equations with determinant ss·cc
    // − sc², and returns hypot(a, b), so a phase shift does not matter. The span, samples 8192 to
    // 16383, skips the fade-in and the start of the response.
    double ss = 0, cc = 0, sc = 0, ys = 0, yc = 0;
    for (size_t n = start + kSignalLength - kMeasured; n < start + kSignalLength; ++n) {
        const double s = std::sin(2.0 * kPi * cycles * static_cast<double>(n - start));
        const double c = std::cos(2.0 * kPi * cycles * static_cast<double>(n - start));
        ss += s * s;
        cc += c * c;
        sc += s * c;
        ys += y[n] * s;
        yc += y[n] * c;
    }
    const double det = ss * cc - sc * sc;
    const double a = (ys * cc - yc * sc) / det;
    const double b = (yc * ss - ys * sc) / det;
    return std::hypot(a, b);
}

// Frequencies (Hz) of the passband sines and of the sines spread over the whole band.
void testFrequencies(const dsp::CBasicFilter& f, std::vector<double>& pass, std::vector<double>& all)
{
    // Passband sines sit at fractions 0.02 to 1 of the passband: up to F1 for type 0, from near
    // Nyquist down to F3 for type 1, F1 to F2 for type 2, and both below F3 and above F4 for other
    // types. Ten more follow at (k + 0.5)/10 of Nyquist, e.g. 1200, 3600, …, 22800 Hz at 48000.
    const double half = f.GetSampleRate() / 2.0;
    const double f1 = f.GetF1(), f2 = f.GetF2(), f3 = f.GetF3(), f4 = f.GetF4();
    const double spots[] = {0.02, 0.25, 0.5, 0.75, 0.9, 1.0};
    pass.clear();
    for (double s : spots) {
        switch (f.GetType()) {
        case 0:
            pass.push_back(s * f1);
            break;
        case 1:
            pass.push_back(half - s * (half - f3));
            break;
        case 2:
            pass.push_back(f1 + s * (f2 - f1));
            break;
        default:
            pass.push_back(s * f3);
            pass.push_back(half - s * (half - f4));
            break;
        }
    }
    // Passband frequencies come first in all, so an index below pass.size() marks a passband sine.
    all = pass;
    for (int k = 0; k < 10; ++k)
        all.push_back((k + 0.5) / 10.0 * half);
}

class FixedPointHeader : public testing::TestWithParam<FilterCase>
{
};

TEST_P(FixedPointHeader, CompilesCleanAndRunsLikeTheDesign)
{
    // Compiler paths come from build macros; a missing compiler fails the test instead of skipping
    // it.
    const std::string cc = KA1_SYSTEM_CC, cxx = KA1_SYSTEM_CXX;
    ASSERT_TRUE(std::filesystem::exists(cc)) << "no C compiler was found at configure time: " << cc;
    ASSERT_TRUE(std::filesystem::exists(cxx)) << "no C++ compiler was found at configure time: " << cxx;

    const std::unique_ptr<dsp::CBasicFilter> filter = GetParam().make();
    // Stops when Estimate or Design reported a failure while building the filter.
    ASSERT_FALSE(HasFailure());
    const bool fir = dynamic_cast<const dsp::CFirFilter*>(filter.get()) != nullptr;
    const double fs = filter->GetSampleRate();
    std::vector<double> pass, all;
    testFrequencies(*filter, pass, all);

    DspTempDir dir;
    for (const TypeCase& t : kTypes) {
        SCOPED_TRACE(typeName(t.type));
        // e.g. "flt_q15", which also becomes the prefix of every name the driver calls, such as
        // flt_q15_run.
        const std::string name = std::string("flt_") + typeName(t.type);
        const std::string header = dir.file(name + ".h");
        std::string error;
        ASSERT_TRUE(
            Export::write(*filter, fir ? Export::Format::TapsC : Export::Format::SosC, t.type, header, error))
            << error;
        const std::string text = slurp(header);
        // The header text must be valid UTF-8 and name the filter's band.
        EXPECT_TRUE(validUtf8(text));
        EXPECT_NE(text.find(filter->GetType() == 0   ? "低通"
                            : filter->GetType() == 1 ? "高通"
                            : filter->GetType() == 2 ? "带通"
                                                     : "带阻"),
                  std::string::npos);

        const bool fixed = t.type == NumberType::Q15 || t.type == NumberType::Q31;
        // Fixed types print the state's saturation counter, floating types a constant 0UL, either
        // matching the driver's %lu.
        std::string driver = replaced(kDriver, "SATURATIONS", fixed ? "s.saturations" : "0UL");
        driver = replaced(replaced(driver, "LENGTH", std::to_string(kSignalLength)), "BLOCK",
                          std::to_string(kBlock));
        // "T buffer" and "sizeof(T)" are replaced as whole phrases so no other capital T in the
        // driver is touched.
        driver = replaced(replaced(driver, "NAME", name), "T buffer", std::string(t.ctype) + " buffer");
        driver = replaced(driver, "sizeof(T)", std::string("sizeof(") + t.ctype + ")");
        {
            std::ofstream(dir.file("main.c"), std::ios::binary) << driver;
            std::ofstream(dir.file("other.c"), std::ios::binary) << replaced(kOtherUnit, "NAME", name);
        }
        // Every warning is an error, with the temporary folder quoted as the include path.
        const std::string flags = " -Wall -Wextra -pedantic -Werror -O2 -I'" + dir.path().string() + "' ";
        std::string output;
        // C99 build of the driver linked with a second unit including the same header, so
        // definitions in the header must not clash at link time.
        ASSERT_EQ(run(cc + " -std=c99" + flags + "-o '" + dir.file("driver") + "' '" + dir.file("main.c") +
                          "' '" + dir.file("other.c") + "'",
                      output),
                  0)
            << output << "\n"
            << text;
        // The same source compiled, not linked, as C++17 through -x c++.
        ASSERT_EQ(run(cxx + " -std=c++17" + flags + "-x c++ -c -o '" + dir.file("driver_cxx.o") + "' '" +
                          dir.file("main.c") + "'",
                      output),
                  0)
            << output;

        // The sines, then the impulse, each from rest.
        const double amplitude = 0.9 * t.fullScale;
        // Each sine of all fills one record of kSignalLength samples.
        std::vector<double> input;
        for (double f : all)
            for (int n = 0; n < kSignalLength; ++n) {
                // A raised cosine rising from 0 to 1 over 2048 samples starts each sine without a
                // jump.
                const double fade = n < kFadeIn ? 0.5 - 0.5 * std::cos(kPi * n / kFadeIn) : 1.0;
                const double v = amplitude * fade * std::sin(2.0 * kPi * f / fs * n);
                // Fixed-point input is rounded here, so the reference below sees the same integers
                // the header reads.
                input.push_back(fixed ? std::nearbyint(v) : v);
            }
        // Impulse of 0.9 full scale: 29491 for Q15, 0.9 for the floating types.
        for (int n = 0; n < kSignalLength; ++n)
            input.push_back(n == 0 ? std::nearbyint(amplitude) : 0.0);
        writeSamples(dir.file("in.bin"), t, input);
        std::string saturations;
        ASSERT_EQ(
            run("'" + dir.file("driver") + "' '" + dir.file("in.bin") + "' '" + dir.file("out.bin") + "'",
                saturations),
            0);
        const std::vector<double> output2 = readSamples(dir.file("out.bin"), t);
        // The driver handles whole records of LENGTH samples only; the input holds all.size() + 1
        // of them, so any shortfall shows here.
        ASSERT_EQ(output2.size(), input.size());
        // No node overflowed on any signal.
        std::istringstream counts(saturations);
        unsigned long count = 0;
        int signals = 0;
        while (counts >> count) {
            EXPECT_EQ(count, 0u) << "signal " << signals;
            ++signals;
        }
        // One printed count per record: the sines plus the impulse.
        EXPECT_EQ(signals, static_cast<int>(all.size()) + 1);

        // The design computed here on the very same input samples.
        std::vector<double> scaled(input.size());
        for (size_t i = 0; i < input.size(); ++i)
            scaled[i] = t.type == NumberType::Float ? static_cast<float>(input[i]) : input[i] / t.fullScale;
        double worstPassband = 0.0;
        for (size_t s = 0; s < all.size(); ++s) {
            const size_t start = s * kSignalLength;
            const std::vector<double> x(scaled.begin() + static_cast<long>(start),
                                        scaled.begin() + static_cast<long>(start + kSignalLength));
            const std::vector<double> expected = designedOutput(*filter, x);
            double peak = 0.0;
            for (double v : expected)
                peak = std::max(peak, std::fabs(v));
            // A reference above full scale would force clipping in the fixed types, so such a case
            // is stopped as a design problem.
            ASSERT_LT(peak, 1.0) << "the designed filter itself exceeds full scale at " << all[s] << " Hz";
            if (s < pass.size()) {
                std::vector<double> got(kSignalLength);
                for (int n = 0; n < kSignalLength; ++n)
                    got[static_cast<size_t>(n)] = output2[start + static_cast<size_t>(n)] / t.fullScale;
                // Amplitude ratio of output to reference at all[s]/fs cycles per sample, in dB;
                // e.g. a ratio of 0.9441 is about −0.5 dB, the Q15 limit.
                const double ratio = amplitudeAt(got, 0, all[s] / fs) / amplitudeAt(expected, 0, all[s] / fs);
                worstPassband = std::max(worstPassband, std::fabs(20.0 * std::log10(ratio)));
                EXPECT_LE(std::fabs(20.0 * std::log10(ratio)), t.passbandDb) << all[s] << " Hz";
            }
        }
        {
            std::ostringstream figure;
            figure << worstPassband;
            // The worst passband error is kept as a test property in the report.
            RecordProperty(std::string("passband_error_db_") + typeName(t.type), figure.str());
        }

        // The impulse response.
        const size_t start = all.size() * kSignalLength;
        // The impulse record follows the sines in both input and output.
        const std::vector<double> x(scaled.begin() + static_cast<long>(start), scaled.end());
        const std::vector<double> expected = designedOutput(*filter, x);
        double peak = 0.0, error2 = 0.0;
        for (size_t n = 0; n < expected.size(); ++n) {
            peak = std::max(peak, std::fabs(expected[n]));
            error2 = std::max(error2, std::fabs(output2[start + n] / t.fullScale - expected[n]));
        }
        // The largest sample error must stay within impulseError times the reference's peak.
        EXPECT_LE(error2, t.impulseError * peak);
        {
            std::ostringstream figure;
            figure << error2 / peak;
            RecordProperty(std::string("impulse_error_") + typeName(t.type), figure.str());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Filters, FixedPointHeader, testing::ValuesIn(kFilters),
                         [](const testing::TestParamInfo<FilterCase>& info) {
                             // Test names come from the case names.
                             return std::string(info.param.name);
                         });

} // namespace
