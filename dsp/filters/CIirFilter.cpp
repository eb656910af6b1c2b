#include "dsp/filters/CIirFilter.h"

#include "dsp/filters/AtomicFile.h"
#include "dsp/filters/FilterFileFormat.h"

#include <cmath>
#include <limits>

namespace dsp {

std::unique_ptr<CBasicFilter> CIirFilter::Clone() const
{
    return std::make_unique<CIirFilter>(*this);
}

void CIirFilter::SetSections(std::vector<double> b, std::vector<double> a)
{
    m_b = std::move(b);
    m_a = std::move(a);
}

int CIirFilter::GetRootCount() const
{
    if (m_order <= 0)
        return 0;
    return SectionCount(GetType(), m_order) * SectionOrder(GetType());
}

void CIirFilter::FilterSamples(int* x, int count)
{
    if (count <= 0 || m_b.empty())
        return;
    m_block.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        m_block[static_cast<size_t>(i)] = x[i];
    m_runner.run(m_b, m_a, SectionOrder(GetType()), m_method == ImpulseInvariance, m_gain,
                 m_block.data(), count);
    bool clear = false;
    for (int i = 0; i < count; ++i)
        x[i] = FilterFileFormat::toSample(m_block[static_cast<size_t>(i)], clear);
}

void CIirFilter::ResetHistory()
{
    m_runner.reset();
}

void CIirFilter::FilterFromRest(double* x, int count) const
{
    CSectionRunner::runFromRest(m_b, m_a, SectionOrder(GetType()), m_method == ImpulseInvariance,
                                m_gain, x, count);
}

bool CIirFilter::WriteFile(const std::string& path)
{
    if (!AtomicFile::write(path, FilterFileFormat::encodeIir(*this))) {
        m_errorText = kFileAccessError;
        return false;
    }
    m_path = path;
    return true;
}

bool CIirFilter::ReadFile(const std::string& path)
{
    std::string bytes;
    CIirFilter loaded;
    if (!FilterFileFormat::readBytes(path, bytes, m_errorText))
        return false;
    if (!FilterFileFormat::decodeIir(bytes, loaded)) {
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

bool CIirFilter::ExportText(const std::string&, int, int, char, int) const { return false; }
std::string CIirFilter::Describe() const { return {}; }
std::string CIirFilter::DefaultFilePrefix() const { return "iir_"; }

} // namespace dsp
