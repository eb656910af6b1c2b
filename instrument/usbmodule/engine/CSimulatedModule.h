#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace usbmodule {

// A software stand-in for the acquisition module: it answers command bytes as the module does and
// samples a configurable signal at the commanded rate and range with 8-bit quantisation and
// clipping. It can also misbehave the ways a serial peer does. The pseudo-terminal simulator
// (tools/usbmodule-sim) and the tests drive it.
class CSimulatedModule
{
public:
    enum class Wave { Sine, Square, Dc, Noise };
    enum class Behaviour {
        Normal,    // acknowledge switches with 0x55, answer 0xAA with a data block
        Silent,    // never answer
        Busy,      // answer every command with 0xFF
        Short,     // data blocks of shortBlockBytes (below the data-block size: read as a status)
        Oversized, // data blocks of oversizedBlockBytes (more than one reply holds)
        Garbage    // replies of random bytes and random length
    };
    struct Signal {
        Wave wave = Wave::Sine;
        double frequency = 1000.0; // Hz
        double amplitude = 1000.0; // input units (peak)
        double offset = 0.0;       // input units
    };
    struct Config {
        Signal signal;
        Behaviour behaviour = Behaviour::Normal;
        int blockBytes = 4096;
        int shortBlockBytes = 600;
        int oversizedBlockBytes = 12000;
        uint32_t seed = 1;
    };

    explicit CSimulatedModule(const Config& config);

    // The reply to one command byte; empty when the module stays silent.
    std::vector<uint8_t> answer(uint8_t command);

    // The reading byte for a value in input units at a range index (rounded, clipped to 0…255).
    static uint8_t quantise(double value, int rangeIndex);
    double signalAt(double seconds);

    int rateIndex() const { return m_rateIndex; }
    int rangeIndex() const { return m_rangeIndex; }
    const Config& config() const { return m_config; }

    // Parses "sine", "square", "dc", "noise" and the behaviour names "normal", "silent", "busy",
    // "short", "oversized", "garbage"; false for anything else.
    static bool parseWave(const std::string& text, Wave& wave);
    static bool parseBehaviour(const std::string& text, Behaviour& behaviour);

private:
    std::vector<uint8_t> dataBlock(int bytes);

    Config m_config;
    int m_rateIndex = 0;
    int m_rangeIndex = 0;
    double m_time = 0.0; // seconds at the first sample of the next block
    std::mt19937 m_random;
};

} // namespace usbmodule
