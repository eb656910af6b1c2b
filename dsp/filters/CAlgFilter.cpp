#include "dsp/filters/CAlgFilter.h"

namespace dsp {

std::unique_ptr<CBasicFilter> CAlgFilter::Clone() const
{
    return std::make_unique<CAlgFilter>(*this);
}

void CAlgFilter::SetSections(std::vector<double> b, std::vector<double> a)
{
    m_b = std::move(b);
    m_a = std::move(a);
}

int CAlgFilter::GetRootCount() const
{
    if (m_order <= 0)
        return 0;
    return SectionCount(GetType(), m_order) * SectionOrder(GetType());
}

bool CAlgFilter::WriteFile(const std::string&)
{
    return false;
}

bool CAlgFilter::ReadFile(const std::string&)
{
    return false;
}

bool CAlgFilter::ExportText(const std::string&, int, int, char, int) const
{
    return false;
}

void CAlgFilter::FilterSamples(int*, int)
{
}

} // namespace dsp

namespace dsp {

std::string CAlgFilter::Describe() const { return {}; }
std::string CAlgFilter::DefaultFilePrefix() const { return "alg_"; }

} // namespace dsp
