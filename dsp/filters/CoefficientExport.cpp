#include "dsp/filters/CoefficientExport.h"

#include "designer/design/RootFinder.h"
#include "designer/design/SecondOrderSections.h"
#include "dsp/filters/AtomicFile.h"
#include "dsp/filters/CAlgFilter.h"
#include "dsp/filters/CFirFilter.h"
#include "dsp/filters/CIirFilter.h"
#include "dsp/filters/FilterText.h"
#include "dsp/filters/SectionFilterDesign.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <complex>
#include <cstdio>

namespace dsp {

namespace {

constexpr const char* kNoCoefficients = "请先设计滤波器！";
constexpr const char* kNoSections = "FIR滤波器没有二阶节，请选择系数数组格式！";
constexpr const char* kNoTaps = "IIR滤波器没有系数数组，请选择二阶节格式！";
constexpr const char* kNoText = "模拟滤波器不能导出系数文本！";
constexpr const char* kSectionsFailed = "无法把滤波器分解为二阶节！";
constexpr const char* kCannotWrite = "无法写入文件！";

int fractionBits(CoefficientExport::NumberType type)
{
    return type == CoefficientExport::NumberType::Q15 ? 15 : 31;
}

bool isFixed(CoefficientExport::NumberType type)
{
    return type == CoefficientExport::NumberType::Q15 || type == CoefficientExport::NumberType::Q31;
}

std::string number(double v, CoefficientExport::NumberType type)
{
    char text[64];
    if (type == CoefficientExport::NumberType::Float)
        std::snprintf(text, sizeof text, "%.9gf", v);
    else
        std::snprintf(text, sizeof text, "%.17g", v);
    std::string s = text;
    // A whole number still reads as floating point in C ("1.0", "1.0f").
    const bool hasPoint = s.find_first_of(".eEn") != std::string::npos;
    if (!hasPoint) {
        if (type == CoefficientExport::NumberType::Float && !s.empty() && s.back() == 'f')
            s.insert(s.size() - 1, ".0");
        else
            s += ".0";
    }
    return s;
}

std::string cName(const CBasicFilter& f)
{
    std::string name = f.GetName().empty() ? std::string("filter") : f.GetName();
    std::string out;
    for (unsigned char c : name)
        out += std::isalnum(c) ? static_cast<char>(c) : '_';
    if (out.empty() || std::isdigit(static_cast<unsigned char>(out.front())))
        out = "f_" + out;
    return out;
}

// The comment header: the filter's description, its band edges and sample rate, and what the
// numbers are for.
std::string header(const CBasicFilter& f, const std::string& recurrence)
{
    std::string text = "/*\n * Sorvane\n";
    std::string description = f.Describe();
    size_t start = 0;
    while (start < description.size()) {
        const size_t end = description.find('\n', start);
        const std::string line =
            description.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty())
            text += " * " + line + "\n";
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    text += " *\n" + recurrence + " */\n";
    return text;
}

} // namespace

int CoefficientExport::shiftFor(double largest)
{
    int shift = 0;
    while (shift < 62 && std::fabs(largest) >= std::ldexp(1.0, shift))
        ++shift;
    return shift;
}

long long CoefficientExport::toFixed(double value, int shift, int bits)
{
    const double scaled = std::nearbyint(std::ldexp(value, bits - shift));
    const double top = std::ldexp(1.0, bits) - 1.0;
    return static_cast<long long>(std::clamp(scaled, -top - 1.0, top));
}

bool CoefficientExport::rows(const CBasicFilter& filter, NumberType type, std::vector<Row>& out,
                             std::string& error)
{
    out.clear();
    std::vector<std::vector<double>> groups;
    if (const auto* fir = dynamic_cast<const CFirFilter*>(&filter)) {
        if (fir->coefficients().empty()) {
            error = kNoCoefficients;
            return false;
        }
        for (double h : fir->coefficients())
            out.push_back(Row{{h}, {}, 0});
        if (isFixed(type)) {
            double largest = 0.0;
            for (double h : fir->coefficients())
                largest = std::max(largest, std::fabs(h));
            const int shift = shiftFor(largest);
            for (Row& r : out) {
                r.shift = shift;
                r.fixed = {toFixed(r.values[0], shift, fractionBits(type))};
            }
        }
        return true;
    }
    design::Sections sections;
    bool analog = false;
    if (const auto* iir = dynamic_cast<const CIirFilter*>(&filter)) {
        sections = SectionFilterDesign::sectionsOf(*iir, iir->GetMethod() == CIirFilter::ImpulseInvariance);
    } else if (const auto* alg = dynamic_cast<const CAlgFilter*>(&filter)) {
        sections = SectionFilterDesign::sectionsOf(*alg, false);
        analog = true;
    }
    if (sections.a.empty()) {
        error = kNoCoefficients;
        return false;
    }
    std::vector<design::Biquad> sos;
    if (!design::toSecondOrderSections(sections, analog, sos)) {
        error = kSectionsFailed;
        return false;
    }
    for (const design::Biquad& q : sos) {
        Row r;
        r.values = {q.b[0], q.b[1], q.b[2], q.a[0], q.a[1], q.a[2]};
        if (isFixed(type)) {
            double largest = 0.0;
            for (double v : r.values)
                largest = std::max(largest, std::fabs(v));
            r.shift = shiftFor(largest);
            for (double v : r.values)
                r.fixed.push_back(toFixed(v, r.shift, fractionBits(type)));
        }
        out.push_back(std::move(r));
    }
    return true;
}

bool CoefficientExport::quantisedMagnitudeDb(const CBasicFilter& filter, NumberType type, int points,
                                             std::vector<double>& out, bool& poleOutside)
{
    out.clear();
    poleOutside = false;
    if (points < 2 || dynamic_cast<const CAlgFilter*>(&filter))
        return false;
    std::vector<Row> r;
    std::string error;
    if (!rows(filter, type, r, error))
        return false;
    const bool fixed = isFixed(type);
    const int bits = fixed ? fractionBits(type) : 0;
    auto value = [&](const Row& row, size_t j) {
        if (fixed)
            return std::ldexp(static_cast<double>(row.fixed[j]), row.shift - bits);
        return type == NumberType::Float ? static_cast<double>(static_cast<float>(row.values[j]))
                                         : row.values[j];
    };
    const double pi = 4.0 * std::atan(1.0);
    const bool fir = dynamic_cast<const CFirFilter*>(&filter) != nullptr;
    std::vector<std::complex<double>> h(static_cast<size_t>(points));
    if (fir) {
        for (int k = 0; k < points; ++k) {
            const std::complex<double> step = std::polar(1.0, -pi * k / points);
            std::complex<double> w = 1.0, sum = 0.0;
            for (const Row& row : r) {
                sum += value(row, 0) * w;
                w *= step;
            }
            h[static_cast<size_t>(k)] = sum;
        }
    } else {
        std::vector<design::Biquad> sos(r.size());
        for (size_t i = 0; i < r.size(); ++i) {
            for (size_t j = 0; j < 3; ++j) {
                sos[i].b[j] = value(r[i], j);
                sos[i].a[j] = value(r[i], j + 3);
            }
            // Poles: roots of z² + a1·z + a2 (a0 = 1).
            std::vector<double> re, im;
            if (design::findPolynomialRoots({sos[i].a[2], sos[i].a[1], sos[i].a[0]}, 100, 1e-14, re, im) < 0)
                poleOutside = true;
            for (size_t k = 0; k < re.size(); ++k)
                poleOutside = poleOutside || std::hypot(re[k], im[k]) >= 1.0;
        }
        for (int t = 0; t < points; ++t)
            h[static_cast<size_t>(t)] = design::biquadResponseAt(sos, false, pi * t / (points - 1));
    }
    out.resize(h.size());
    for (size_t i = 0; i < h.size(); ++i) {
        const double m = std::abs(h[i]);
        out[i] = m > 0.0 && std::isfinite(m) ? 20.0 * std::log10(m) : (m > 0.0 ? 2000.0 : -2000.0);
    }
    return true;
}

bool CoefficientExport::render(const CBasicFilter& filter, Format format, NumberType type, std::string& text,
                               std::string& error)
{
    text.clear();
    const bool fir = dynamic_cast<const CFirFilter*>(&filter) != nullptr;
    const bool analog = dynamic_cast<const CAlgFilter*>(&filter) != nullptr;
    if (format == Format::SosC && fir) {
        error = kNoSections;
        return false;
    }
    if (format == Format::TapsC && !fir) {
        error = kNoTaps;
        return false;
    }
    if (format == Format::Text && analog) {
        error = kNoText;
        return false;
    }
    std::vector<Row> r;
    if (!rows(filter, type, r, error))
        return false;
    const bool fixed = isFixed(type);
    const int bits = fixed ? fractionBits(type) : 0;
    const std::string ctype = type == NumberType::Double  ? "double"
                              : type == NumberType::Float ? "float"
                              : type == NumberType::Q15   ? "int16_t"
                                                          : "int32_t";
    const std::string name = cName(filter);
    if (format == Format::Csv) {
        text = fir ? "n,h" : "b0,b1,b2,a0,a1,a2";
        text += fixed ? ",shift\n" : "\n";
        for (size_t i = 0; i < r.size(); ++i) {
            std::string line = fir ? std::to_string(i) + "," : std::string();
            for (size_t j = 0; j < r[i].values.size(); ++j) {
                if (j > 0)
                    line += ",";
                line += fixed ? std::to_string(r[i].fixed[j]) : number(r[i].values[j], NumberType::Double);
            }
            if (fixed)
                line += "," + std::to_string(r[i].shift);
            text += line + "\n";
        }
        return true;
    }
    if (format == Format::Text) {
        error = kNoText; // written by ExportText itself (see write)
        return false;
    }
    std::string recurrence;
    if (fir) {
        recurrence =
            fixed ? FilterText::format(" * y[n] = (sum of h[k]*x[n-k], k = 0 ... %zu) * 2^shift / 2^%d,"
                                       " shift = %d\n",
                                       r.size() - 1, bits, r.front().shift)
                  : FilterText::format(" * y[n] = sum of h[k]*x[n-k], k = 0 ... %zu\n", r.size() - 1);
    } else if (analog) {
        recurrence = " * H(s) = product over the sections of (b0 + b1*s + b2*s^2) / (a0 + a1*s + a2*s^2)\n";
    } else {
        recurrence = " * Sections in cascade; each runs, from rest:\n"
                     " *   y[n] = b0*x[n] + b1*x[n-1] + b2*x[n-2] - a1*y[n-1] - a2*y[n-2]   (a0 = 1)\n";
        if (fixed)
            recurrence +=
                FilterText::format(" * Fixed point: the numbers are Q%d of the coefficients times "
                                   "2^-shift[i];\n *   the sum is taken in the integers and multiplied "
                                   "by 2^shift[i] / 2^%d.\n",
                                   bits, bits);
    }
    text = header(filter, recurrence);
    text += fixed ? "\n#include <stdint.h>\n\n" : "\n";
    if (fir) {
        text += FilterText::format("#define %s_TAPS %zu\n", name.c_str(), r.size());
        if (fixed)
            text += FilterText::format("#define %s_SHIFT %d\n", name.c_str(), r.front().shift);
        text += FilterText::format("static const %s %s_h[%zu] = {\n", ctype.c_str(), name.c_str(), r.size());
        for (size_t i = 0; i < r.size(); ++i)
            text += "    " + (fixed ? std::to_string(r[i].fixed[0]) : number(r[i].values[0], type)) +
                    (i + 1 < r.size() ? ",\n" : "\n");
        text += "};\n";
        return true;
    }
    text += FilterText::format("#define %s_SECTIONS %zu\n", name.c_str(), r.size());
    text += FilterText::format("static const %s %s_sos[%zu][6] = {\n", ctype.c_str(), name.c_str(), r.size());
    for (size_t i = 0; i < r.size(); ++i) {
        std::string line = "    {";
        for (size_t j = 0; j < 6; ++j) {
            if (j > 0)
                line += ", ";
            line += fixed ? std::to_string(r[i].fixed[j]) : number(r[i].values[j], type);
        }
        text += line + (i + 1 < r.size() ? "},\n" : "}\n");
    }
    text += "};\n";
    if (fixed) {
        text += FilterText::format("static const int %s_shift[%zu] = {", name.c_str(), r.size());
        for (size_t i = 0; i < r.size(); ++i)
            text += (i > 0 ? ", " : "") + std::to_string(r[i].shift);
        text += "};\n";
    }
    return true;
}

bool CoefficientExport::write(const CBasicFilter& filter, Format format, NumberType type,
                              const std::string& path, std::string& error)
{
    if (format == Format::Text) {
        if (dynamic_cast<const CAlgFilter*>(&filter)) {
            error = kNoText;
            return false;
        }
        if (!filter.ExportText(path, 0, 6, 'f', 1)) {
            error = kCannotWrite;
            return false;
        }
        return true;
    }
    std::string text;
    if (!render(filter, format, type, text, error))
        return false;
    std::string bytes;
    if (!FilterText::toGbk(text, bytes) || !AtomicFile::write(path, bytes)) {
        error = kCannotWrite;
        return false;
    }
    return true;
}

} // namespace dsp
