#pragma once

#include "instrument/scope/CAnalysisTarget.h"
#include "instrument/scope/CPlotAnalysisSink.h"
#include "instrument/scope/engine/CAnalysisSelection.h"
#include "instrument/scope/engine/CAnalysisSink.h"
#include "instrument/scope/engine/CAnalyzer.h"
#include "instrument/scope/engine/CChannelFilters.h"
#include "instrument/scope/engine/CStatusText.h"
#include "instrument/scope/engine/SourceFormat.h"

#include <vector>

namespace scope {

class CSbqView;

// The oscilloscope view's analyses and channel filters: what the analysis pane chooses (through
// CAnalysisTarget), the per-block analyses drawn on the analysis plot with their readouts, and the
// private filter copies the channels' blocks pass through. Lives as long as its view.
class CSbqAnalysis : public CAnalysisTarget, public CAnalysisSink
{
public:
    using Channel = CChannelPipeline::Channel;

    explicit CSbqAnalysis(CSbqView& view);

    // CAnalysisTarget
    void setTimeOp(int op) override;
    void selectAnalysis(CAnalysisSelection::Item item, bool checked) override;
    void setWindowType(int type) override;
    void setChannelFilter(int channel, const dsp::CBasicFilter& filter) override;
    void switchChannelFilterOff(int channel) override;
    int sampleRate() const override;

    // CAnalysisSink: a block of a channel that is on, after its filter (the pipeline's last stage).
    void analyseBlock(int channel, const int32_t* samples, int count, const ValueScale& scale) override;
    // A span of a loaded recording in the format of its blocks: KA1's samples and CH2's (null for
    // one channel), analysed as a block of each channel with the time-domain processing chosen.
    void analyseRecording(const SourceFormat& format, const int32_t* ka1, const int32_t* ch2, int count);

    // Capture started or started again (a new rate, a new device): the filters start from rest.
    void captureRestarted();
    // A channel was switched on or off (the off one loses its readouts): the correlation's lags
    // follow.
    void channelSwitchedOn();
    void channelSwitchedOff(Channel c);
    // The source's rate or block length changed: the horizontal range follows the current choice.
    void updateXRange();

    const CAnalysisSelection& selection() const { return m_selection; }
    const CAnalyzer& analyzer() const { return m_analyzer; }
    const CChannelFilters& filters() const { return m_filters; }
    CChannelFilters& filters() { return m_filters; }
    void fillStatus(CStatusText::State& state) const;
    // Shows the analysis curves of the current choice and hides the others (also those just added).
    void applyCurveVisibility();

    // The screen's title for a time-domain processing: "示波特性", "波形相加", "波形相减 KA1-CH2",
    // "波形相乘".
    static const char* ScreenTitle(int timeOp);

private:
    CAnalysisSelection::PlotContext plotContext() const;
    void showRightAxis(bool shown);
    void updateContext(const SourceFormat& format, const ValueScale& scale);

    CSbqView& m_view;
    CPlotAnalysisSink m_sink;
    CAnalysisSelection m_selection;
    CAnalyzer m_analyzer;
    CChannelFilters m_filters;
    // The channels of a loaded recording: the combination of its spans, without filters or screen.
    CChannelPipeline m_replay;
    std::vector<int32_t> m_replayBlock[2];
};

} // namespace scope
