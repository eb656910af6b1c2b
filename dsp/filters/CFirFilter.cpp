#include "dsp/filters/CFirFilter.h"

#include "dsp/filters/AtomicFile.h"
#include "dsp/filters/FilterFileFormat.h"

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
    bool clear = false;
    for (int i = 0; i < count; ++i)
        x[i] = FilterFileFormat::toSample(y[i], clear);
    if (clear)
        m_convolver.reset();
}

void CFirFilter::ResetHistory()
{
    m_convolver.reset();
}

bool CFirFilter::WriteFile(const std::string& path)
{
    if (!AtomicFile::write(path, FilterFileFormat::encodeFir(*this))) {
        m_errorText = kFileAccessError;
        return false;
    }
    m_path = path;
    return true;
}

bool CFirFilter::ReadFile(const std::string& path)
{
    std::string bytes;
    CFirFilter loaded;
    if (!FilterFileFormat::readBytes(path, bytes, m_errorText))
        return false;
    if (!FilterFileFormat::decodeFir(bytes, loaded)) {
        m_errorText = kFileFormatError;
        return false;
    }
    // Fields the file does not hold take their construction values; the name stays.
    loaded.m_name = m_name;
    loaded.m_errorText = m_errorText;
    loaded.m_path = path;
    *this = loaded;  // the copy starts from rest
    return true;
}

} // namespace dsp

namespace dsp {

bool CFirFilter::ExportText(const std::string&, int, int, char, int) const { return false; }
std::string CFirFilter::Describe() const { return {}; }
std::string CFirFilter::DefaultFilePrefix() const { return "fir_"; }

} // namespace dsp
