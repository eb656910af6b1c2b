/*
 * Turns the generator's command-line options into settings, checks the rules that span several
 * options and copies the result into a CWaveSynthesizer. Callers pass each option to take, which
 * parses a channel spec with split and integer, an output mode with parseMode, or a single number.
 * Once every option is in, check compares peaks with the calibration and frequencies with the
 * rate. apply then writes the result into the synthesizer and restarts both phases. Channels that
 * were never given stay off.
 */
#include "instrument/generator/engine/GeneratorSetup.h"

#include "instrument/generator/engine/GeneratorUnits.h"

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace generator {

namespace {

// Splits on every separator and keeps empty parts: "sine,1000,300," gives four parts, the last one
// empty, so parseChannel rejects it as a bad duty.
std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    for (;;) {
        const auto end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

// A whole decimal integer within [low, high].
bool integer(const std::string& text, long low, long high, int* out)
{
    // strtol skips leading whitespace and takes a sign, so " 5" and "+5" pass; the *end check
    // rejects any trailing characters.
    if (text.empty() || text.size() > 12)
        return false;
    char* end = nullptr;
    // Reset so that only an ERANGE raised by this strtol call makes the parse fail.
    errno = 0;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || end == nullptr || *end != '\0' || v < low || v > high)
        return false;
    *out = int(v);
    return true;
}

// Always returns false, so a caller can write "return integer(...) || fail(...)".
bool fail(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

std::optional<GeneratorSetup::Channel> GeneratorSetup::parseChannel(const std::string& text,
                                                                    std::string* error)
{
    static const char* const kWaves[] = {"sine", "triangle", "square", "rising-saw", "falling-saw", "noise"};
    const std::vector<std::string> parts = split(text, ',');
    Channel c;
    // A parsed channel always plays; the default Channel is off.
    c.on = true;
    if (parts.size() < 3 || parts.size() > 4) {
        fail(error, "'" + text + "': use WAVE,HZ,MV[,duty=P]");
        return std::nullopt;
    }
    // 0 marks "not found"; names must match exactly, including case.
    c.waveform = 0;
    for (int i = 0; i < 6; ++i) {
        if (parts[0] == kWaves[i])
            c.waveform = i + 1;
    }
    if (c.waveform == 0) {
        fail(error, "unknown waveform '" + parts[0] +
                        "': use sine, triangle, square, rising-saw, falling-saw or noise");
        return std::nullopt;
    }
    if (!integer(parts[1], 0, 20000, &c.frequency)) {
        fail(error, "bad frequency '" + parts[1] + "': use 0 to 20000 Hz");
        return std::nullopt;
    }
    // amplitudeUnits stays at −1, so apply derives the amplitude from this peak and the
    // calibration.
    if (!integer(parts[2], 0, 1000, &c.peakMv)) {
        fail(error, "bad peak '" + parts[2] + "': use 0 to 1000 mV");
        return std::nullopt;
    }
    if (parts.size() == 4) {
        const std::string prefix = "duty=";
        // "duty=25" gives 25; any last part that does not start with "duty=" fails.
        if (parts[3].compare(0, prefix.size(), prefix) != 0 ||
            !integer(parts[3].substr(prefix.size()), 0, 100, &c.dutyPercent)) {
            fail(error, "bad duty '" + parts[3] + "': use duty=0 to duty=100 (percent)");
            return std::nullopt;
        }
    }
    return c;
}

GeneratorSetup::Channel GeneratorSetup::demonstrationChannel()
{
    Channel c;
    c.on = true;
    c.waveform = kSine;
    c.frequency = 1000;
    // An amplitude in sample units, which apply uses instead of peakMv regardless of the
    // calibration.
    c.amplitudeUnits = 10000;
    return c;
}

int GeneratorSetup::parseMode(const std::string& text, bool right)
{
    static const char* const kModes[] = {"KA1", "KA1+CH2", "KA1-CH2", "CH2-KA1", "KA1*CH2"};
    // The own channel is accepted only under its side's name: "CH2" on the left returns −1, and so
    // does "KA1" on the right, because the loop starts at 1.
    if (text == (right ? "CH2" : "KA1"))
        return kOwnChannel;
    for (int i = 1; i < 5; ++i) {
        if (text == kModes[i])
            return i;
    }
    return -1;
}

bool GeneratorSetup::take(const std::string& key, const std::string& value, bool* known, std::string* error)
{
    *known = true;
    if (key == "--ka1" || key == "--ch2") {
        const auto c = parseChannel(value, error);
        if (!c) {
            // The parse error gets the option as a prefix, such as "--ka1 bad frequency ...".
            if (error)
                *error = key + " " + *error;
            return false;
        }
        (key == "--ka1" ? ka1 : ch2) = *c;
        return true;
    }
    if (key == "--phase")
        return integer(value, -180, 180, &phase) ||
               fail(error, "bad --phase '" + value + "': use -180 to 180");
    if (key == "--out-ka1" || key == "--out-ch2") {
        const bool right = key == "--out-ch2";
        const int mode = parseMode(value, right);
        if (mode < 0)
            return fail(error, "bad " + key + " '" + value + "': use " + (right ? "CH2" : "KA1") +
                                   ", KA1+CH2, KA1-CH2, CH2-KA1 or KA1*CH2");
        (right ? outCh2 : outKa1) = mode;
        return true;
    }
    if (key == "--rate") {
        if (integer(value, 1, 96000, &rate) &&
            (rate == 11025 || rate == 22050 || rate == 44100 || rate == 48000 || rate == 96000))
            return true;
        return fail(error, "bad --rate '" + value + "': use 11025, 22050, 44100, 48000 or 96000");
    }
    if (key == "--calibration")
        return integer(value, 1, 1000, &calibration) ||
               fail(error, "bad --calibration '" + value + "': use 1 to 1000 mV");
    *known = false;
    return false;
}

bool GeneratorSetup::check(std::string* error) const
{
    // Only channels that are on are checked; an off channel may keep any values.
    for (const Channel* c : {&ka1, &ch2}) {
        // Peak 500 mV with calibration 300 fails; at rate 11025, 5512 Hz passes but 6000 Hz fails,
        // since 2 × 6000 > 11025.
        if (c->on && c->peakMv > calibration)
            return fail(error, "peak " + std::to_string(c->peakMv) + " mV is above the calibration (" +
                                   std::to_string(calibration) + " mV)");
        // A period must last two samples at least: above half the rate there is nothing to play.
        if (c->on && !CWaveSynthesizer::playable(c->frequency, rate))
            return fail(error, std::string(c == &ka1 ? "--ka1" : "--ch2") + " frequency " +
                                   std::to_string(c->frequency) + " Hz is above half the rate (" +
                                   std::to_string(rate) + " Hz)");
    }
    return true;
}

void GeneratorSetup::apply(CWaveSynthesizer& synthesizer) const
{
    synthesizer.sampleRate = uint32_t(rate);
    synthesizer.phaseDegrees = int16_t(phase);
    const Channel* channels[2] = {&ka1, &ch2};
    const int modes[2] = {outKa1, outCh2};
    for (int i = 0; i < 2; ++i) {
        SynthChannel& s = synthesizer.channel[i];
        s.playing = channels[i]->on;
        s.waveform = channels[i]->waveform;
        s.frequency = channels[i]->frequency;
        // Without amplitudeUnits, 305 mV at calibration 1000 gives 305 × 32767 / 1000 = 9993
        // sample units.
        s.amplitude = channels[i]->amplitudeUnits >= 0
                          ? channels[i]->amplitudeUnits
                          : GeneratorUnits::amplitude(channels[i]->peakMv, calibration);
        // 50 percent becomes 0.5.
        s.duty = GeneratorUnits::duty(channels[i]->dutyPercent);
        s.outputMode = modes[i];
        // Both channels start at the beginning of their period on the next fill.
        s.phase = 0;
    }
}

} // namespace generator
