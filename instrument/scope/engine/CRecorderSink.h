#pragma once

#include <cstdint>

namespace scope {

// Takes the samples of each block as they arrived, before any filtering or combination: a running
// recording. Called for KA1 (channel 0) and then CH2 (channel 1) of each block whose channel is
// switched on. The samples are valid only during the call and must not be changed.
class CRecorderSink
{
public:
    virtual ~CRecorderSink() = default;
    virtual void recordBlock(int channel, const int32_t* samples, int count) = 0;
};

} // namespace scope
