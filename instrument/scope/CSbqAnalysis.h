#pragma once

#include "instrument/scope/CAnalysisTarget.h"
#include "instrument/scope/CPlotAnalysisSink.h"
#include "instrument/scope/engine/CAnalysisSelection.h"
#include "instrument/scope/engine/CAnalyzer.h"
#include "instrument/scope/engine/CChannelFilters.h"
#include "instrument/scope/engine/CStatusText.h"

namespace scope {

class CSbqView;

// The oscilloscope view's analyses and channel filters: what the analysis pane chooses (through
// CAnalysisTarget), the per-block analyses drawn on the analysis plot with their readouts, and the
// private filter copies the channels' blocks pass through. Lives as long as its view.
class CSbqAnalysis : public CAnalysisTarget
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

    // The block path: the channel's filter (in place; with a combination KA1's filter runs on the
    // combined signal instead) and the analysis of the block.
    void filterBlock(Channel c, int32_t* x, int n);
    void analyseBlock(Channel c, const int32_t* x, int n);

    // Capture started or started again (a new rate, a new device): the filters start from rest.
    void captureRestarted();
    // A channel was switched off: its readouts go.
    void channelSwitchedOff(Channel c);

    const CAnalysisSelection& selection() const { return m_selection; }
    const CAnalyzer& analyzer() const { return m_analyzer; }
    const CChannelFilters& filters() const { return m_filters; }
    CChannelFilters& filters() { return m_filters; }
    void fillStatus(CStatusText::State& state) const;

    // The screen's title for a time-domain processing: "示波特性", "波形相加", "波形相减 KA1-CH2",
    // "波形相乘".
    static const char* ScreenTitle(int timeOp);

private:
    void updateContext();
    void applyCurveVisibility();

    CSbqView& m_view;
    CPlotAnalysisSink m_sink;
    CAnalysisSelection m_selection;
    CAnalyzer m_analyzer;
    CChannelFilters m_filters;
};

} // namespace scope
