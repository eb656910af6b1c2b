#pragma once

#include "instrument/scope/engine/CAnalysisSelection.h"
#include "instrument/scope/engine/CAnalysisSink.h"
#include "instrument/scope/engine/CAnalyzer.h"
#include "instrument/scope/engine/CChannelFilters.h"
#include "instrument/scope/engine/CWaveMeasurements.h"
#include "instrument/scope/engine/SourceFormat.h"

#include <optional>
#include <string>
#include <vector>

namespace scope {

// The analyses and channel filters of `KA1 measure`: the window's analysis chosen by
// --analysis/--window, the filters of --filter-ka1/--filter-ch2, the readouts the JSON line gains,
// the curves of --curves, and the automatic measurements of each channel's block (without a
// combination of the channels).
class MeasureAnalysis : public CAnalysisSink
{
public:
    // The --analysis words in the order of their items; -1 when unknown.
    static CAnalysisSelection::Item itemForWord(const std::string& word, bool* ok);
    static const char* analysisWords();
    // The --window words: none (no window chosen), rectangle, triangle, hann, hamming, blackman.
    static int windowForWord(const std::string& word, bool* ok);
    static const char* windowWords();

    // analysis: an item, or nothing for no analysis. window: WindowValue's type. The pipeline is the
    // one whose analysis stage this is (its switches, processing and combined signal).
    MeasureAnalysis(const CChannelPipeline& pipeline, std::optional<CAnalysisSelection::Item> analysis,
                    int window);

    // Loads the filter of a channel (0 KA1, 1 CH2) for blocks of `rate` Hz; false with the
    // message in `error` when the file is refused or the filter was designed for another rate
    // (rate 0: not known yet, any design rate is taken).
    bool loadFilter(int channel, const std::string& path, int rate, std::string& error);

    // The source's block format: rate, FFT sizes, correlation step and value scale.
    void setFormat(const SourceFormat& format);
    CChannelFilters& filters() { return m_filters; }
    bool analysing() const { return m_analysis.has_value(); }

    // CAnalysisSink
    void analyseBlock(int channel, const int32_t* samples, int count, const ValueScale& scale) override;

    // Which readouts the analysis gives for a block's line: the channels' frequencies (without a
    // combination), the combined signal's frequency, the phase difference (both channels, no
    // combination).
    bool givesFrequencies(int timeOp) const;
    bool givesCombinedFrequency() const;
    bool givesPhase(const CChannelPipeline& pipeline) const;
    // Their values in Hz and radians; nothing when the last block did not measure them.
    std::optional<double> frequency(CChannelPipeline::Channel c) const
    {
        return m_analyzer.result(c).frequencyHz;
    }
    // The tone's peak in mV (the fitted sine's amplitude); none without a tone.
    std::optional<double> amplitude(CChannelPipeline::Channel c) const
    {
        return m_analyzer.result(c).amplitude;
    }
    std::optional<double> combinedFrequency() const;
    // The automatic measurements of the channel's last block, after its filter (levels in mV).
    const WaveMeasures& waveMeasures(CChannelPipeline::Channel c) const { return m_waves[c]; }
    std::optional<double> phaseDifference() const { return m_analyzer.phaseDifference(); }

    // Writes the last plotted values of the curves the analysis shows, one column per curve with a
    // header "NAME/DIVISOR"; false with a message when the file cannot be written.
    bool writeCurves(const std::string& path, int timeOp, std::string& error) const;
    // The last block of each channel that is on, as it was measured (after its filter), as the
    // CSV of TraceTable with times at `rate` Hz.
    std::string tracesCsv(int rate) const;

private:
    const CChannelPipeline& m_pipeline;
    std::optional<CAnalysisSelection::Item> m_analysis;
    CAnalysisSelection m_selection;
    CAnalyzer m_analyzer;
    CChannelFilters m_filters;
    CWaveMeasurements m_measurements;
    WaveMeasures m_waves[2];
    std::vector<int32_t> m_lastBlock[2];
    ValueScale m_lastScale[2];
    int m_sampleRate = 0;
};

} // namespace scope
