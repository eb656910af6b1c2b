#pragma once

#include <cstdint>

namespace scope {

// The filter of one channel (a private copy of a designed filter): filters a block in place. With
// the channels combined, KA1's filter runs on the combined signal instead of on KA1's block.
class CChannelFilterStage
{
public:
    virtual ~CChannelFilterStage() = default;
    virtual void filterBlock(int32_t* samples, int count) = 0;
};

} // namespace scope
