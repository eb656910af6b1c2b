#include "instrument/generator/engine/CWaveSynthesizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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
    const int32_t a = ch.amplitude;
    const float f = ch.frequency > 0 ? float(double(sampleRate) / double(ch.frequency)) : 0.0f;
    const int32_t n = std::isfinite(f) && f < 2.0e9f ? int32_t(f) : 0;
    if (code == kSilence || n < 2) {
        // Silence, or no period to speak of (frequency 0, or above half the rate).
        for (int i = 0; i < frames; ++i)
            out[size_t(i) * size_t(stride)] = 0;
        ch.periodIndex = 0;
        return;
    }
    // CH2's phase offset for the shapes drawn from the index; taken modulo the period below, so
    // that the first period after a restart stays within ±A.
    int32_t r = 0;
    if (which == CH2 && code >= kTriangle && code <= kFallingSaw)
        r = int32_t(float(phaseDegrees) * f / 360.0f);
    const double sinePhase = which == CH2 ? kPi * double(phaseDegrees) / 180.0 : 0.0;
    const double h = 2.0 / (double(f) - 1.0);
    const int32_t d = int32_t(ch.duty * f);
    int64_t e = ch.periodIndex;
    for (int i = 0; i < frames; ++i) {
        int64_t u = (e + r) % n;
        if (u < 0)
            u += n;
        int16_t v = 0;
        switch (code) {
        case kSine:
            v = truncate16(double(a) * std::sin(2.0 * (double(u) / double(f)) * kPi + sinePhase));
            break;
        case kTriangle:
            if (u <= n / 2)
                v = truncate16(double(4 * int64_t(a) * u) / double(f) - double(a));
            else
                v = truncate16(3.0 * double(a) - double(4 * int64_t(a) * u) / double(f));
            break;
        case kSquare:
            v = low16(u < d ? a : -int64_t(a));
            break;
        case kRisingSaw:
            v = truncate16(double(a) * (h * double(u) - 1.0));
            break;
        case kFallingSaw:
            v = truncate16(-double(a) * (h * double(u) - 1.0));
            break;
        case kNoise: {
            const uint32_t g = nextNoise();
            v = a > 0 ? low16(int64_t(g) * 10 % (2 * int64_t(a)) - a) : 0;
            break;
        }
        default:
            break;
        }
        out[size_t(i) * size_t(stride)] = v;
        e = u == n - 1 ? -int64_t(r) : e + 1;
    }
    ch.periodIndex = int32_t(e);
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
