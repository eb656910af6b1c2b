#include "instrument/generator/engine/CWaveSynthesizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

namespace generator {

namespace {

int16_t low16(int64_t v)
{
    return int16_t(uint16_t(uint64_t(v) & 0xFFFFu));
}

// Truncates toward zero, then keeps the low 16 bits; values beyond the 64-bit range (never met
// with 16-bit amplitudes) are clamped first so that the conversion stays defined.
int16_t truncate16(double v)
{
    if (!std::isfinite(v))
        return 0;
    v = std::clamp(v, -9.0e18, 9.0e18);
    return low16(int64_t(v));
}

int16_t saturate16(int64_t v)
{
    return int16_t(std::clamp<int64_t>(v, -32768, 32767));
}

} // namespace

uint32_t CWaveSynthesizer::nextNoise()
{
    m_noiseState = m_noiseState * 214013u + 2531011u;
    return (m_noiseState >> 16) & 0x7FFFu;
}

void CWaveSynthesizer::synthesize(Channel which, int32_t code, int16_t* out, int frames, int stride)
{
    SynthChannel& ch = channel[which];
    const int64_t rate = sampleRate;
    const int64_t step = ch.frequency;
    if (code == kSilence || step <= 0 || !playable(step, rate)) {
        // Silence, or no period to speak of (frequency 0, or above half the rate).
        for (int i = 0; i < frames; ++i)
            out[size_t(i) * size_t(stride)] = 0;
        ch.phase = 0;
        return;
    }
    const int32_t a = ch.amplitude;
    // The accumulator takes the multiples of g below the rate: p positions, g apart. Where the
    // period is a whole number of samples, g is the frequency and p the period.
    const int64_t g = std::gcd(rate, step);
    const int64_t p = rate / g;
    // CH2's phase difference: added to the sine's angle; for the shapes drawn from the position, an
    // offset of whole positions (truncated toward zero), taken modulo the period so that the first
    // period after a restart stays within ±A.
    int64_t offset = 0;
    if (which == CH2 && code >= kTriangle && code <= kFallingSaw) {
        offset = int64_t(float(phaseDegrees) * float(p) / 360.0f) * g % rate;
        if (offset < 0)
            offset += rate;
    }
    const double sinePhase = which == CH2 ? kPi * double(phaseDegrees) / 180.0 : 0.0;
    // The saws run from −A at the first position to +A at the last one (p − 1).
    const double h = 2.0 / (double(p) - 1.0);
    // The square is high for the first trunc(duty × p) positions.
    const int64_t high = int64_t(ch.duty * float(p)) * g;
    int64_t phase = ch.phase % rate;
    if (phase < 0)
        phase += rate;
    for (int i = 0; i < frames; ++i) {
        int64_t position = phase + offset;
        if (position >= rate)
            position -= rate;
        int16_t v = 0;
        switch (code) {
        case kSine:
            v = truncate16(double(a) * std::sin(2.0 * (double(phase) / double(rate)) * kPi + sinePhase));
            break;
        case kTriangle:
            if (2 * position <= rate)
                v = truncate16(double(4 * int64_t(a) * position) / double(rate) - double(a));
            else
                v = truncate16(3.0 * double(a) - double(4 * int64_t(a) * position) / double(rate));
            break;
        case kSquare:
            v = low16(position < high ? a : -int64_t(a));
            break;
        case kRisingSaw:
            v = truncate16(double(a) * (h * double(position / g) - 1.0));
            break;
        case kFallingSaw:
            v = truncate16(-double(a) * (h * double(position / g) - 1.0));
            break;
        case kNoise: {
            const uint32_t n = nextNoise();
            v = a > 0 ? low16(int64_t(n) * 10 % (2 * int64_t(a)) - a) : 0;
            break;
        }
        default:
            break;
        }
        out[size_t(i) * size_t(stride)] = v;
        phase += step;
        if (phase >= rate)
            phase -= rate;
    }
    ch.phase = phase;
}

int16_t CWaveSynthesizer::combine(int32_t mode, int16_t own, int16_t left, int16_t right)
{
    switch (mode) {
    case kSum:
        return saturate16(int64_t(left) + right);
    case kLeftMinusRight:
        return saturate16(int64_t(left) - right);
    case kRightMinusLeft:
        return saturate16(int64_t(right) - left);
    case kProduct:
        return saturate16(int64_t(left) * right / 32767);
    default:
        return own;
    }
}

int CWaveSynthesizer::fill(char* buffer, int64_t bytes, int blockAlign)
{
    if (buffer == nullptr || bytes <= 0)
        return 0;
    if (blockAlign != 4) {
        std::memset(buffer, 0, size_t(bytes));
        return 0;
    }
    const int frames = int(std::min<int64_t>(bytes / blockAlign, 1 << 28));
    std::memset(buffer + int64_t(frames) * blockAlign, 0, size_t(bytes - int64_t(frames) * blockAlign));

    // Samples are built as 16-bit values first, KA1's (all its noise numbers drawn) before
    // CH2's, then combined and written little-endian.
    if (m_scratch.size() < size_t(frames) * 2)
        m_scratch.resize(size_t(frames) * 2);
    int16_t* samples = m_scratch.data();
    for (int which = KA1; which <= CH2; ++which) {
        const SynthChannel& ch = channel[which];
        synthesize(Channel(which), ch.playing ? ch.waveform : kSilence, samples + which, frames, 2);
    }
    const int32_t leftMode = channel[KA1].outputMode, rightMode = channel[CH2].outputMode;
    for (int i = 0; i < frames; ++i) {
        const int16_t l = samples[2 * i], r = samples[2 * i + 1];
        const int16_t outL = combine(leftMode, l, l, r);
        const int16_t outR = combine(rightMode, r, l, r);
        const uint16_t ul = uint16_t(outL), ur = uint16_t(outR);
        const unsigned char b[4] = {uint8_t(ul & 0xFF), uint8_t(ul >> 8), uint8_t(ur & 0xFF),
                                    uint8_t(ur >> 8)};
        std::memcpy(buffer + size_t(i) * 4, b, 4);
    }
    return frames;
}

} // namespace generator
