#include "instrument/scope/engine/TraceTable.h"

#include "dsp/kernels/NumberText.h"

#include <algorithm>

namespace scope {

namespace {

using dsp::NumberText;

// Significant digits: a time keeps the sample's index exact up to 10^10 samples; a value in mV
// keeps every step of a 16-bit sample and every input unit of the module.
constexpr int kTimeDigits = 12;
constexpr int kValueDigits = 9;

} // namespace

TraceTable::TraceTable(int sampleRate, int64_t firstIndex) : m_rate(sampleRate), m_first(firstIndex) {}

double TraceTable::milliVolts(int32_t sample, const ValueScale& scale)
{
    return double(sample) * double(scale.numerator) / double(scale.denominator);
}

int TraceTable::rows() const
{
    int rows = 0;
    for (const Channel& c : m_channels)
        rows = std::max(rows, c.samples ? c.count : 0);
    return rows;
}

std::string TraceTable::csv() const
{
    std::string text = "t_s";
    for (const Channel& c : m_channels)
        text += "," + c.name + "_mV";
    text += '\n';
    const int n = rows();
    text.reserve(text.size() + size_t(n) * (16 + 12 * m_channels.size()));
    const double rate = m_rate > 0 ? double(m_rate) : 1.0;
    for (int i = 0; i < n; ++i) {
        NumberText::append(text, double(m_first + i) / rate, NumberText::Style::General, kTimeDigits);
        for (const Channel& c : m_channels) {
            text += ',';
            if (c.samples && i < c.count)
                NumberText::append(text, milliVolts(c.samples[i], c.scale), NumberText::Style::General,
                                   kValueDigits);
        }
        text += '\n';
    }
    return text;
}

} // namespace scope
