// Design and response operations of CIirFilter (digital IIR design and its response views).
#include "dsp/filters/CIirFilter.h"

#include "designer/design/IirDesign.h"
#include "designer/design/SectionResponse.h"
#include "dsp/filters/SectionFilterDesign.h"

namespace dsp {

namespace {

design::IirParams paramsOf(const CIirFilter& f)
{
    // Translates the stored settings into the designer's parameters. The method becomes the design
    // target; the band passed is the zero-based type from GetType.
    design::IirParams s;
    s.band = f.GetType();
    s.prototype = f.GetPrototype();
    s.target = f.GetMethod() == CIirFilter::ImpulseInvariance ? design::Target::ImpulseInvariance
                                                              : design::Target::Bilinear;
    s.fs = f.GetSampleRate();
    s.f1 = f.GetF1();
    s.f2 = f.GetF2();
    s.f3 = f.GetF3();
    s.f4 = f.GetF4();
    s.rp = f.GetPassAttenuation();
    s.as = f.GetStopAttenuation();
    s.interval = f.GetInterval();
    return s;
}

design::Sections sectionsOf(const CIirFilter& f)
{
    // The section view is built from the current coefficients on every call, so each response
    // below reflects the latest design or file.
    return SectionFilterDesign::sectionsOf(f, f.GetMethod() == CIirFilter::ImpulseInvariance);
}

bool frequencyView(const CIirFilter& f, int points, design::FrequencyView view, std::vector<double>& out)
{
    return design::sectionsFrequencyView(sectionsOf(f), 0, points, view, out);
}

} // namespace

int CIirFilter::Estimate()
{
    // The order, or a negative error code, comes from the shared section designer.
    return SectionFilterDesign::estimateOrder(*this, paramsOf(*this));
}

double CIirFilter::Design()
{
    // A negative result means failure.
    const double gain = SectionFilterDesign::designSections(*this, paramsOf(*this));
    // Only a successful design clears the runner, so a failed attempt leaves the filtering state
    // of the previous coefficients as it was.
    if (gain >= 0.0)
        ResetHistory();
    return gain;
}

bool CIirFilter::GetMagnitude(std::vector<double>& out, int points, int) const
{
    return frequencyView(*this, points, design::FrequencyView::Magnitude, out);
}

bool CIirFilter::GetMagnitudeDb(std::vector<double>& out, int points, int) const
{
    return frequencyView(*this, points, design::FrequencyView::MagnitudeDb, out);
}

bool CIirFilter::GetPhase(std::vector<double>& out, int points, int) const
{
    return frequencyView(*this, points, design::FrequencyView::Phase, out);
}

bool CIirFilter::GetGroupDelay(std::vector<double>& out, int points, int) const
{
    // Group delay uses its own section routine instead of the shared frequency view.
    return design::sectionsGroupDelay(sectionsOf(*this), points, out);
}

bool CIirFilter::GetStepResponse(std::vector<double>& out, int& length) const
{
    // length is passed in with the request and then replaced by the number of values actually
    // produced; the same holds for the impulse response.
    const bool ok = design::sectionsTimeResponse(sectionsOf(*this), true, length, out);
    length = static_cast<int>(out.size());
    return ok;
}

bool CIirFilter::GetImpulseResponse(std::vector<double>& out, int& length) const
{
    const bool ok = design::sectionsTimeResponse(sectionsOf(*this), false, length, out);
    length = static_cast<int>(out.size());
    return ok;
}

int CIirFilter::GetZeros(std::vector<double>& re, std::vector<double>& im) const
{
    // Zeros and poles come from one root routine; its flag selects the denominators (true) or the
    // numerators (false).
    return design::sectionsRoots(sectionsOf(*this), false, re, im);
}

int CIirFilter::GetPoles(std::vector<double>& re, std::vector<double>& im) const
{
    return design::sectionsRoots(sectionsOf(*this), true, re, im);
}

} // namespace dsp
