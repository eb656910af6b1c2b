#pragma once

#include "instrument/generator/engine/GeneratorSetup.h"

#include <QString>

#include <optional>

namespace platform {
class CommandLine;
}

namespace generator {

// `KA1 generate --ka1 WAVE,HZ,MV[,duty=P] [--ch2 WAVE,HZ,MV[,duty=P]] [--phase DEG] [--out-ka1 MODE]
//               [--out-ch2 MODE] [--rate HZ] [--calibration MV] [--output DEVICE_ID] [--seconds S]`
//
// Plays the generator's signal through the sound card's output without a window, with the same
// synthesizer as the generator tab, for S seconds (default 10), then exits 0. A wrong command line:
// one line on standard error and exit 2. No output device, a refused format or a playback that ends
// on its own: a message on standard error and exit 1.
class GenerateCommandLine
{
public:
    struct Options {
        GeneratorSetup setup;
        QString output; // Qt device id; empty: the default output
        double seconds = 10.0;
    };

    // The generator's signal options (--ka1, --ch2, --phase, --out-ka1, --out-ch2, --calibration and,
    // with `rate`, --rate), shared with `KA1 measure --source demo`.
    static void declareSignal(platform::CommandLine& line, bool rate);
    // Takes the signal options that were given into `setup`; false on a bad value (line.error()).
    static bool takeSignal(platform::CommandLine& line, GeneratorSetup& setup);

    // The mode's options, on the command line the program's ProgramOptions gave it.
    static void declare(platform::CommandLine& line);
    // The values of a parsed command line; nothing when one is wrong (line.error() says why).
    static std::optional<Options> options(platform::CommandLine& line);
    // Runs the parsed mode: argc and argv are the process's, for its QCoreApplication.
    static int run(platform::CommandLine& line, int argc, char* argv[]);
};

} // namespace generator
