#pragma once

#include "instrument/scope/engine/SampleRange.h"
#include "instrument/scope/engine/ValueScale.h"

#include <cstdint>

namespace scope {

// What a channel source delivers: the rate and length of its blocks, the value scale of their
// samples, the span of one block on the screen, the channels it offers and the sizes the analyses
// take for it. The view sizes its display buffers and analysis curves from it when a channel is
// switched on and sets the screen's time base and the analysis plot's range from it.
struct SourceFormat {
    int sampleRate = 0;  // samples per second and channel
    int blockLength = 0; // samples per block and channel (the display buffers' length)
    ValueScale scale;    // display units (mV for the sound card) per sample value
    // The samples are fractions of a full scale (32767), which a channel's calibration may set; the
    // USB module's are input units of its ranges.
    bool fullScaleApplies = true;
    SampleRange range; // the values a sample can take (filtered samples are held to it)
    int64_t timeBaseNs = 0;
    bool offersCh2 = true; // the USB module offers channel KA1 only
    // Blocks go to a running recording, as values of bitsPerSample bits (the USB module's do not).
    bool recordable = true;
    int bitsPerSample = 16;
    // Spectra: fftSize = 2^fftOrder points.
    int fftSize = 8192;
    int fftOrder = 13;
    // Correlation: FFT of 2^correlationOrder points; every correlationStep-th value is drawn, so the
    // correlation curve holds 2 × blockLength ÷ correlationStep values.
    int correlationOrder = 14;
    int correlationStep = 8;

    int correlationSize() const { return 1 << correlationOrder; }
    int correlationCurveLength() const { return correlationStep > 0 ? 2 * blockLength / correlationStep : 0; }

    // The sound card: blockBytes of 16-bit frames of blockAlign bytes at rate; the time base is the
    // length of one block, (blockBytes ÷ blockAlign) ÷ rate × 10^9 ns truncated.
    static SourceFormat soundCard(int rate, int blockBytes = 32768, int blockAlign = 4,
                                  int fullScaleMilliVolts = 1000);
    // The generator in demonstration mode: its blocks of blockBytes at its rate, scaled as the sound
    // card's; correlation over 32768 points.
    static SourceFormat demonstration(int rate, int blockBytes, int blockAlign, int bitsPerSample = 16,
                                      int fullScaleMilliVolts = 1000);
    // The USB module: channel KA1 only, 4096 samples of value scale 1 per block, not recorded; the
    // time base is (10^9 ÷ rate, integer division) × 4096 ns. Its samples are input units, within
    // ±usbmodule::kSampleLimit (a full reading on the widest range).
    static SourceFormat usbModule(int rate);
};

} // namespace scope
