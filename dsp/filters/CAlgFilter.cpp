/*
 * Implements copying, section storage, the root count and the text description of the analog
 * filter. Its file reading, file writing and text export do nothing but return false, and sample
 * filtering leaves the samples unchanged.
 */
#include "dsp/filters/CAlgFilter.h"

#include "dsp/filters/FilterText.h"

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
    // Each of the S sections carries k roots; for lowpass order 5 that is S = (5+1)/2 = 3 and k =
    // 2, so 6.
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

void CAlgFilter::FilterSamples(int*, int) {}

std::string CAlgFilter::Describe() const
{
    // The band text uses the analog style with a sample rate of 0, and the prototype text with the
    // order follows it.
    return FilterText::describeBand(GetType(), 0, m_f1, m_f2, m_f3, m_f4, FilterText::BandStyle::Analog) +
           FilterText::describePrototype(m_prototype, m_order);
}

std::string CAlgFilter::DefaultFilePrefix() const
{
    return "alg_" + FilterText::bandPrefix(GetType()) + FilterText::prototypePrefix(m_prototype);
}

} // namespace dsp
