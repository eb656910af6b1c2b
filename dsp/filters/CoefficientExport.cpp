/*
 * Turns a designed filter into exportable coefficient text: a CSV table built here, or a C header
 * produced by FilterHeaderCode. render checks that the requested format fits the filter's kind and
 * builds a QuantisedFilter that holds the numbers in the chosen number type. It refuses when that
 * build fails or reports a refusal. Only then does it lay out text: csvText for CSV,
 * FilterHeaderCode::render for the header formats. write sends Format::Text to the filter's own
 * ExportText and never through render. Every other format is rendered under a C name derived from
 * the path and written with AtomicFile.
 */
#include "dsp/filters/CoefficientExport.h"

#include "dsp/filters/AtomicFile.h"
#include "dsp/filters/CAlgFilter.h"
#include "dsp/filters/CBasicFilter.h"
#include "dsp/filters/CFirFilter.h"
#include "dsp/filters/FilterHeaderCode.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace dsp {

namespace {

using Structure = QuantisedFilter::Structure;

// Messages returned through `error`: one for each format that does not fit the filter's kind, one
// for text export, and one for a failed file write.
constexpr const char* kNoSections = "FIR滤波器没有二阶节，请选择系数数组格式！";
constexpr const char* kNoTaps = "IIR滤波器没有系数数组，请选择二阶节格式！";
constexpr const char* kNoText = "模拟滤波器不能导出系数文本！";
constexpr const char* kCannotWrite = "无法写入文件！";

// The parts one after the other.
std::string concat(std::initializer_list<std::string_view> parts)
{
    std::string text;
    for (std::string_view p : parts)
        text += p;
    return text;
}

// Splits Describe() at each '\n'. A trailing newline adds no empty last line, because the loop
// stops once start reaches the end, so "a\nb\n" gives {"a", "b"}. Empty inner lines are kept:
// "a\n\nb" gives {"a", "", "b"}. Both callers skip empty lines.
std::vector<std::string> descriptionLines(const CBasicFilter& f)
{
    std::vector<std::string> lines;
    const std::string description = f.Describe();
    size_t start = 0;
    while (start < description.size()) {
        const size_t end = description.find('\n', start);
        lines.push_back(
            description.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

// Fixed point prints the stored integer; `value` is then ignored, and in floating point `fixed` is
// ignored, so callers pass 0 there. Float reuses the C text without its suffix, so 0.1 becomes
// "0.1" rather than "0.1f". Both helpers go through to_chars, so the text does not depend on the
// locale.
std::string numberText(const QuantisedFilter& q, double value, long long fixed)
{
    if (q.fixedPoint())
        return std::to_string(fixed);
    if (q.type() == QuantisedFilter::NumberType::Float) {
        std::string s = FilterHeaderCode::floatText(value);
        s.pop_back(); // the C suffix "f"
        return s;
    }
    return FilterHeaderCode::doubleText(value);
}

// The CSV's header lines: the description, the structure, and how to read the numbers back.
std::string csvComment(const CBasicFilter& filter, const QuantisedFilter& q)
{
    // Each header line starts with "#". The first line is fixed; the filter's non-empty
    // description lines follow it.
    std::string text = "# Sorvane\n";
    for (const std::string& line : descriptionLines(filter))
        if (!line.empty())
            text += concat({"# ", line, "\n"});
    const std::string count = std::to_string(q.sections().size());
    // fa is one bit less than f because denominators are stored with f - 1 fraction bits, which is
    // how a0 = 1 fits as 2^fa.
    const std::string f = std::to_string(q.fractionBits()), fa = std::to_string(q.fractionBits() - 1);
    // Anything that is not Q15 is labelled Q31; the label is used only in fixed point.
    const std::string type = q.type() == QuantisedFilter::NumberType::Q15 ? "Q15" : "Q31";
    switch (q.structure()) {
    // Analog rows are s-domain coefficients, so this case returns early with no difference
    // equation and no fixed-point line.
    case Structure::Analog:
        text +=
            concat({"# ", count,
                    " sections, one a row; H(s) = product over the rows of (b0 + b1*s + b2*s^2) / (a0 + a1*s "
                    "+ a2*s^2).\n"});
        return text;
    case Structure::Taps:
        text +=
            concat({"# ", std::to_string(q.taps().size()), " taps, one a row: y[n] = sum of h[k]*x[n-k].\n"});
        // With f = 15, a row with h = 16384 and shift = 1 means 16384 * 2 / 32768 = 1.0.
        if (q.fixedPoint())
            text += concat({"# ", type, ": h = column h * 2^shift / 2^", f, ".\n"});
        break;
    case Structure::Cascade:
    case Structure::Parallel: {
        const bool parallel = q.structure() == Structure::Parallel;
        text += concat(
            {"# ", count, " second-order sections, one a row, ",
             parallel ? "in parallel (each fed by the input):\n" : "in cascade (each feeding the next):\n"});
        text += "#   y[n] = b0*x[n] + b1*x[n-1] + b2*x[n-2] - a1*y[n-1] - a2*y[n-2]";
        // In fixed point a0 is stored as 2^fa, and the next line explains it, so "(a0 = 1)"
        // appears only for floating point.
        text += q.fixedPoint() ? ".\n" : " (a0 = 1).\n";
        if (q.fixedPoint())
            text += concat({"# ", type, ": b = column b * 2^shift / 2^", f, ", a = column a / 2^", fa,
                            " (a0 = 2^", fa, " is 1).\n"});
        if (parallel)
            text += q.fixedPoint() ? "# The output is the sum of every row's output times 2^out_shift.\n"
                                   : "# The output is the sum of every row's output.\n";
        break;
    }
    }
    return text;
}

// After the header comment comes one line of column names, then one row per tap or per section.
// Every tap row repeats the same tapShift, while section rows carry their own shift and, in
// parallel, their out_shift.
std::string csvText(const CBasicFilter& filter, const QuantisedFilter& q)
{
    std::string text = csvComment(filter, q);
    const bool fixed = q.fixedPoint();
    if (q.structure() == Structure::Taps) {
        text += fixed ? "n,h,shift\n" : "n,h\n";
        for (size_t i = 0; i < q.taps().size(); ++i) {
            text +=
                concat({std::to_string(i), ",", numberText(q, q.taps()[i], fixed ? q.fixedTaps()[i] : 0)});
            text += fixed ? concat({",", std::to_string(q.tapShift()), "\n"}) : "\n";
        }
        return text;
    }
    const bool parallel = q.structure() == Structure::Parallel;
    text += "b0,b1,b2,a0,a1,a2";
    text += fixed ? (parallel ? ",shift,out_shift\n" : ",shift\n") : "\n";
    for (const QuantisedFilter::Section& s : q.sections()) {
        for (size_t j = 0; j < 6; ++j) {
            text += j > 0 ? "," : "";
            // Columns 0 to 2 are b[0..2] and columns 3 to 5 are a[0..2]; this matches the
            // "b0,b1,b2,a0,a1,a2" header.
            text += j < 3 ? numberText(q, s.b[j], s.bFixed[j]) : numberText(q, s.a[j - 3], s.aFixed[j - 3]);
        }
        if (fixed)
            text += concat({",", std::to_string(s.bShift), parallel ? "," : "",
                            parallel ? std::to_string(s.outShift) : ""});
        text += "\n";
    }
    return text;
}

} // namespace

// Works byte by byte through unsigned char. Each byte of a multi-byte UTF-8 character becomes its
// own '_', so a two-byte letter gives "__". An empty name becomes "filter", and "2x" becomes
// "f_2x".
std::string CoefficientExport::identifierFor(const std::string& path)
{
    std::string name = CBasicFilter::DisplayNameForPath(path);
    std::string out;
    for (unsigned char c : name) {
        const bool ok =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        out += ok ? static_cast<char>(c) : '_';
    }
    if (out.empty())
        out = "filter";
    if (out.front() >= '0' && out.front() <= '9')
        out.insert(0, "f_");
    return out;
}

bool CoefficientExport::render(const CBasicFilter& filter, Format format, NumberType type,
                               const std::string& name, std::string& text, std::string& error)
{
    text.clear();
    // FIR-ness is decided by the dynamic type alone. Every filter that is not a CFirFilter is
    // treated as having sections.
    const bool fir = dynamic_cast<const CFirFilter*>(&filter) != nullptr;
    if (format == Format::SosC && fir) {
        error = kNoSections;
        return false;
    }
    if (format == Format::TapsC && !fir) {
        error = kNoTaps;
        return false;
    }
    // Format::Text is always refused here, whatever the filter.
    if (format == Format::Text) {
        error = kNoText; // written by ExportText itself (see write)
        return false;
    }
    QuantisedFilter q;
    // build may fill `error` itself. A successful build can still carry a refusal, which is
    // checked separately.
    if (!q.build(filter, type, error))
        return false;
    if (!q.refusal().empty()) {
        error = q.refusal();
        return false;
    }
    // SosC and TapsC both go to FilterHeaderCode::render, which lays out code by q.structure()
    // rather than by the format value.
    text = format == Format::Csv ? csvText(filter, q)
                                 : FilterHeaderCode::render(q, name, descriptionLines(filter));
    return true;
}

bool CoefficientExport::write(const CBasicFilter& filter, Format format, NumberType type,
                              const std::string& path, std::string& error)
{
    if (format == Format::Text) {
        // An analog filter is refused text export; any other filter writes through its own
        // ExportText.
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
    // The C name comes from the destination path, so "out/lp-2.h" declares lp_2_sos and the other
    // lp_2_ names.
    if (!render(filter, format, type, identifierFor(path), text, error))
        return false;
    // Nothing is written unless rendering succeeded. A write failure replaces the message with
    // kCannotWrite.
    if (!AtomicFile::write(path, text)) {
        error = kCannotWrite;
        return false;
    }
    return true;
}

} // namespace dsp
