#pragma once

#include "instrument/generator/engine/CWaveSynthesizer.h"

#include <optional>
#include <string>

namespace generator {

// The generator's settings as the command line gives them, shared by `KA1 generate` and
// `KA1 measure --source demo`:
//   --ka1 WAVE,HZ,MV[,duty=P]  --ch2 WAVE,HZ,MV[,duty=P]  --phase DEG  --out-ka1 MODE  --out-ch2 MODE
//   --rate HZ  --calibration MV
// WAVE: sine, triangle, square, rising-saw, falling-saw, noise; MODE: KA1 (CH2 on the right),
// KA1+CH2, KA1-CH2, CH2-KA1, KA1*CH2. Peaks are in mV against the calibration (the mV of full
// scale, 1…1000), duty in percent, frequencies 0…20000 Hz, the phase −180…180 degrees.
struct GeneratorSetup {
    struct Channel {
        bool on = false;
        int waveform = kSine;
        int frequency = 1000;
        int peakMv = 305;
        int dutyPercent = 50;
        int amplitudeUnits = -1; // sample units, used instead of peakMv when 0 or more
    };

    // The oscilloscope's demonstration signal: a 1000 Hz sine of amplitude 10000.
    static Channel demonstrationChannel();

    Channel ka1, ch2;
    int phase = 0;
    int outKa1 = kOwnChannel, outCh2 = kOwnChannel;
    int rate = 48000;
    int calibration = 1000;

    // Takes one option and its value; false (error set) when the option is not one of these or its
    // value is bad; `known` tells whether the option was one of the generator's.
    bool take(const std::string& key, const std::string& value, bool* known, std::string* error);
    // Checks what the options only make sense together: a peak above the calibration, a frequency
    // above half the rate.
    bool check(std::string* error) const;

    // The synthesizer's settings for these options (phases at 0; channels that are on play).
    void apply(CWaveSynthesizer& synthesizer) const;

    static std::optional<Channel> parseChannel(const std::string& text, std::string* error);
    static int parseMode(const std::string& text, bool right); // −1 when unknown
};

} // namespace generator
