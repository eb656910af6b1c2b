// Design and response operations of CAlgFilter (analog prototype design and its response views).
#include "dsp/filters/CAlgFilter.h"

#include "designer/design/IirDesign.h"
#include "designer/design/SectionResponse.h"
#include "dsp/filters/SectionFilterDesign.h"

namespace dsp {

namespace {

// Collects the band, prototype, edges and attenuations into design parameters with the analog
// target, so that Estimate and Design start from the same inputs.
design::IirParams paramsOf(const CAlgFilter& f)
{
    design::IirParams s;
    s.band = f.GetType();
    s.prototype = f.GetPrototype();
    s.target = design::Target::Analog;
    s.f1 = f.GetF1();
    s.f2 = f.GetF2();
    s.f3 = f.GetF3();
    s.f4 = f.GetF4();
    s.rp = f.GetPassAttenuation();
    s.as = f.GetStopAttenuation();
    return s;
}

design::Sections sectionsOf(const CAlgFilter& f)
{
    // Every response view and root query goes through this one conversion of the stored sections.
    return SectionFilterDesign::sectionsOf(f, false);
}

// The views span 0 … the upper plot frequency, which only a design sets.
bool frequencyView(const CAlgFilter& f, int points, design::FrequencyView view, std::vector<double>& out)
{
    out.clear();
    // Until a design succeeds the upper frequency is 0, and the view fails with `out` empty; the
    // && keeps the sections from being evaluated at all.
    return f.GetMaxFrequency() > 0 &&
           design::sectionsFrequencyView(sectionsOf(f), f.GetMaxFrequency(), points, view, out);
}

} // namespace

int CAlgFilter::Estimate()
{
    return SectionFilterDesign::estimateOrder(*this, paramsOf(*this));
}

double CAlgFilter::Design()
{
    const design::IirParams params = paramsOf(*this);
    const double gain = SectionFilterDesign::designSections(*this, params);
    // A negative gain is a failure, and then the upper plot frequency is left unchanged, so it
    // still holds the span of the last successful design.
    if (gain >= 0.0)
        m_maxFrequency = design::analogMaxFrequency(params);
    return gain;
}

bool CAlgFilter::GetMagnitude(std::vector<double>& out, int points, int) const
{
    return frequencyView(*this, points, design::FrequencyView::Magnitude, out);
}

bool CAlgFilter::GetMagnitudeDb(std::vector<double>& out, int points, int) const
{
    return frequencyView(*this, points, design::FrequencyView::MagnitudeDb, out);
}

bool CAlgFilter::GetPhase(std::vector<double>& out, int points, int) const
{
    return frequencyView(*this, points, design::FrequencyView::Phase, out);
}

bool CAlgFilter::GetGroupDelay(std::vector<double>& out, int points, int) const
{
    // The analog views show a constant group delay of 1.
    out.clear();
    // Fails with `out` empty when no numerators are stored or the point count is below 2 or above
    // the limit; log2points is ignored.
    if (m_b.empty() || points < 2 || points > design::kMaxResponsePoints)
        return false;
    out.assign(static_cast<size_t>(points), 1.0);
    return true;
}

bool CAlgFilter::GetStepResponse(std::vector<double>& out, int& length) const
{
    const bool ok = design::analogTimeResponse(sectionsOf(*this), m_maxFrequency, true, length, out);
    // `length` is overwritten with the count actually written, even when the response fails.
    length = static_cast<int>(out.size());
    return ok;
}

bool CAlgFilter::GetImpulseResponse(std::vector<double>& out, int& length) const
{
    const bool ok = design::analogTimeResponse(sectionsOf(*this), m_maxFrequency, false, length, out);
    length = static_cast<int>(out.size());
    return ok;
}

int CAlgFilter::GetZeros(std::vector<double>& re, std::vector<double>& im) const
{
    // The false flag asks for zeros, and GetPoles passes true; the count, or a negative failure,
    // comes straight from sectionsRoots.
    return design::sectionsRoots(sectionsOf(*this), false, re, im);
}

int CAlgFilter::GetPoles(std::vector<double>& re, std::vector<double>& im) const
{
    return design::sectionsRoots(sectionsOf(*this), true, re, im);
}

} // namespace dsp
