/*
 * Joins the analysis pane's choices to the analyzer and the analysis plot. CAnalysisSelection
 * turns each choice into a PlotSetup that selectAnalysis applies to the plot, while CAnalyzer
 * draws through m_sink, a CPlotAnalysisSink on the same plot. Live blocks arrive through
 * analyseBlock, after the view's pipeline; a loaded recording goes through analyseRecording, which
 * runs its spans through the private replay pipeline before the analyzer. Both paths first refresh
 * the analyzer's context from the source format. Changes to filters, time processing or analysis
 * choice end with UpdateStatusBar, so the status line follows them.
 */
#include "instrument/scope/CSbqAnalysis.h"

#include "instrument/scope/CSbqView.h"
#include "plot/CPfxPlot.h"
#include "plot/CPlot.h"

#include <algorithm>

namespace scope {

CSbqAnalysis::CSbqAnalysis(CSbqView& view) : m_view(view), m_sink(view.analysisPlot())
{
    // The sink is set in the constructor, so analyzer output reaches the analysis plot from the
    // first block.
    m_analyzer.setSink(&m_sink);
    // The plot starts laid out for the choice the tree starts with (the linear spectrum).
    plot::CPfxPlot* plot = m_view.analysisPlot();
    const auto y = m_selection.yRange();
    plot->SetYRange(y.first, y.second);
    showRightAxis(m_selection.rightAxisShown());
    updateXRange();
}

CAnalysisSelection::PlotContext CSbqAnalysis::plotContext() const
{
    CAnalysisSelection::PlotContext context;
    const SourceFormat format = m_view.analysisFormat();
    context.sampleRate = format.sampleRate;
    context.blockLength = format.blockLength;
    // xRange depends on this flag, which is why a channel being switched on or off calls
    // updateXRange.
    context.anyChannelOn = m_view.analysisHasSignal();
    return context;
}

void CSbqAnalysis::updateXRange()
{
    const auto x = m_selection.xRange(plotContext());
    plot::CPfxPlot* plot = m_view.analysisPlot();
    const plot::PlotXAxis& axis = plot->xAxis();
    // The new range is compared with the one last set, so an unchanged range does not call
    // SetXRange.
    if (axis.setMinimum != x.first || axis.setMaximum != x.second)
        plot->SetXRange(x.first, x.second);
}

void CSbqAnalysis::showRightAxis(bool shown)
{
    plot::CPfxPlot* plot = m_view.analysisPlot();
    plot::PlotAxis& axis = plot->rightAxis();
    // Returns early when the axis is already in the wanted state; otherwise the axis and its
    // arrows toggle together before the relayout.
    if (axis.enabled == shown)
        return;
    axis.enabled = shown;
    axis.arrowsEnabled = shown;
    plot->RecalcLayout();
    plot->update();
}

void CSbqAnalysis::channelSwitchedOn()
{
    updateXRange();
}

const char* CSbqAnalysis::ScreenTitle(int timeOp)
{
    // For example, Sum gives "波形相加"; any op not listed falls back to "示波特性".
    switch (timeOp) {
    case CChannelPipeline::Sum:
        return "波形相加";
    case CChannelPipeline::Difference:
        return "波形相减 KA1-CH2";
    case CChannelPipeline::Product:
        return "波形相乘";
    default:
        return "示波特性";
    }
}

void CSbqAnalysis::setTimeOp(int op)
{
    // A new signal goes through the filters: they start from rest.
    m_filters.resetHistory();
    m_view.SetTimeOp(op);
    m_view.screen()->SetTitle(QString::fromUtf8(ScreenTitle(op)));
    applyCurveVisibility();
    // Switches the view away from the analysis display, the opposite of what selectAnalysis does.
    m_view.setShowAnalysis(false);
    m_view.UpdateStatusBar();
}

void CSbqAnalysis::selectAnalysis(CAnalysisSelection::Item item, bool checked)
{
    plot::CPfxPlot* plot = m_view.analysisPlot();
    // select returns only what changes: an optional field left empty keeps the plot's current
    // setting.
    const CAnalysisSelection::PlotSetup setup = m_selection.select(item, checked, plotContext());
    if (setup.title)
        plot->SetTitle(QString::fromStdString(*setup.title), false);
    if (setup.leftTitle)
        plot->SetYTitle(QString::fromStdString(*setup.leftTitle), false);
    if (setup.rightTitle)
        plot->SetY2Title(QString::fromStdString(*setup.rightTitle), false);
    if (setup.bottomTitle)
        plot->SetXTitle(QString::fromStdString(*setup.bottomTitle), false);
    if (setup.xRange)
        plot->SetXRange(setup.xRange->first, setup.xRange->second);
    if (setup.yRange)
        plot->SetYRange(setup.yRange->first, setup.yRange->second);
    if (setup.rightTitle) {
        // Phase in thousandths of a radian: ±5 rad in ten divisions of 1 rad.
        plot::PlotAxis& axis = plot->rightAxis();
        axis.minimum = CAnalysisSelection::ranges().phase.first;
        axis.maximum = CAnalysisSelection::ranges().phase.second;
        axis.stepIndex = 9; // 1000 per division
        axis.divisor = 1000;
    }
    // A choice that asks for it clears the peaks the analyzer holds.
    if (setup.resetPeaks)
        m_analyzer.resetPeaks();
    if (setup.clearReadouts) {
        plot->SetInfoTextLeft(QString(), false);
        plot->SetInfoTextRight(QString(), false);
        plot->SetInfoTextCenter(QString(), false);
    }
    showRightAxis(setup.rightAxisShown);
    applyCurveVisibility();
    // The left axis goes back to plain fixed-point labels on every choice, whatever an earlier
    // analysis set.
    plot->leftAxis().numberFormat = 'f';
    plot->leftAxis().labelWidth = 0;
    plot->leftAxis().labelPrecision = 0;
    // A single relayout and repaint follows all the changes above.
    plot->RecalcLayout();
    plot->update();
    m_view.setShowAnalysis(true);
    m_view.UpdateStatusBar();
}

void CSbqAnalysis::applyCurveVisibility()
{
    plot::CPfxPlot* plot = m_view.analysisPlot();
    // Visibility depends on both the analysis choice and the time processing, so setTimeOp calls
    // this too.
    const int timeOp = m_view.pipeline().timeOp();
    for (const std::string& curve : CAnalysisSelection::allCurves())
        plot->ShowSeries(QString::fromStdString(curve), m_selection.curveVisible(curve, timeOp));
}

void CSbqAnalysis::setWindowType(int type)
{
    m_selection.setWindowType(type);
    // The view's recording is analysed again, so the new window shows at once.
    m_view.analyseRecording();
}

void CSbqAnalysis::setChannelFilter(int channel, const dsp::CBasicFilter& filter)
{
    m_filters.setFilter(channel, filter);
    m_view.UpdateStatusBar();
}

void CSbqAnalysis::switchChannelFilterOff(int channel)
{
    m_filters.switchOff(channel);
    m_view.UpdateStatusBar();
}

int CSbqAnalysis::sampleRate() const
{
    return m_view.sampleRate();
}

void CSbqAnalysis::captureRestarted()
{
    m_filters.resetHistory();
}

void CSbqAnalysis::channelSwitchedOff(Channel c)
{
    // The channel's readouts are cleared first, and the range then follows the new channel state.
    m_analyzer.clearChannel(c);
    updateXRange();
}

void CSbqAnalysis::updateContext(const SourceFormat& format, const ValueScale& scale)
{
    CAnalyzer::Context context;
    context.sampleRate = format.sampleRate;
    context.fftSize = format.fftSize;
    context.fftOrder = format.fftOrder;
    context.correlationStep = format.correlationStep;
    context.scale = scale;
    const CAnalyzer::Context& old = m_analyzer.context();
    // setContext runs only when the rate, FFT size or correlation step differs; fftOrder and scale
    // alone never trigger it, and scale is set per channel through setScale.
    if (old.sampleRate != context.sampleRate || old.fftSize != context.fftSize ||
        old.correlationStep != context.correlationStep)
        m_analyzer.setContext(context);
}

void CSbqAnalysis::analyseBlock(int channel, const int32_t* samples, int count, const ValueScale& scale)
{
    updateContext(m_view.currentSource().format(), scale);
    // Each channel at its own scale (its calibration).
    m_analyzer.setScale(Channel(channel), scale);
    m_analyzer.processBlock(m_selection, m_view.pipeline(), Channel(channel), samples, count);
}

void CSbqAnalysis::analyseRecording(const SourceFormat& format, const int32_t* ka1, const int32_t* ch2,
                                    int count)
{
    // A span needs KA1's samples; ch2 may be null.
    if (!ka1 || count <= 0)
        return;
    updateContext(format, format.scale);
    m_analyzer.setScale(CChannelPipeline::Left, format.scale);
    m_analyzer.setScale(CChannelPipeline::Right, format.scale);
    // The correlations are drawn over the lags of a whole block: a shorter span is padded with
    // zeros, which add no products, so its lags read true and the lags beyond it read 0.
    const bool correlation = (m_selection.analysisClass() == CAnalysisSelection::Auto &&
                              m_selection.autoKind() == CAnalysisSelection::Correlation) ||
                             (m_selection.analysisClass() == CAnalysisSelection::Cross &&
                              m_selection.crossKind() == CAnalysisSelection::Correlation);
    // For example, 300 samples with a block length of 1024 give n = 1024 for a correlation and n =
    // 300 otherwise.
    const int n = correlation ? std::max(count, format.blockLength) : count;
    const int32_t* spans[2] = {ka1, ch2};
    m_replay.setTimeOp(m_view.pipeline().timeOp());
    m_replay.setScale(format.scale);
    for (int c = 0; c < 2; ++c) {
        const Channel channel = Channel(c);
        if (!spans[c]) {
            m_replay.switchOff(channel);
            continue;
        }
        // A channel is switched on again only when it is off or its display length differs from n.
        if (!m_replay.isOn(channel) || int(m_replay.display(channel).size()) != n)
            m_replay.switchOn(channel, n);
        // assign zero-fills n values, and the span is then copied over the first count of them;
        // the rest stays as zero padding.
        m_replayBlock[c].assign(size_t(n), 0);
        std::copy(spans[c], spans[c] + count, m_replayBlock[c].begin());
    }
    // KA1 first, then CH2, as a source delivers them: the combination and the cross analyses are
    // taken at CH2's block.
    for (int c = 0; c < 2; ++c) {
        if (!spans[c])
            continue;
        m_replay.processBlock(Channel(c), m_replayBlock[c].data(), n, false, false);
        m_analyzer.processBlock(m_selection, m_replay, Channel(c), m_replayBlock[c].data(), n);
    }
}

void CSbqAnalysis::fillStatus(CStatusText::State& state) const
{
    state.analysis = m_selection.statusSelection();
    state.leftFilterOn = m_filters.isOn(0);
    state.rightFilterOn = m_filters.isOn(1);
    // The rate reads 0 for a channel whose filter is off; filter() is read only while the filter
    // is on.
    state.leftFilterRate = m_filters.isOn(0) ? m_filters.filter(0)->GetSampleRate() : 0;
    state.rightFilterRate = m_filters.isOn(1) ? m_filters.filter(1)->GetSampleRate() : 0;
}

} // namespace scope
