/*
 * Holds a cloned filter per channel and filters blocks in place, carrying history across blocks
 * until setFilter or resetHistory restarts it; a channel without a filter passes blocks unchanged.
 */
#include "instrument/scope/engine/CChannelFilters.h"

namespace scope {

void CChannelFilters::setFilter(int channel, const dsp::CBasicFilter& filter)
{
    if (!valid(channel))
        return;
    m_filters[channel] = filter.Clone();
    m_filters[channel]->ResetHistory();
}

void CChannelFilters::switchOff(int channel)
{
    if (valid(channel))
        m_filters[channel].reset();
}

void CChannelFilters::switchOffAll()
{
    switchOff(0);
    switchOff(1);
}

void CChannelFilters::filterBlock(int channel, int32_t* x, int n)
{
    if (!isOn(channel) || x == nullptr || n <= 0)
        return;
    static_assert(sizeof(int32_t) == sizeof(int), "filters work on int samples");
    // The cast holds only because of the size check above.
    m_filters[channel]->FilterSamples(reinterpret_cast<int*>(x), n);
}

void CChannelFilters::resetHistory()
{
    for (auto& f : m_filters)
        if (f)
            f->ResetHistory();
}

} // namespace scope
