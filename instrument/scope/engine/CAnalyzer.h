#pragma once

#include "instrument/scope/engine/CAnalysisPlotSink.h"
#include "instrument/scope/engine/CAnalysisSelection.h"
#include "instrument/scope/engine/CChannelPipeline.h"
#include "instrument/scope/engine/ValueScale.h"

#include "dsp/kernels/ToneFit.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace scope {

// The per-block analyses of the analysis plot and the readouts that come from them: amplitude and
// phase spectra (class 0), auto power spectra and auto-correlation (class 1), cross power spectrum
// and cross-correlation (class 2), the dominant frequency of each channel or of the combined
// signal, and the phase difference between the channels.
//
// Work is in doubles on samples × the block's value scale (mV for the sound card); the results go
// to the sink as integers with a fixed axis divisor (the spectra as their N ÷ 2 bins below half the
// sample rate, the power spectra as their 1024 bins below it):
//   linear amplitude          trunc(½|X|)              left divisor 1
//   dB amplitude              trunc(1000 × dB)         left divisor 1000
//   phase                     trunc(1000 × rad)        right divisor 1000
//   linear power              trunc(P ÷ 1000)          left divisor −1000 (1024 bins)
//   dB power (10·log10 P)     trunc(dB)                left divisor 1
//   correlation               trunc(r ÷ 1000)          left divisor −1000 (lags −n, −n + D, … 0 …)
//
// The readouts of the spectra come from the samples, not from the plotted integers: the frequency
// is that of the block's tone (dsp::ToneFit: the spectrum's strongest bin above DC, placed between
// bins and refined by a sine fit over the block), the amplitude that of the fitted sine, and the
// phase difference the difference of the phases of sines fitted to both channels at KA1's
// frequency over the same instants. A flat block, or one without a tone standing out of its
// spectrum, has no frequency, no amplitude and no phase difference; its texts read "—".
//
// Blocks arrive as KA1 then CH2 of the same instants; the KA1 block is kept for the phase
// difference and the cross analyses computed at the CH2 block.
class CAnalyzer
{
public:
    using Channel = CChannelPipeline::Channel;

    // The source's block geometry.
    struct Context {
        int sampleRate = 48000;  // R, Hz
        int fftSize = 8192;      // N of the spectra (4096 with the USB module)
        int fftOrder = 13;       // log2 N
        int correlationStep = 8; // D: every D-th correlation value is plotted (2 with the USB module)
        ValueScale scale = ValueScale::soundCard();
    };

    // Readouts of one channel (or of the combined signal, kept under KA1).
    struct ChannelResult {
        int peakBin = 0;          // of the last amplitude spectrum, above DC (the phase spectrum's reference)
        int32_t peakValue = 0;    // its plotted value (power and correlation: their largest value)
        int32_t phaseExtreme = 0; // largest absolute plotted phase
        std::optional<double> frequencyHz; // of the block's tone; nothing without one
        std::optional<double> amplitude;   // peak of the tone's sine, display units (mV for the sound card)
    };

    // The last plotted values of a curve and the divisor they were plotted under.
    struct Curve {
        std::vector<int32_t> values;
        int divisor = 1;
    };

    explicit CAnalyzer(CAnalysisPlotSink* sink = nullptr);

    void setSink(CAnalysisPlotSink* sink) { m_sink = sink; }
    // A new geometry; both channels take the context's value scale.
    void setContext(const Context& context);
    const Context& context() const { return m_context; }
    // The value scale of one channel's samples (its calibration), without touching anything else.
    void setScale(Channel c, const ValueScale& scale) { m_scales[c] = scale; }
    const ValueScale& scale(Channel c) const { return m_scales[c]; }

    // One block of channel c (already filtered) while the channel is on. The pipeline gives the
    // channel switches, the time-domain processing and, with one, the combined signal (KA1's
    // display after the CH2 block was combined).
    void processBlock(const CAnalysisSelection& selection, const CChannelPipeline& pipeline, Channel c,
                      const int32_t* x, int n);

    // Both channels' peak values back to 0 (a new spectrum choice); a channel switched off also
    // loses its readouts.
    void resetPeaks();
    void clearChannel(Channel c);

    const ChannelResult& result(Channel c) const { return m_results[c]; }
    // Frequency of the combined signal's tone (time-domain processing on), Hz.
    std::optional<double> combinedFrequency() const { return m_combinedFrequency; }
    // CH2 − KA1 phase of the channels' tones, in (−π, π] radians; nothing until both were analysed,
    // or when a channel has no tone or the two tones are more than a bin apart.
    std::optional<double> phaseDifference() const { return m_phaseDifference; }
    // Index of KA1's first sample near zero followed by a non-negative one (n − 1 when none).
    int phaseSyncIndex() const { return m_syncIndex; }
    // The last values of every curve plotted since construction, by name.
    const std::map<std::string, Curve>& curves() const { return m_curves; }

    // Texts of the readouts (UTF-8); without a value they read "—".
    static constexpr const char* kNoValue = "—";
    static std::string FrequencyText(const std::string& channel,
                                     std::optional<double> hz);                     // "KA1: 频率 %.0f Hz"
    static std::string CombinedFrequencyText(int timeOp, std::optional<double> hz); // "KA1+CH2: 频率 %.0f Hz"
    static std::string PhaseText(std::optional<double> radians); // "CH2-KA1相位差 %0.2f rad / %0.0f 度"

    // Highest bin with the largest value among first ≤ k < last (ties go to the higher bin).
    static int PeakBin(const double* a, int first, int last);
    // First i < n − 1 with |x[i]| < 500 and x[i + 1] ≥ 0, else n − 1.
    static int SyncIndex(const int32_t* x, int n);
    // An angle folded into (−π, π].
    static double FoldAngle(double radians);

private:
    // Spectra of channel c (combined: the combined signal, drawn as KA1's curves without KA1's text).
    void spectra(Channel c, const int32_t* x, int n, const CAnalysisSelection& selection, bool combined);
    void autoAnalysis(Channel curveOf, const int32_t* x, int n, const CAnalysisSelection& selection);
    void crossAnalysis(const int32_t* ch2, int n, const CAnalysisSelection& selection);
    // Plots the correlation and returns its largest plotted value.
    int32_t correlation(const int32_t* x, Channel xOf, const int32_t* y, Channel yOf, int n,
                        const std::string& curve);
    // y, when given, is CH2's block.
    void powerSpectrum(const int32_t* x, Channel xOf, const int32_t* y, int n, int window, bool db,
                       const std::string& curve, ChannelResult& result);
    Curve& plot(const std::string& name, int divisor);
    // x × the value scale of channel `of`.
    void scaled(const int32_t* x, Channel of, int n, std::vector<double>& out) const;
    void centreText(const std::string& text);
    void frequencyText(Channel c, const std::string& text);
    void phaseDifference(const int32_t* ch2, int n);

    CAnalysisPlotSink* m_sink = nullptr;
    Context m_context;
    ValueScale m_scales[2]; // per channel; the combined signal is KA1's
    ChannelResult m_results[2];
    std::optional<double> m_combinedFrequency;
    std::optional<double> m_phaseDifference;
    int m_syncIndex = 0;
    // Which readout texts the sink shows now (cleared when their channel stops).
    bool m_frequencyShown[2] = {false, false};
    bool m_phaseShown = false;

    // Spectrum of the last block per channel (re, im of N bins); the tone of KA1's last block and
    // whether it is current.
    std::vector<double> m_re[2], m_im[2];
    std::optional<dsp::ToneFit::Tone> m_leftTone;
    bool m_leftSpectrumValid = false;
    // KA1's last block for the phase difference and the cross analyses.
    std::vector<int32_t> m_leftBlock;
    dsp::ToneFit m_toneFit;
    // Work arrays reused from block to block.
    std::vector<double> m_work, m_work2, m_power;
    std::map<std::string, Curve> m_curves;
};

} // namespace scope
