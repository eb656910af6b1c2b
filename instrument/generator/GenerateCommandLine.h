#pragma once

#include "instrument/generator/engine/GeneratorSetup.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace generator {

// `KA1 generate --ka1 WAVE,HZ,MV[,duty=P] [--ch2 WAVE,HZ,MV[,duty=P]] [--phase DEG] [--out-ka1 MODE]
//               [--out-ch2 MODE] [--rate HZ] [--calibration MV] [--output DEVICE_ID] [--seconds S]`
//
// Plays the generator's signal through the sound card's output without a window, with the same
// synthesizer as the generator tab, for S seconds (default 10), then exits 0. Bad arguments, no
// output device, a refused format or a playback that ends on its own: a message on standard error
// and exit 1.
class GenerateCommandLine
{
public:
    struct Options {
        GeneratorSetup setup;
        QString output; // Qt device id; empty: the default output
        double seconds = 10.0;
    };

    // args[1] is "generate".
    static bool handles(int argc, char** argv);
    static int run(int argc, char** argv);
    static int run(const QStringList& args);

    // Reads the options after "generate"; on a bad argument returns nothing and sets error (empty
    // for --help).
    static std::optional<Options> parse(const QStringList& args, QString* error);
    static QString usage();
};

} // namespace generator
