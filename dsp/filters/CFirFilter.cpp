#include "dsp/filters/CFirFilter.h"

#include "dsp/filters/AtomicFile.h"
#include "dsp/filters/FilterFileFormat.h"
#include "dsp/filters/FilterText.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace dsp {

std::unique_ptr<CBasicFilter> CFirFilter::Clone() const
{
    return std::make_unique<CFirFilter>(*this);
}

void CFirFilter::SetCoefficients(std::vector<double> h)
{
    m_h = std::move(h);
    m_length = static_cast<std::int32_t>(m_h.size());
}

int CFirFilter::GetRootCount() const
{
    return m_length > 0 ? m_length - 1 : 0;
}

void CFirFilter::FilterSamples(int* x, int count)
{
    if (count <= 0 || m_h.empty())
        return;
    const double* y = m_convolver.process(m_h, x, count);
    // Direct summation and overlap-save round differently, and a sum whose exact value is a
    // whole number may land just below it on one path and truncate a count lower. A sum within
    // a tolerance of a whole number is taken as that number, so every path and every block size
    // gives the same integers. The tolerance depends only on the taps; it lies far above the
    // rounding of either path for samples of the sound card and the module, and far below the
    // fraction any real sum carries.
    double absSum = 0.0;
    for (double v : m_h)
        absSum += std::fabs(v);
    const double tolerance = kWholeTolerance * std::max(1.0, absSum);
    bool clear = false;
    for (int i = 0; i < count; ++i) {
        double v = y[i];
        const double whole = std::nearbyint(v);
        if (std::fabs(v - whole) <= tolerance)
            v = whole;
        x[i] = FilterFileFormat::toSample(v, clear);
    }
    if (clear)
        m_convolver.reset();
}

void CFirFilter::ResetHistory()
{
    m_convolver.reset();
}

bool CFirFilter::WriteFile(const std::string& path)
{
    return FilterFileFormat::writeFilter(*this, path, &FilterFileFormat::encodeFir,
                                         &FilterFileFormat::decodeFir);
}

bool CFirFilter::ReadFile(const std::string& path)
{
    return FilterFileFormat::readFilter(*this, path, &FilterFileFormat::decodeFir);
}

namespace {
const char* const kWindowExport[6] = {
    "矩形窗(Rectangle)    长度N=%d   \r\n", "三角窗(Bartlertt)  长度%d  \r\n",
    "汉宁窗(Hanning)  长度%d  \r\n",        "海明窗(Haiming)  长度%d  \r\n",
    "布莱克曼窗(Blackman)  长度%d  \r\n",   "凯塞窗(Kaiser-Beasel)  长度%d  \r\n"};
} // namespace

bool CFirFilter::ExportText(const std::string& path, int width, int precision, char format,
                            int multiplier) const
{
    const int n = static_cast<int>(m_h.size());
    std::string text = "/*--------------------------------说明-----------------------------------\r\n"
                       "   H(z)的给出形式为：\r\n"
                       "                        H(z)=b(0)+b(1)z^(-1)+ ... + b(n)z^(-n)\r\n"
                       "*/\r\n";
    text += FilterText::exportBand(GetType(), m_sampleRate, m_f1, m_f2, m_f3, m_f4);
    if (m_window >= 0 && m_window < 6)
        text += FilterText::format(kWindowExport[m_window], n);
    if (multiplier == 1)
        text += FilterText::format("*/\r\ndouble h[%d]={\r\n              ", n);
    else
        text += FilterText::format("\r\n乘以系数：%d*/\r\n int h[%d]={\r\n              ", multiplier, n);
    text += FilterText::exportValues(m_h, width, precision, format, multiplier);
    text += "\r\n              };";
    std::string bytes;
    return FilterText::toGbk(text, bytes) && AtomicFile::write(path, bytes);
}

std::string CFirFilter::Describe() const
{
    std::string text =
        FilterText::describeBand(GetType(), m_sampleRate, m_f1, m_f2, m_f3, m_f4, FilterText::BandStyle::Fir);
    text += FilterText::windowName(m_window) + "\n";
    text += FilterText::format("长度N=%d\n", m_length);
    return text;
}

std::string CFirFilter::DefaultFilePrefix() const
{
    return "fir_" + FilterText::bandPrefix(GetType()) + FilterText::windowPrefix(m_window);
}

} // namespace dsp
