/*
 * Carries out the IIR filter's run-time work: filtering samples, file input and output, text
 * export and the description. FilterSamples and FilterFromRest pass the section coefficients, the
 * section order, the gain and a parallel flag to a CSectionRunner. The flag is true for impulse
 * invariance and false for bilinear. OverallPolynomials merges the sections into one transfer
 * function, and ExportText trims it and writes it as C arrays. The text is converted to GBK and
 * written with AtomicFile. FilterSamples keeps runner state between calls; FilterFromRest and a
 * clone start from rest, because copying a runner copies no state.
 */
#include "dsp/filters/CIirFilter.h"

#include "dsp/filters/AtomicFile.h"
#include "dsp/filters/FilterFileFormat.h"
#include "dsp/filters/FilterText.h"
#include "dsp/kernels/Polynomial.h"

#include <algorithm>

#include <cmath>
#include <limits>

namespace dsp {

std::unique_ptr<CBasicFilter> CIirFilter::Clone() const
{
    // The member-wise copy takes the coefficients and settings, but CSectionRunner's copy
    // constructor keeps no state, so the clone starts filtering from rest.
    return std::make_unique<CIirFilter>(*this);
}

void CIirFilter::SetSections(std::vector<double> b, std::vector<double> a)
{
    // Both vectors are moved in without a size check; when they are shorter than S·(k + 1),
    // OverallPolynomials gives empty results.
    m_b = std::move(b);
    m_a = std::move(a);
}

int CIirFilter::GetRootCount() const
{
    // An unset or negative order gives no roots. Otherwise the count is sections times section
    // order, which can exceed N by the padding of first-order sections.
    if (m_order <= 0)
        return 0;
    return SectionCount(GetType(), m_order) * SectionOrder(GetType());
}

void CIirFilter::FilterSamples(int* x, int count)
{
    // Without a design the samples are left as they came, unfiltered.
    if (count <= 0 || m_b.empty())
        return;
    // The integers are copied into a double scratch block so the runner works in floating point;
    // toSample converts each result back.
    m_block.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        m_block[static_cast<size_t>(i)] = x[i];
    m_runner.run(m_b, m_a, SectionOrder(GetType()), m_method == ImpulseInvariance, m_gain, m_block.data(),
                 count);
    bool clear = false;
    for (int i = 0; i < count; ++i)
        x[i] = FilterFileFormat::toSample(m_block[static_cast<size_t>(i)], clear);
    // The runner has already restarted from rest after a value that was not finite.
    (void)clear;
}

void CIirFilter::ResetHistory()
{
    // Only the running state is cleared; the coefficients stay.
    m_runner.reset();
}

void CIirFilter::FilterFromRest(double* x, int count) const
{
    // runFromRest filters through a temporary runner, so this const call never disturbs the state
    // that FilterSamples keeps.
    CSectionRunner::runFromRest(m_b, m_a, SectionOrder(GetType()), m_method == ImpulseInvariance, m_gain, x,
                                count);
}

bool CIirFilter::WriteFile(const std::string& path)
{
    return FilterFileFormat::writeFilter(*this, path, &FilterFileFormat::encodeIir,
                                         &FilterFileFormat::decodeIir);
}

bool CIirFilter::ReadFile(const std::string& path)
{
    return FilterFileFormat::readFilter(*this, path, &FilterFileFormat::decodeIir);
}

namespace {
const char* const kPrototypeExport[5] = {"巴特沃斯型  阶数N=%d   \r\n", "切比雪夫I型  阶数%d  \r\n",
                                         "切比雪夫II型  阶数%d  \r\n", "椭圆型  阶数%d  \r\n",
                                         "贝塞尔型  阶数%d  \r\n"};
} // namespace

void CIirFilter::OverallPolynomials(std::vector<double>& numerator, std::vector<double>& denominator) const
{
    numerator.clear();
    denominator.clear();
    const int k = SectionOrder(GetType());
    const int sections = SectionCount(GetType(), m_order);
    const std::size_t stride = static_cast<std::size_t>(k + 1);
    // A section count of zero, or coefficient arrays shorter than S·(k + 1), leaves both outputs
    // empty.
    if (sections <= 0 || m_b.size() < sections * stride || m_a.size() < sections * stride)
        return;
    // Section 0 is the starting value; each later section is folded into the running result.
    numerator.assign(m_b.begin(), m_b.begin() + k + 1);
    denominator.assign(m_a.begin(), m_a.begin() + k + 1);
    for (int j = 1; j < sections; ++j) {
        const double* b = &m_b[j * stride];
        const double* a = &m_a[j * stride];
        const int degree = static_cast<int>(numerator.size()) - 1;
        // Each merge raises the degree by k. For example, three second-order sections go from
        // degree 2 to 4 to 6 and end with 7 coefficients.
        std::vector<double> num(numerator.size() + k), den(denominator.size() + k);
        if (m_method == ImpulseInvariance) {
            // A parallel sum adds b/a fractions, which cross-multiplies with the denominators. A
            // cascade simply multiplies the numerators and the denominators separately.
            RationalAdd(numerator.data(), denominator.data(), degree, b, a, k, num.data(), den.data());
        } else {
            PolyMultiply(numerator.data(), degree, b, k, num.data());
            PolyMultiply(denominator.data(), degree, a, k, den.data());
        }
        numerator.swap(num);
        denominator.swap(den);
    }
}

bool CIirFilter::ExportText(const std::string& path, int width, int precision, char format,
                            int multiplier) const
{
    // The products have S·k + 1 coefficients of z^0 … z^(S·k). The padding of first-order
    // sections puts d zeros at the lowest powers (d = 1 for lowpass and highpass of odd N, 2 for
    // bandpass and bandstop of odd N/2); b(n) multiplies z^(−n) after division by z^(S·k), so
    // b(0) … b(S·k − d) are the coefficients from the highest power down.
    std::vector<double> numerator, denominator;
    OverallPolynomials(numerator, denominator);
    const int type = GetType();
    const int total = static_cast<int>(numerator.size()) - 1; // S·k
    // Examples: a lowpass of order 5 drops 1 trailing coefficient; a bandpass of order 6 (6/2 = 3,
    // odd) drops 2; a bandpass of order 8 drops none.
    int skip = 0;
    if (type < 2 && m_order % 2 == 1)
        skip = 1;
    else if (type >= 2 && (m_order / 2) % 2 == 1)
        skip = 2;
    // With empty polynomials total is −1, so the loop never runs and both arrays are written with
    // zero elements.
    const int degree = std::max(total - skip, 0);
    std::vector<double> b, a;
    for (int n = 0; n <= degree && total >= 0; ++n) {
        // Index total − n reverses the order, so b(0) is the coefficient of the highest power,
        // z^(S·k).
        b.push_back(numerator[static_cast<std::size_t>(total - n)]);
        a.push_back(denominator[static_cast<std::size_t>(total - n)]);
    }
    const int count = static_cast<int>(b.size());

    std::string text = "/*--------------------------------说明-----------------------------------\r\n"
                       "   H(z)的给出形式为：\r\n"
                       "                        b(0)+b(1)z^(-1)+ ... + b(n)z^(-n)\r\n"
                       "                 H(z)=------------------------------------------\r\n"
                       "                        a(0)+a(1)z^(-1)+ ... + a(n)z^(-n)\r\n"
                       "*/\r\n";
    text += FilterText::exportBand(type, m_sampleRate, m_f1, m_f2, m_f3, m_f4);
    // A prototype value above 4 writes no prototype line at all.
    if (m_prototype < 5)
        text += FilterText::format(kPrototypeExport[m_prototype], m_order);
    text += m_method == ImpulseInvariance ? "脉冲响应不变法  \r\n" : "双线性变换法  \r\n";
    if (multiplier == 1)
        text += FilterText::format("*/\r\ndouble b[%d]={\r\n              ", count);
    else
        text += FilterText::format("\r\n乘以系数：%d*/\r\n int b[%d]={\r\n              ", multiplier, count);
    text += FilterText::exportValues(b, width, precision, format, multiplier);
    text += "\r\n              };";
    // The comment is closed above: the second array opens without another "*/".
    if (multiplier == 1)
        text += FilterText::format("\r\ndouble a[%d]={\r\n              ", count);
    else
        text += FilterText::format("\r\nint a[%d]={\r\n              ", count);
    text += FilterText::exportValues(a, width, precision, format, multiplier);
    text += "\r\n              };";
    std::string bytes;
    // The file is written only when GBK conversion succeeds; a failure in either step returns
    // false.
    return FilterText::toGbk(text, bytes) && AtomicFile::write(path, bytes);
}

std::string CIirFilter::Describe() const
{
    std::string text =
        FilterText::describeBand(GetType(), m_sampleRate, m_f1, m_f2, m_f3, m_f4, FilterText::BandStyle::Iir);
    text += FilterText::describePrototype(m_prototype, m_order);
    text += m_method == ImpulseInvariance ? "脉冲响应不变法\n" : "双线性变换法\n";
    return text;
}

std::string CIirFilter::DefaultFilePrefix() const
{
    // The prefix joins "iir_", the band and the prototype, so changing any of these changes the
    // default file name.
    return "iir_" + FilterText::bandPrefix(GetType()) + FilterText::prototypePrefix(m_prototype);
}

} // namespace dsp
