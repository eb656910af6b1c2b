// Design and response operations of CFirFilter (window method and the FIR response views).
#include "dsp/filters/CFirFilter.h"

namespace dsp {

namespace {
constexpr const char* kNotAvailable = "滤波器设计功能不可用";
}

int CFirFilter::Estimate()
{
    m_errorText = kNotAvailable;
    m_length = -1;
    return -1;
}

double CFirFilter::Design()
{
    m_errorText = kNotAvailable;
    return -1;
}

bool CFirFilter::GetMagnitude(std::vector<double>& out, int, int) const
{
    out.clear();
    return false;
}

bool CFirFilter::GetMagnitudeDb(std::vector<double>& out, int, int) const
{
    out.clear();
    return false;
}

bool CFirFilter::GetPhase(std::vector<double>& out, int, int) const
{
    out.clear();
    return false;
}

bool CFirFilter::GetGroupDelay(std::vector<double>& out, int, int) const
{
    out.clear();
    return false;
}

bool CFirFilter::GetStepResponse(std::vector<double>& out, int& length) const
{
    out.clear();
    length = 0;
    return false;
}

bool CFirFilter::GetImpulseResponse(std::vector<double>& out, int& length) const
{
    out.clear();
    length = 0;
    return false;
}

int CFirFilter::GetZeros(std::vector<double>& re, std::vector<double>& im) const
{
    re.clear();
    im.clear();
    return -1;
}

int CFirFilter::GetPoles(std::vector<double>& re, std::vector<double>& im) const
{
    re.clear();
    im.clear();
    return -1;
}

} // namespace dsp
