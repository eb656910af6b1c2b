#pragma once

#include <cstdint>

namespace api {

class ScopeLink;

// The function generator as the oscilloscope sees it in demonstration mode: the oscilloscope links
// itself to the generator, which then hands every block it plays to the oscilloscope, and starts
// and stops the generator's channels through it. Implemented by the generator view; found through
// ShellFrame::generatorLink(). Channels: 0 KA1, 1 CH2. All calls on the user-interface thread.
class GeneratorLink
{
public:
    // The generator's output format and block size, from which the oscilloscope sets up its own.
    struct OutputFormat {
        int samplesPerSecond = 0;
        int channels = 2;
        int bitsPerSample = 16;
        int blockAlign = 4; // bytes per frame
        int blockBytes = 0; // bytes of one played block (both channels)
        // The mV a sample value of 32767 stands for on the oscilloscope: its own full scale, unless the
        // generator speaks for its values (the command line's generator, in its calibration).
        int fullScaleMilliVolts = 1000;
    };

    virtual ~GeneratorLink() = default;

    // Links the oscilloscope: from now on each block the generator plays goes to
    // scope->generatedBlock, and the generator's pane keeps the user's hands off its channel boxes
    // and rate. Refused (false) while either generator channel plays; then nothing changes.
    virtual bool linkScope(ScopeLink* scope) = 0;
    // Ends the link (nothing when not linked); no block goes to the oscilloscope afterwards.
    virtual void unlinkScope() = 0;
    virtual OutputFormat outputFormat() const = 0;

    // Start and stop a generator channel as the oscilloscope switches its own: a 1000 Hz sine of
    // amplitude 10000, ticked in the generator's pane. False: the channel could not start (the
    // generator told the user why).
    virtual bool startGeneratorChannel(int channel) = 0;
    virtual void stopGeneratorChannel(int channel) = 0;
};

} // namespace api
