#pragma once

#include <cstdint>

namespace scope {

// The channels' filters (private copies of designed filters): filter a block of a channel in place.
// With the channels combined, KA1's filter runs on the combined signal instead of on KA1's block.
// Channel 0 is KA1, 1 is CH2.
class CChannelFilterStage
{
public:
    virtual ~CChannelFilterStage() = default;
    virtual bool isOn(int channel) const = 0;
    virtual void filterBlock(int channel, int32_t* samples, int count) = 0;
};

} // namespace scope
