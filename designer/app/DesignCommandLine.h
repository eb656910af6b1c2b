#pragma once

namespace platform {
class CommandLine;
}

namespace designer {

// The designer's command-line front end, for scripting and for checking designs without a window:
//
//   Sorvane design fir --band lowpass|highpass|bandpass|bandstop --fs HZ --f1 HZ [--f2 HZ] --f3 HZ
//       [--f4 HZ] --as DB [--window rectangle|triangle|hann|hamming|blackman|kaiser] [--length N]
//       [--beta B] -o FILE.fdd [--ipc-suffix TEXT]
//   Sorvane design iir --band … --fs HZ --f1 … --rp DB --as DB
//       --prototype butterworth|chebyshev1|chebyshev2|elliptic|bessel --method bilinear|impulse
//       [--order N] -o FILE.fdd [--ipc-suffix TEXT]
//   Sorvane design analog --band … --f1 … --rp DB --as DB --prototype … [--order N]
//   Sorvane response FILE.fdd --kind magnitude|magnitude-db|phase|group-delay|impulse|step|zeros|poles
//       [--points N]
//   Sorvane export FILE.fdd --format sos-c|taps-c|csv|text [--type double|float|q15|q31] -o OUT
//
// Without --window, --length or --order the estimate decides, as the design dialogs do; given
// values pass the dialogs' checks before "设计". -o saves as the designer's save command does,
// hand-over to a running instrument included. `design analog` prints the description, the gain
// and one line per section (numerator and denominator, lowest power first). `response` writes CSV
// with a header row to standard output. `export` writes the filter's coefficients as a C header
// of second-order sections or of taps (the filter ready to call, its C names from the output
// file's name), as CSV, or as the coefficient text (CoefficientExport).
// Messages go to standard error in UTF-8.
// Exit status: 0 success, 1 a refused design, file or response, 2 a malformed command line.
class DesignCommandLine
{
public:
    // The options of the modes "design", "response" and "export", on the command lines the
    // program's ProgramOptions gave them.
    static void declareDesign(platform::CommandLine& line);
    static void declareResponse(platform::CommandLine& line);
    static void declareExport(platform::CommandLine& line);
    // Run a parsed mode (no display needed) and return the exit status; argc and argv are the
    // process's, for its QCoreApplication.
    static int runDesign(platform::CommandLine& line, int argc, char* argv[]);
    static int runResponse(platform::CommandLine& line, int argc, char* argv[]);
    static int runExport(platform::CommandLine& line, int argc, char* argv[]);
};

} // namespace designer
