/*
 * Simulates the module's side of the byte protocol. answer() first lets the configured
 * misbehaviour take over, then decodes rate and range commands into the indices that dataBlock()
 * uses, and answers the block command with samples of the configured signal. Each sample is
 * signalAt() at a running time that advances by the commanded rate's period, turned into a reading
 * byte by quantise() at the commanded range. One generator, seeded from the configuration, drives
 * both noise samples and garbage replies, so a given seed replays the same sequence.
 */
#include "instrument/usbmodule/engine/CSimulatedModule.h"

#include "instrument/usbmodule/engine/ModuleProtocol.h"

#include <algorithm>
#include <cmath>

namespace usbmodule {

CSimulatedModule::CSimulatedModule(const Config& config) : m_config(config), m_random(config.seed) {}

uint8_t CSimulatedModule::quantise(double value, int rangeIndex)
{
    // An out-of-table range index is clamped to 0…8 rather than read past the table.
    const double reading = value / kRangeGain[std::clamp(rangeIndex, 0, kRangeCount - 1)];
    // The code is 128 plus the reading scaled so that a reading of ±1000 is ±128. For example, 500
    // input units on range 6 (gain 1) gives 128 + 64 = 192, while 1000 gives 256, which the next
    // line clips to 255.
    const double code = std::round(128.0 + reading * 128.0 / 1000.0);
    return uint8_t(std::clamp(code, 0.0, 255.0));
}

double CSimulatedModule::signalAt(double seconds)
{
    const Signal& s = m_config.signal;
    const double twoPi = 6.283185307179586;
    switch (s.wave) {
    case Wave::Sine:
        return s.offset + s.amplitude * std::sin(twoPi * s.frequency * seconds);
    case Wave::Square: {
        // The phase is the fractional part of the elapsed periods, so the first half of each
        // period is high and the second half low.
        const double phase = s.frequency * seconds - std::floor(s.frequency * seconds);
        return s.offset + (phase < 0.5 ? s.amplitude : -s.amplitude);
    }
    case Wave::Dc:
        return s.offset + s.amplitude;
    case Wave::Noise: {
        // Each noise sample advances the shared generator, so it also shifts any later garbage
        // replies.
        std::uniform_real_distribution<double> d(-s.amplitude, s.amplitude);
        return s.offset + d(m_random);
    }
    }
    return 0.0;
}

std::vector<uint8_t> CSimulatedModule::dataBlock(int bytes)
{
    std::vector<uint8_t> block(size_t(std::max(bytes, 0)));
    // m_rateIndex is always 0…15 because answer() masks it to four bits, so this always reads
    // inside kRates.
    const double dt = 1.0 / kRates[m_rateIndex];
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = quantise(signalAt(m_time + double(i) * dt), m_rangeIndex);
    // Keep the phase small so that long runs lose no precision.
    m_time += double(block.size()) * dt;
    const double f = m_config.signal.frequency;
    // Whole periods are removed. For example, f = 1000 Hz and m_time = 0.0025 s gives floor(2.5) =
    // 2, so m_time becomes 0.0005 s with the same phase.
    if (f > 0.0)
        m_time -= std::floor(m_time * f) / f;
    return block;
}

std::vector<uint8_t> CSimulatedModule::answer(uint8_t command)
{
    switch (m_config.behaviour) {
    case Behaviour::Silent:
        return {};
    case Behaviour::Busy:
        return {kReplyBusy};
    case Behaviour::Garbage: {
        // A reply length runs from 1 to 7500 bytes, which is up to half again the largest reply.
        std::uniform_int_distribution<int> length(1, 3 * kMaxReplyBytes / 2);
        std::uniform_int_distribution<int> byte(0, 255);
        std::vector<uint8_t> reply(size_t(length(m_random)));
        for (auto& b : reply)
            b = uint8_t(byte(m_random));
        return reply;
    }
    default:
        break;
    }
    if ((command & 0xF0) == kCommandRate) {
        m_rateIndex = command & 0x0F;
        return {kReplyAck};
    }
    // A range nibble of 9…15 fails this test and falls through to the busy reply below.
    if ((command & 0xF0) == kCommandRange && (command & 0x0F) < kRangeCount) {
        m_rangeIndex = command & 0x0F;
        return {kReplyAck};
    }
    if (command != kCommandBlock)
        return {kReplyBusy};
    switch (m_config.behaviour) {
    case Behaviour::Short:
        return dataBlock(m_config.shortBlockBytes);
    case Behaviour::Oversized:
        return dataBlock(m_config.oversizedBlockBytes);
    default:
        return dataBlock(m_config.blockBytes);
    }
}

bool CSimulatedModule::parseWave(const std::string& text, Wave& wave)
{
    static const std::pair<const char*, Wave> kNames[] = {
        {"sine", Wave::Sine}, {"square", Wave::Square}, {"dc", Wave::Dc}, {"noise", Wave::Noise}};
    // Matching is exact and case-sensitive, and wave is left unchanged when nothing matches.
    for (const auto& [name, value] : kNames) {
        if (text == name) {
            wave = value;
            return true;
        }
    }
    return false;
}

bool CSimulatedModule::parseBehaviour(const std::string& text, Behaviour& behaviour)
{
    static const std::pair<const char*, Behaviour> kNames[] = {
        {"normal", Behaviour::Normal}, {"silent", Behaviour::Silent},       {"busy", Behaviour::Busy},
        {"short", Behaviour::Short},   {"oversized", Behaviour::Oversized}, {"garbage", Behaviour::Garbage}};
    for (const auto& [name, value] : kNames) {
        if (text == name) {
            behaviour = value;
            return true;
        }
    }
    return false;
}

} // namespace usbmodule
