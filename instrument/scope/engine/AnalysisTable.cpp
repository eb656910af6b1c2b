#include "instrument/scope/engine/AnalysisTable.h"

#include "dsp/kernels/NumberText.h"
#include "instrument/scope/engine/CAnalysisSelection.h"

#include <algorithm>

namespace scope {

namespace {

using dsp::NumberText;

// Significant digits: the axis' points (k × rate ÷ N, lags) are written exactly; the values as
// the plot's integers and divisors give them.
constexpr int kAxisDigits = 15;
constexpr int kDigits = 10;

// A CSV field: quoted, with its quotes doubled, when it holds a separator, a quote or a line end.
std::string field(const std::string& text)
{
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

} // namespace

AnalysisTable::Axes AnalysisTable::axesOf(const CAnalysisSelection& selection)
{
    // Spectra: half the modulus of the scaled FFT of mV samples (mV), its dB, and the phase; the
    // power spectra and correlations are sums of products of mV samples.
    const char* const product = "mV²";
    switch (selection.analysisClass()) {
    case CAnalysisSelection::Auto:
    case CAnalysisSelection::Cross: {
        const auto kind = selection.analysisClass() == CAnalysisSelection::Auto ? selection.autoKind()
                                                                                : selection.crossKind();
        if (kind == CAnalysisSelection::Correlation)
            return {"lag", product, ""};
        return {"f_Hz", kind == CAnalysisSelection::DbPower ? "dB" : product, ""};
    }
    default:
        return {"f_Hz", !selection.linear() && selection.db() ? "dB" : "mV", "rad"};
    }
}

AnalysisTable::AnalysisTable(std::string xName, double xFirst, double xStep)
    : m_x(std::move(xName)), m_first(xFirst), m_step(xStep)
{
}

double AnalysisTable::axisValue(int32_t plotted, int divisor)
{
    if (divisor > 1)
        return double(plotted) / double(divisor);
    if (divisor < 0)
        return double(plotted) * double(-divisor);
    return double(plotted);
}

int AnalysisTable::rows() const
{
    size_t rows = 0;
    for (const Curve& c : m_curves)
        rows = std::max(rows, c.values.size());
    return int(rows);
}

std::string AnalysisTable::csv() const
{
    std::string text = field(m_x);
    for (const Curve& c : m_curves)
        text += "," + field(c.unit.empty() ? c.name : c.name + " (" + c.unit + ")");
    text += '\n';
    const int n = rows();
    for (int i = 0; i < n; ++i) {
        NumberText::append(text, m_first + double(i) * m_step, NumberText::Style::General, kAxisDigits);
        for (const Curve& c : m_curves) {
            text += ',';
            if (size_t(i) < c.values.size())
                NumberText::append(text, c.values[size_t(i)], NumberText::Style::General, kDigits);
        }
        text += '\n';
    }
    return text;
}

} // namespace scope
