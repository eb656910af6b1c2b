#pragma once

#include "instrument/scope/engine/ValueScale.h"

#include <cstdint>

namespace scope {

// The running analysis (spectrum, power spectrum, correlation): gets each block of a channel that
// is switched on while the analysis plot is visible, after the channel's filter, with the block's
// value scale. The samples are valid only during the call and must not be changed.
class CAnalysisSink
{
public:
    virtual ~CAnalysisSink() = default;
    virtual void analyseBlock(int channel, const int32_t* samples, int count, const ValueScale& scale) = 0;
};

} // namespace scope
