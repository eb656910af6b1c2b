// Design and response operations of CAlgFilter (analog prototype design and its response views).
#include "dsp/filters/CAlgFilter.h"

namespace dsp {

namespace {
constexpr const char* kNotAvailable = "滤波器设计功能不可用";
}

int CAlgFilter::Estimate()
{
    m_errorText = kNotAvailable;
    m_order = -1;
    return -1;
}

double CAlgFilter::Design()
{
    m_errorText = kNotAvailable;
    return -1;
}

bool CAlgFilter::GetMagnitude(std::vector<double>& out, int, int) const
{
    out.clear();
    return false;
}

bool CAlgFilter::GetMagnitudeDb(std::vector<double>& out, int, int) const
{
    out.clear();
    return false;
}

bool CAlgFilter::GetPhase(std::vector<double>& out, int, int) const
{
    out.clear();
    return false;
}

bool CAlgFilter::GetGroupDelay(std::vector<double>& out, int, int) const
{
    out.clear();
    return false;
}

bool CAlgFilter::GetStepResponse(std::vector<double>& out, int& length) const
{
    out.clear();
    length = 0;
    return false;
}

bool CAlgFilter::GetImpulseResponse(std::vector<double>& out, int& length) const
{
    out.clear();
    length = 0;
    return false;
}

int CAlgFilter::GetZeros(std::vector<double>& re, std::vector<double>& im) const
{
    re.clear();
    im.clear();
    return -1;
}

int CAlgFilter::GetPoles(std::vector<double>& re, std::vector<double>& im) const
{
    re.clear();
    im.clear();
    return -1;
}

} // namespace dsp
