// Design and response operations of CFirFilter (window method and the FIR response views).
#include "dsp/filters/CFirFilter.h"

#include "designer/design/FirDesign.h"
#include "designer/design/FirResponse.h"

namespace dsp {

namespace {

design::FirParams paramsOf(const CFirFilter& f)
{
    design::FirParams s;
    s.band = f.GetType();
    s.fs = f.GetSampleRate();
    s.f1 = f.GetF1();
    s.f2 = f.GetF2();
    s.f3 = f.GetF3();
    s.f4 = f.GetF4();
    s.attenuation = f.GetStopAttenuation();
    return s;
}

} // namespace

int CFirFilter::Estimate()
{
    design::FirEstimate estimate;
    std::string error;
    const int n = design::estimateFir(paramsOf(*this), estimate, error);
    if (n < 0) {
        m_errorText = error;
        m_length = -1;
        return -1;
    }
    m_length = n;
    m_window = static_cast<std::int8_t>(estimate.window);
    m_kaiserBeta = estimate.beta;
    return n;
}

double CFirFilter::Design()
{
    std::vector<double> h;
    std::string error;
    const int result = design::designFir(paramsOf(*this), m_window, m_length, m_kaiserBeta, h, error);
    if (result < 0) {
        m_errorText = error;
        m_h.clear();
        return result;
    }
    SetCoefficients(std::move(h));
    ResetHistory();
    return 1;
}

bool CFirFilter::GetMagnitude(std::vector<double>& out, int points, int) const
{
    return design::firMagnitude(m_h, points, out);
}

bool CFirFilter::GetMagnitudeDb(std::vector<double>& out, int points, int) const
{
    return design::firMagnitudeDb(m_h, points, out);
}

bool CFirFilter::GetPhase(std::vector<double>& out, int points, int) const
{
    return design::firPhase(m_h, paramsOf(*this), points, out);
}

bool CFirFilter::GetGroupDelay(std::vector<double>& out, int points, int) const
{
    return design::firGroupDelay(m_h, paramsOf(*this), points, out);
}

bool CFirFilter::GetStepResponse(std::vector<double>& out, int& length) const
{
    design::firStepResponse(m_h, out);
    length = static_cast<int>(out.size());
    return !m_h.empty();
}

bool CFirFilter::GetImpulseResponse(std::vector<double>& out, int& length) const
{
    out = m_h;
    length = static_cast<int>(out.size());
    return !m_h.empty();
}

int CFirFilter::GetZeros(std::vector<double>& re, std::vector<double>& im) const
{
    return design::firZeros(m_h, re, im);
}

int CFirFilter::GetZerosUnless(const std::atomic<bool>& stop, std::vector<double>& re,
                               std::vector<double>& im) const
{
    return design::firZeros(m_h, re, im, &stop);
}

int CFirFilter::GetPoles(std::vector<double>& re, std::vector<double>& im) const
{
    // N − 1 poles at the origin.
    const size_t count = m_h.size() > 1 ? m_h.size() - 1 : 0;
    re.assign(count, 0.0);
    im.assign(count, 0.0);
    return static_cast<int>(count);
}

} // namespace dsp
