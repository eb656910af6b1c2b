// Design and response operations of CIirFilter (digital IIR design and its response views).
#include "dsp/filters/CIirFilter.h"

namespace dsp {

namespace {
constexpr const char* kNotAvailable = "滤波器设计功能不可用";
}

int CIirFilter::Estimate()
{
    m_errorText = kNotAvailable;
    m_order = -1;
    return -1;
}

double CIirFilter::Design()
{
    m_errorText = kNotAvailable;
    return -1;
}

bool CIirFilter::GetMagnitude(std::vector<double>& out, int, int) const
{
    out.clear();
    return false;
}

bool CIirFilter::GetMagnitudeDb(std::vector<double>& out, int, int) const
{
    out.clear();
    return false;
}

bool CIirFilter::GetPhase(std::vector<double>& out, int, int) const
{
    out.clear();
    return false;
}

bool CIirFilter::GetGroupDelay(std::vector<double>& out, int, int) const
{
    out.clear();
    return false;
}

bool CIirFilter::GetStepResponse(std::vector<double>& out, int& length) const
{
    out.clear();
    length = 0;
    return false;
}

bool CIirFilter::GetImpulseResponse(std::vector<double>& out, int& length) const
{
    out.clear();
    length = 0;
    return false;
}

int CIirFilter::GetZeros(std::vector<double>& re, std::vector<double>& im) const
{
    re.clear();
    im.clear();
    return -1;
}

int CIirFilter::GetPoles(std::vector<double>& re, std::vector<double>& im) const
{
    re.clear();
    im.clear();
    return -1;
}

} // namespace dsp
