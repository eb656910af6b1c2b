#pragma once

#include <cstdint>
#include <vector>

namespace generator {

// Waveform codes of a channel.
enum Waveform : int32_t {
    kSilence = 0,
    kSine = 1,
    kTriangle = 2,
    kSquare = 3, // with the channel's duty cycle
    kRisingSaw = 4,
    kFallingSaw = 5,
    kNoise = 6,
};

// What an output carries; the same code means the same formula for both outputs. L and R are the
// KA1 and CH2 samples of the same frame as synthesized.
enum OutputMode : int32_t {
    kOwnChannel = 0, // L on KA1's output, R on CH2's
    kSum = 1,        // L + R
    kLeftMinusRight = 2,
    kRightMinusLeft = 3,
    kProduct = 4, // L × R ÷ 32767
};

// The settings of one generator channel, in 16-bit sample units (32767 = full scale).
struct SynthChannel {
    int32_t waveform = kSine;
    int32_t amplitude = 0; // peak, sample units
    int32_t frequency = 0; // Hz
    float duty = 0.5f;     // fraction of the square's period that is high
    int32_t outputMode = kOwnChannel;
    bool playing = false; // a silent channel contributes zeros
    // The phase accumulator: the position inside the current period in rate-ths of a period
    // (0 … rate − 1), carried from buffer to buffer. Each sample adds the frequency and wraps at the
    // rate, so the phase advances by exactly frequency ÷ rate of a period per sample.
    int64_t phase = 0;
};

// The two-channel signal source of the function generator, without any device: fills buffers of
// interleaved 16-bit little-endian frames (KA1 left, CH2 right) with the next stretch of both
// channels' signals. Each fill continues exactly where the last one ended (the phases and
// the noise state carry over).
//
// Each channel runs a phase accumulator with the exact step frequency ÷ rate, so that every
// frequency (whole Hz) is played exactly, also when a period is not a whole number of samples. The
// samples of a channel take p = rate ÷ gcd(rate, frequency) distinct positions in the period,
// evenly spaced; the shapes are drawn over these positions so that they have no mean of their own
// (the sine, the triangle and the saws are symmetric about zero over them). Where the period is a
// whole number N of samples the positions are the samples 0 … N − 1 of each period. A frequency of
// 0, or one above half the rate (a period of fewer than two samples), gives silence. Sums and
// differences of the outputs saturate at the 16-bit limits; the product is scaled so that two
// full-scale signals give a full-scale product.
// Not thread-safe: the owner guards it with its lock. The only allocation on the fill path is the
// growth of a scratch array when a buffer is longer than any before.
class CWaveSynthesizer
{
public:
    enum Channel { KA1 = 0, CH2 = 1 };

    static constexpr double kPi = 3.141592654;

    SynthChannel channel[2];
    int16_t phaseDegrees = 0; // phase of CH2 relative to its own period start, −180…180
    uint32_t sampleRate = 48000;

    // Fills `bytes` bytes with whole frames of blockAlign bytes (4: two 16-bit samples) and zeroes
    // the bytes past the last whole frame; returns the frame count. Other frame sizes fill nothing.
    int fill(char* buffer, int64_t bytes, int blockAlign = 4);

    // Synthesizes one channel's samples (waveform code `code`, ignoring whether it plays) into
    // out[0], out[stride], … and advances its phase.
    void synthesize(Channel which, int32_t code, int16_t* out, int frames, int stride);

    // One output's sample for the given mode from the uncombined KA1 and CH2 samples (own: the
    // output's own channel sample).
    static int16_t combine(int32_t mode, int16_t own, int16_t left, int16_t right);

    // The noise generator's state (starts at 1 and is never reseeded).
    uint32_t noiseState() const { return m_noiseState; }

    // Whether a frequency can be played at a rate: 0 (silence) up to half the rate.
    static bool playable(int64_t frequency, int64_t rate) { return frequency >= 0 && 2 * frequency <= rate; }

private:
    uint32_t nextNoise();

    uint32_t m_noiseState = 1;
    std::vector<int16_t> m_scratch; // the uncombined samples of one fill, kept for the next
};

} // namespace generator
