// Coefficient export: the CSV read back by its own header lines gives the designed filter, the
// fixed-point layout keeps every inner node within full scale, refusals, and names.
#include "DspTempDir.h"

#include "dsp/filters/CAlgFilter.h"
#include "dsp/filters/CFirFilter.h"
#include "dsp/filters/CIirFilter.h"
#include "dsp/filters/CoefficientExport.h"
#include "dsp/filters/FilterHeaderCode.h"
#include "dsp/filters/QuantisedFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Export = dsp::CoefficientExport;
using NumberType = dsp::QuantisedFilter::NumberType;
using Complex = std::complex<double>;

const double kPi = 4.0 * std::atan(1.0);

dsp::CIirFilter designedIir(int type, int method, int prototype, int f1, int f2, int f3, int f4, int rp,
                            int as)
{
    dsp::CIirFilter f;
    f.SetType(type);
    f.SetMethod(method);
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
    return f;
}

// One bilinear section b0 + b1·w + b2·w² over 1 + a1·w + a2·w².
dsp::CIirFilter oneSection(double b0, double b1, double b2, double a1, double a2)
{
    dsp::CIirFilter f;
    f.SetType(0);
    f.SetMethod(dsp::CIirFilter::Bilinear);
    f.SetOrder(2);
    f.SetSampleRate(48000);
    f.SetGain(1.0);
    f.SetSections({b2, b1, b0}, {a2, a1, 1.0});
    return f;
}

// A CSV as its header lines describe it: the column names, then the rows of numbers.
struct Csv {
    std::vector<std::string> comments;
    std::string columns;
    std::vector<std::vector<double>> rows;
};

Csv parseCsv(const std::string& text)
{
    Csv csv;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("#", 0) == 0) {
            csv.comments.push_back(line);
        } else if (csv.columns.empty()) {
            csv.columns = line;
        } else {
            std::vector<double> row;
            std::istringstream cells(line);
            std::string cell;
            while (std::getline(cells, cell, ','))
                row.push_back(std::strtod(cell.c_str(), nullptr));
            csv.rows.push_back(row);
        }
    }
    return csv;
}

// The rows of a section CSV as the header lines say to read them: b0 b1 b2 a0 a1 a2 as numbers,
// and for fixed point with F fraction bits b·2^shift/2^F and a/2^(F − 1); `weights` the power
// of two of each row's output in a parallel sum.
std::vector<std::vector<double>> sectionsOf(const Csv& csv, int f, std::vector<double>& weights)
{
    std::vector<std::vector<double>> sections;
    weights.clear();
    for (const auto& row : csv.rows) {
        std::vector<double> s(row.begin(), row.begin() + 6);
        if (f > 0) {
            for (size_t j = 0; j < 3; ++j) {
                s[j] = std::ldexp(row[j], static_cast<int>(row[6]) - f);
                s[j + 3] = std::ldexp(row[j + 3], -(f - 1));
            }
        }
        weights.push_back(f > 0 && row.size() > 7 ? std::ldexp(1.0, static_cast<int>(row[7])) : 1.0);
        sections.push_back(s);
    }
    return sections;
}

Complex sectionAt(const std::vector<double>& s, double w)
{
    const Complex z1 = std::polar(1.0, -w);
    return (s[0] + s[1] * z1 + s[2] * z1 * z1) / (s[3] + s[4] * z1 + s[5] * z1 * z1);
}

Complex responseAt(const std::vector<std::vector<double>>& sections, const std::vector<double>& weights,
                   bool parallel, double w)
{
    Complex h = parallel ? 0.0 : 1.0;
    for (size_t i = 0; i < sections.size(); ++i) {
        if (parallel)
            h += weights[i] * sectionAt(sections[i], w);
        else
            h *= sectionAt(sections[i], w);
    }
    return h;
}

// Σ|h[n]| of sections in cascade (direct form I), summed until the response has died away.
double worstCaseGain(const std::vector<std::vector<double>>& sections)
{
    constexpr int kLength = 1 << 17;
    std::vector<double> x(kLength, 0.0);
    x[0] = 1.0;
    for (const auto& s : sections) {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (double& v : x) {
            const double y = s[0] * v + s[1] * x1 + s[2] * x2 - s[4] * y1 - s[5] * y2;
            x2 = x1;
            x1 = v;
            y2 = y1;
            y1 = y;
            v = y;
        }
    }
    double sum = 0.0;
    for (double v : x)
        sum += std::fabs(v);
    return sum;
}

std::string render(const dsp::CBasicFilter& f, Export::Format format, NumberType type)
{
    std::string text, error;
    EXPECT_TRUE(Export::render(f, format, type, "test", text, error)) << error;
    return text;
}

} // namespace

// Each section CSV, read back by the rules its header lines state, gives the designed response
// (the design's own dB view); the fixed-point rows use their range and keep the inner nodes
// (every section's output that feeds another, every branch's output) within full scale for any
// input within full scale, by the sum of the magnitudes of the impulse response.
TEST(CoefficientExport, SectionCsvReadsBackAsTheDesign)
{
    struct Case {
        const char* name;
        dsp::CIirFilter filter;
        bool parallel;
    };
    const Case cases[] = {
        {"elliptic lowpass", designedIir(0, dsp::CIirFilter::Bilinear, 3, 4000, 0, 4400, 0, 1, 80), false},
        {"Chebyshev I bandpass", designedIir(2, dsp::CIirFilter::Bilinear, 1, 2000, 4000, 1000, 6000, 1, 40),
         false},
        {"impulse-invariance bandpass",
         designedIir(2, dsp::CIirFilter::ImpulseInvariance, 0, 4000, 6000, 2000, 9000, 1, 30), true},
    };
    struct Type {
        NumberType type;
        int bits;
        double toleranceDb; // where the design's response is above −40 dB
    };
    const Type types[] = {{NumberType::Double, 0, 1e-9},
                          {NumberType::Float, 0, 1e-3},
                          {NumberType::Q31, 31, 1e-4},
                          {NumberType::Q15, 15, 0.5}};
    constexpr int kPoints = 2048;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> designed;
        ASSERT_TRUE(c.filter.GetMagnitudeDb(designed, kPoints, 11));
        for (const Type& t : types) {
            SCOPED_TRACE(static_cast<int>(t.type));
            const Csv csv = parseCsv(render(c.filter, Export::Format::Csv, t.type));
            const std::string expectedColumns = t.bits == 0  ? "b0,b1,b2,a0,a1,a2"
                                                : c.parallel ? "b0,b1,b2,a0,a1,a2,shift,out_shift"
                                                             : "b0,b1,b2,a0,a1,a2,shift";
            EXPECT_EQ(csv.columns, expectedColumns);
            std::string comments;
            for (const std::string& line : csv.comments)
                comments += line + "\n";
            EXPECT_NE(comments.find(c.parallel ? "in parallel" : "in cascade"), std::string::npos)
                << comments;
            std::vector<double> weights;
            const auto sections = sectionsOf(csv, t.bits, weights);
            ASSERT_FALSE(sections.empty());
            for (int p = 0; p < kPoints; p += 7) {
                if (designed[static_cast<size_t>(p)] < -40.0)
                    continue;
                const double db =
                    20.0 *
                    std::log10(std::abs(responseAt(sections, weights, c.parallel, kPi * p / (kPoints - 1))));
                ASSERT_NEAR(db, designed[static_cast<size_t>(p)], t.toleranceDb) << "point " << p;
            }
            if (t.bits == 0)
                continue;
            const double top = std::ldexp(1.0, t.bits);
            for (const auto& row : csv.rows) {
                double largest = 0.0;
                for (size_t j = 0; j < 6; ++j)
                    EXPECT_TRUE(row[j] >= -top && row[j] < top) << row[j];
                for (size_t j = 0; j < 3; ++j)
                    largest = std::max(largest, std::fabs(row[j]));
                EXPECT_EQ(row[3], top / 2); // a0 = 1 in Q(F − 1)
                if (largest > 0) {
                    EXPECT_GE(largest, top / 2); // the numerator uses the range
                }
            }
            if (c.parallel) {
                for (const auto& s : sections)
                    EXPECT_LE(worstCaseGain({s}), 1.0);
            } else {
                for (size_t n = 1; n < sections.size(); ++n) {
                    const double gain =
                        worstCaseGain({sections.begin(), sections.begin() + static_cast<long>(n)});
                    EXPECT_LE(gain, 1.0) << "after section " << n;
                    EXPECT_GE(gain, 0.5) << "after section " << n; // the range is used
                }
            }
        }
    }
}

// The cascade's sections come in the order of their poles' distance from the unit circle, the
// nearest last.
TEST(CoefficientExport, CascadeSectionsEndWithThePolesNearestTheUnitCircle)
{
    const dsp::CIirFilter f = designedIir(2, dsp::CIirFilter::Bilinear, 3, 2000, 4000, 1500, 4600, 1, 60);
    const Csv csv = parseCsv(render(f, Export::Format::Csv, NumberType::Double));
    double previous = 0.0;
    for (const auto& row : csv.rows) {
        // Complex poles have radius √a2; real ones the larger root.
        const double disc = row[4] * row[4] - 4 * row[5];
        const double r =
            disc < 0
                ? std::sqrt(row[5])
                : std::max(std::fabs(-row[4] + std::sqrt(disc)), std::fabs(-row[4] - std::sqrt(disc))) / 2;
        EXPECT_GE(r, previous - 1e-12);
        previous = r;
    }
}

TEST(CoefficientExport, TapCsvReadsBackAsTheDesign)
{
    const dsp::CFirFilter fir = designedFir(63);
    struct Case {
        NumberType type;
        int bits;
        const char* columns;
    };
    for (const Case& c : {Case{NumberType::Double, 0, "n,h"}, Case{NumberType::Q15, 15, "n,h,shift"},
                          Case{NumberType::Q31, 31, "n,h,shift"}}) {
        const Csv csv = parseCsv(render(fir, Export::Format::Csv, c.type));
        EXPECT_EQ(csv.columns, c.columns);
        ASSERT_EQ(csv.rows.size(), fir.coefficients().size());
        double largest = 0.0;
        for (size_t n = 0; n < csv.rows.size(); ++n) {
            EXPECT_EQ(csv.rows[n][0], static_cast<double>(n));
            const double h = c.bits == 0
                                 ? csv.rows[n][1]
                                 : std::ldexp(csv.rows[n][1], static_cast<int>(csv.rows[n][2]) - c.bits);
            largest = std::max(largest, std::fabs(csv.rows[n][1]));
            // Rounded to the step of the format, at most half of it away.
            const double step =
                c.bits == 0 ? 0.0 : std::ldexp(1.0, static_cast<int>(csv.rows[n][2]) - c.bits);
            EXPECT_NEAR(h, fir.coefficients()[n], step / 2 + 1e-17) << "tap " << n;
        }
        if (c.bits > 0) {
            // Scaled up to the whole range: the largest tap needs the top bit.
            EXPECT_GE(largest, std::ldexp(1.0, c.bits - 1));
            EXPECT_LT(largest, std::ldexp(1.0, c.bits));
        }
    }
}

TEST(CoefficientExport, RefusalsSayWhy)
{
    const dsp::CIirFilter iir = designedIir(0, dsp::CIirFilter::Bilinear, 1, 2000, 0, 4000, 0, 1, 40);
    const dsp::CFirFilter fir = designedFir(31);
    dsp::CAlgFilter analog;
    analog.SetType(0);
    analog.SetF1(1000);
    analog.SetF3(2000);
    analog.SetPassAttenuation(1);
    analog.SetStopAttenuation(40);
    ASSERT_GT(analog.Estimate(), 0);
    ASSERT_GT(analog.Design(), 0.0);
    struct Case {
        const char* name;
        const dsp::CBasicFilter& filter;
        Export::Format format;
        NumberType type;
        const char* message; // a part of it
    };
    const dsp::CIirFilter empty;
    const Case cases[] = {
        {"sections of a FIR", fir, Export::Format::SosC, NumberType::Double, "二阶节"},
        {"taps of an IIR", iir, Export::Format::TapsC, NumberType::Double, "系数数组"},
        {"nothing designed", empty, Export::Format::SosC, NumberType::Double, "请先设计滤波器！"},
        {"analog in fixed point", analog, Export::Format::SosC, NumberType::Q15, "模拟滤波器没有定点系数"},
        // Poles at radius √(1 − 2e-5): Q15's a2 (steps of 2^−14) rounds onto the unit circle.
        {"rounded onto the unit circle", oneSection(1e-4, 2e-4, 1e-4, -1.99, 1.0 - 2e-5), Export::Format::Csv,
         NumberType::Q15, "不稳定"},
        {"unstable already", oneSection(1e-4, 2e-4, 1e-4, -1.99, 1.0 + 1e-3), Export::Format::Csv,
         NumberType::Double, "不稳定"},
        // A gain of 8e-7: a full-scale sine comes out below half a Q15 step.
        {"silent in Q15", oneSection(1e-7, 2e-7, 1e-7, -1.0, 0.5), Export::Format::SosC, NumberType::Q15,
         "输出恒为零"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text, error;
        EXPECT_FALSE(Export::render(c.filter, c.format, c.type, "test", text, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_TRUE(text.empty());
    }
    // What is refused in one type may serve in another.
    std::string text, error;
    EXPECT_TRUE(Export::render(oneSection(1e-4, 2e-4, 1e-4, -1.99, 1.0 - 2e-5), Export::Format::Csv,
                               NumberType::Q31, "test", text, error))
        << error;
    EXPECT_TRUE(Export::render(oneSection(1e-4, 2e-4, 1e-4, -1.99, 1.0 - 5e-5), Export::Format::Csv,
                               NumberType::Q15, "test", text, error))
        << error;
    EXPECT_TRUE(Export::render(oneSection(1e-7, 2e-7, 1e-7, -1.0, 0.5), Export::Format::SosC, NumberType::Q31,
                               "test", text, error))
        << error;
    EXPECT_TRUE(Export::render(analog, Export::Format::SosC, NumberType::Float, "test", text, error))
        << error;

    // The text format writes exactly what ExportText writes; a folder that does not exist fails.
    DspTempDir dir;
    ASSERT_TRUE(Export::write(iir, Export::Format::Text, NumberType::Double, dir.file("a.txt"), error));
    ASSERT_TRUE(iir.ExportText(dir.file("b.txt"), 0, 6, 'f', 1));
    std::ifstream a(dir.file("a.txt"), std::ios::binary), b(dir.file("b.txt"), std::ios::binary);
    std::stringstream sa, sb;
    sa << a.rdbuf();
    sb << b.rdbuf();
    EXPECT_EQ(sa.str(), sb.str());
    EXPECT_FALSE(
        Export::write(iir, Export::Format::SosC, NumberType::Double, dir.file("no/such/x.h"), error));
}

// The overlay's response is that of the numbers the file holds, computed here from the CSV.
TEST(CoefficientExport, QuantisedResponseIsThatOfTheWrittenNumbers)
{
    constexpr int kPoints = 2048;
    const dsp::CIirFilter cascade = designedIir(0, dsp::CIirFilter::Bilinear, 3, 1000, 0, 1100, 0, 1, 90);
    const dsp::CIirFilter parallel =
        designedIir(0, dsp::CIirFilter::ImpulseInvariance, 1, 3000, 0, 6000, 0, 1, 40);
    for (const dsp::CIirFilter* f : {&cascade, &parallel}) {
        for (NumberType type : {NumberType::Q15, NumberType::Q31}) {
            const int bits = type == NumberType::Q15 ? 15 : 31;
            dsp::QuantisedFilter q;
            std::string error;
            ASSERT_TRUE(q.build(*f, type, error)) << error;
            std::vector<double> db;
            q.magnitudeDb(kPoints, db);
            ASSERT_EQ(db.size(), static_cast<size_t>(kPoints));
            std::vector<double> weights;
            const auto sections = sectionsOf(parseCsv(render(*f, Export::Format::Csv, type)), bits, weights);
            for (int t = 0; t < kPoints; t += 97) {
                const double w = kPi * t / (kPoints - 1);
                EXPECT_NEAR(db[static_cast<size_t>(t)],
                            20.0 * std::log10(std::abs(responseAt(sections, weights, f == &parallel, w))),
                            1e-6)
                    << "point " << t;
            }
        }
    }
    // The figures against the design: the largest passband difference and the highest stopband
    // level, computed here from the CSV's numbers.
    std::vector<double> designed;
    ASSERT_TRUE(cascade.GetMagnitudeDb(designed, kPoints, 11));
    std::vector<double> weights;
    const auto sections =
        sectionsOf(parseCsv(render(cascade, Export::Format::Csv, NumberType::Q15)), 15, weights);
    double deviation = 0.0, stop = -1e9;
    for (int t = 0; t < kPoints; ++t) {
        const double f = t * 24000.0 / (kPoints - 1);
        const double db =
            20.0 * std::log10(std::abs(responseAt(sections, weights, false, kPi * t / (kPoints - 1))));
        if (f <= 1000.0)
            deviation = std::max(deviation, std::fabs(db - designed[static_cast<size_t>(t)]));
        if (f >= 1100.0)
            stop = std::max(stop, db);
    }
    dsp::QuantisedFilter q15;
    std::string error;
    ASSERT_TRUE(q15.build(cascade, NumberType::Q15, error));
    dsp::QuantisedFilter::Comparison c;
    ASSERT_TRUE(q15.compare(cascade, c));
    EXPECT_NEAR(c.passbandDeviationDb, deviation, 1e-6);
    EXPECT_NEAR(c.stopbandDb, stop, 1e-6);
    EXPECT_GT(c.passbandDeviationDb, 0.0);
}

TEST(CoefficientExport, NumbersAndNames)
{
    // Numbers read back exactly, with a point or an exponent, whatever the locale's decimal sign.
    for (double v : {-7.1794886088816684e-05, 1.0, -2.0, 0.1, 1e-300, 123456789.125}) {
        const std::string d = dsp::FilterHeaderCode::doubleText(v);
        EXPECT_NE(d.find_first_of(".e"), std::string::npos) << d;
        EXPECT_EQ(d.find(','), std::string::npos) << d;
        std::istringstream in(d);
        in.imbue(std::locale::classic());
        double back = 0.0;
        in >> back;
        EXPECT_EQ(back, v) << d;
        const std::string f = dsp::FilterHeaderCode::floatText(v);
        EXPECT_EQ(f.back(), 'f');
        if (std::fabs(v) > 1e-30) {
            EXPECT_EQ(std::strtof(f.c_str(), nullptr), static_cast<float>(v)) << f;
        }
    }
    EXPECT_EQ(dsp::FilterHeaderCode::doubleText(-0.0), "0.0");
    EXPECT_EQ(dsp::FilterHeaderCode::integerText(-2147483648LL, 31), "(-2147483647 - 1)");
    EXPECT_EQ(dsp::FilterHeaderCode::integerText(-32768, 15), "-32768");

    struct Name {
        const char* path;
        const char* identifier;
    };
    for (const Name& n :
         {Name{"/tmp/out/lowpass.h", "lowpass"}, Name{"lp-2.csv", "lp_2"}, Name{"2nd.h", "f_2nd"},
          Name{"/a.b/滤波器.h", "_________"}, Name{"x.tar.h", "x_tar"}})
        EXPECT_EQ(Export::identifierFor(n.path), n.identifier) << n.path;
}
