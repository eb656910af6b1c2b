#pragma once

#include <cstdint>

namespace api {

// The oscilloscope's side of demonstration mode, given to GeneratorLink::linkScope: it takes the
// blocks the generator plays. Implemented by the oscilloscope's demonstration source. All calls on
// the user-interface thread.
class ScopeLink
{
public:
    virtual ~ScopeLink() = default;
    // A block the generator has just queued for playback, of channel 0 (KA1) or 1 (CH2): count
    // 16-bit values widened to 32 bits, valid (and changeable) only during the call.
    virtual void generatedBlock(int channel, int32_t* samples, int count) = 0;
    // The generator ended the link by itself (its view is closing).
    virtual void generatorUnlinked() = 0;
};

} // namespace api
