/*
 * Compares a filter's design rate with a channel's rate and builds the texts for a mismatch:
 * Question is built on Mismatch, which is built on Fits.
 */
#include "instrument/scope/engine/CFilterRate.h"

#include "dsp/filters/CBasicFilter.h"

namespace scope {

bool CFilterRate::Fits(const dsp::CBasicFilter& filter, int rate)
{
    return filter.GetSampleRate() == rate;
}

std::string CFilterRate::Mark(int designRate)
{
    return "设计采样率 " + std::to_string(designRate) + " Hz";
}

std::optional<std::string> CFilterRate::Mismatch(const dsp::CBasicFilter* filter, int rate)
{
    if (!filter || Fits(*filter, rate))
        return std::nullopt;
    // When GetName is empty, the name comes from the filter's path, so the message still names the
    // filter.
    const std::string name = filter->GetName().empty()
                                 ? dsp::CBasicFilter::DisplayNameForPath(filter->GetPath())
                                 : filter->GetName();
    return "滤波器“" + name + "”的设计采样率为 " + std::to_string(filter->GetSampleRate()) +
           " Hz，与采样率 " + std::to_string(rate) + " Hz 不符";
}

std::string CFilterRate::Question(const dsp::CBasicFilter& filter, int rate)
{
    return Mismatch(&filter, rate).value_or(std::string()) +
           "，它的截止频率将随采样率按比例移动。\n仍然用它滤波吗？";
}

} // namespace scope
