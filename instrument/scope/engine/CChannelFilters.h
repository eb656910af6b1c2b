#pragma once

#include "dsp/filters/CBasicFilter.h"
#include "instrument/scope/engine/CChannelFilterStage.h"

#include <cstdint>
#include <memory>

namespace scope {

// The filters the oscilloscope runs its channels through: a private copy per channel of the filter
// chosen in the analysis pane, filtering each block in place with its history carried from block to
// block. Channel 0 is KA1, 1 is CH2.
class CChannelFilters : public CChannelFilterStage
{
public:
    // Replaces the channel's filter by a copy of `filter` (history at rest) and switches filtering on.
    void setFilter(int channel, const dsp::CBasicFilter& filter);
    // Switches the channel's filtering off and frees its copy.
    void switchOff(int channel);
    void switchOffAll();
    bool isOn(int channel) const override { return valid(channel) && m_filters[channel] != nullptr; }
    const dsp::CBasicFilter* filter(int channel) const
    {
        return valid(channel) ? m_filters[channel].get() : nullptr;
    }

    // Filters n samples of the channel in place; nothing while its filtering is off.
    void filterBlock(int channel, int32_t* x, int n) override;
    // Both filters start from rest with the next block (capture started again, processing changed).
    void resetHistory();

private:
    static bool valid(int channel) { return channel == 0 || channel == 1; }
    std::unique_ptr<dsp::CBasicFilter> m_filters[2];
};

} // namespace scope
