#pragma once

#include "instrument/generator/engine/GeneratorSetup.h"
#include "instrument/scope/engine/CChannelCalibration.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace platform {
class CommandLine;
}

namespace scope {

// `KA1 measure [--input DEVICE_ID] [--rate 11025|22050|44100|48000|96000] [--channels KA1|CH2|KA1,CH2]
//              [--trigger rising|falling|none] [--level N] [--op none|sum|diff|product]
//              [--blocks N] [--timeout S] [--record FILE.wav|FILE.txt|FILE.hex]
//              [--source soundcard|demo] [generator options]
//              [--analysis KIND] [--window WINDOW]
//              [--filter-ka1 FILE.fdd] [--filter-ch2 FILE.fdd] [--curves FILE.csv]
//              [--traces FILE.csv] [--full-scale-ka1 MV] [--full-scale-ch2 MV] [--probe-ka1 N]
//              [--probe-ch2 N]`
// `KA1 measure --source usb [--usb-port PATH] [--trigger ...] [--level N] [--blocks N] [--timeout S]
//              [--watchdog-ms MS] [--traces FILE.csv] [--probe-ka1 N]`
//
// Measures without a window through the oscilloscope's own acquisition (CAcquisition: the window's
// channel sources and pipeline stages) and prints one JSON object per block on standard output
// with the values the screen shows (mV, RMS, power factor; the combined extremes with --op).
// Exits 0 after N blocks, 1 on any failure with a message on standard error, 2 for a wrong command
// line (one line on standard error). --timeout is the longest wait for a block (the first one
// included); the command never waits longer. With the USB module (channel KA1 only, samples in
// input units) each line also carries "usb":{"rate_Hz","range","freq_Hz"}; a module that stops
// answering ends with the watchdog's message (its period: --watchdog-ms).
// --record writes the measured blocks to a recording (WAV file, or a folder of text or hex
// files), batch by batch as the instrument does.
// With --source demo the blocks come from the generator's synthesizer (the options of
// `KA1 generate`) through the demonstration source, in its blocks of 12000 frames, without any
// device. With --analysis the analysis of the window runs on every block (on the combined signal
// with --op); with a spectrum the channels' objects gain "freq_Hz" and "amp_mV" (the tone's
// frequency and peak) and the line "phase_rad" and "phase_deg", each null when there is no tone.
// --curves writes the last block's plotted analysis curves; --traces the last block measured of
// each channel (t_s and the channels' mV, as the window's "导出数据…" writes the screen's span).
// Either file is written whole or not at all: a path that cannot be written ends with exit 1.
class MeasureCommandLine
{
public:
    struct Options {
        QString input; // Qt device id; empty: the default input
        int rate = 48000;
        bool left = true;  // KA1
        bool right = true; // CH2
        int trigger = 0;   // 0 rising, 1 falling, 2 none
        int level = 0;     // sample units
        int op = 0;        // 0 none, 1 sum, 2 difference, 4 product
        long long blocks = 5;
        double timeoutSeconds = 10.0;
        int source = 0;        // 0 sound card, 1 USB module, 2 the generator (demonstration)
        QString usbPort;       // the module's port; empty: found by its USB ids
        int watchdogMs = 1500; // USB watchdog period
        QString record;        // recording path; empty: nothing is recorded
        // --source demo: channels without --ka1/--ch2 carry the demonstration signal (1000 Hz,
        // amplitude 10000).
        generator::GeneratorSetup generator;
        int analysis = -1;  // CAnalysisSelection::Item; -1: none
        int window = 5;     // WindowValue's type; 5: no window chosen
        QString filters[2]; // filter files of KA1 and CH2
        QString curves;     // CSV file of the last block's curves
        QString traces;     // CSV file of the last block's samples
        // The channels' calibrations (KA1, CH2): full scale in mV for a sample of 32767 (nothing:
        // the source's own) and the probe factor (1, 10, 100); the values printed are mV at the
        // probe's tip. The USB module takes the probe factor only.
        CChannelCalibration calibration[2];
    };

    // The mode's options, on the command line the program's ProgramOptions gave it.
    static void declare(platform::CommandLine& line);
    // The values of a parsed command line; nothing when one is wrong (line.error() says why).
    static std::optional<Options> options(platform::CommandLine& line);
    // Declares, parses and reads `args` ("KA1", "measure", options ...); nothing with the reason in
    // `error` when the command line is wrong (or asks for help).
    static std::optional<Options> parse(const QStringList& args, QString* error);
    // Runs the parsed mode: argc and argv are the process's, for its QCoreApplication.
    static int run(platform::CommandLine& line, int argc, char* argv[]);
};

} // namespace scope
