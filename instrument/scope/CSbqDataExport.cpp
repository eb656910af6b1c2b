/*
 * Turns what the screen or the analysis plot shows into CSV text, then writes it to a chosen file
 * or puts it on the clipboard. table() picks the source by comparing the plot pointer with the
 * view's screen and analysis plot. An empty result means failure, and its reason in why is passed
 * to the message sink by exportTable and copyTable. Traces come from a loaded recording's shown
 * span when there is one, else from the screen's own series values. Analysis curves are turned
 * back from axis integers using each axis' divisor.
 */
#include "instrument/scope/CSbqDataExport.h"

#include "instrument/recording/CSaveDlg.h"
#include "instrument/scope/CSbqRecording.h"
#include "instrument/scope/CSbqView.h"
#include "instrument/scope/CsvFile.h"
#include "instrument/scope/engine/AnalysisTable.h"
#include "instrument/scope/engine/CReadouts.h"
#include "instrument/scope/engine/TraceTable.h"
#include "plot/CPfxPlot.h"
#include "plot/CPlot.h"

#include <QClipboard>
#include <QGuiApplication>

#include <vector>

namespace scope {

namespace {

const QString kNoData = QStringLiteral("没有可以导出的数据：请先打开通道或载入数据！");
const QString kNoPlot = QStringLiteral("没有可以导出的数据：请先选择示波器屏幕或分析图！");

} // namespace

CSbqDataExport::CSbqDataExport(CSbqView& view, MessageSink message)
    : m_view(view), m_message(std::move(message))
{
}

std::string CSbqDataExport::table(const plot::PlotBase* plot, QString& why) const
{
    // A null plot or any other plot gives kNoPlot.
    if (plot && plot == m_view.screen())
        return tracesTable(why);
    if (plot && plot == m_view.analysisPlot())
        return analysisTable(why);
    why = kNoPlot;
    return {};
}

std::string CSbqDataExport::tracesTable(QString& why) const
{
    CSbqRecording* recording = m_view.recording();
    if (recording && recording->isLoaded()) {
        // The samples of the span shown, read from the recording itself (the screen draws a
        // window of points, not every sample).
        const SourceFormat format = m_view.analysisFormat();
        const bool two = recording->loadedChannels() == 2;
        std::vector<int32_t> samples[2];
        // The buffers cap the rows at kMaxRecordingRows; readShownSpan returns how many it filled
        // and the index of the first one.
        samples[0].resize(kMaxRecordingRows);
        if (two)
            samples[1].resize(kMaxRecordingRows);
        int64_t first = 0;
        const int n = recording->readShownSpan(samples[0].data(), two ? samples[1].data() : nullptr,
                                               kMaxRecordingRows, &first);
        if (n <= 0) {
            why = kNoData;
            return {};
        }
        TraceTable table(format.sampleRate, first);
        table.addChannel({"KA1", samples[0].data(), n, format.scale});
        if (two)
            table.addChannel({"CH2", samples[1].data(), n, format.scale});
        return table.csv();
    }
    // With no recording loaded and neither channel on, there is nothing to export.
    if (!m_view.leftOn() && !m_view.rightOn()) {
        why = kNoData;
        return {};
    }
    // The screen's frames of the channels that are on, within the time window it shows.
    const SourceFormat& format = m_view.currentSource().format();
    plot::CPlot* screen = m_view.screen();
    const int timeOp = m_view.pipeline().timeOp();
    // A combination exists only while both channels are on; otherwise the per-channel branch below
    // is used.
    if (timeOp != CChannelPipeline::NoOp && m_view.pipeline().bothOn()) {
        // A combination of the channels is drawn alone, in KA1's trace: its column is named by it.
        const std::vector<int32_t> frame = screen->seriesValues(QStringLiteral("KA1"));
        // shownSpan(false, …) is KA1's window within the frame.
        const CSbqView::Span span = m_view.shownSpan(false, int(frame.size()));
        TraceTable table(format.sampleRate, span.first);
        // In KA1's calibration, as the combination is read on the screen.
        table.addChannel({CReadouts::CombinationName(timeOp), frame.data() + span.first, span.count,
                          m_view.pipeline().scale(CChannelPipeline::Left)});
        return table.csv();
    }
    std::vector<int32_t> frames[2];
    CSbqView::Span spans[2];
    TraceTable::Channel columns[2];
    // -1 marks that no start is set yet; the first channel that is on sets it, so with both on,
    // KA1's start is used.
    int64_t first = -1;
    for (int c = 0; c < 2; ++c) {
        const bool ch2 = c == 1;
        if (!(ch2 ? m_view.rightOn() : m_view.leftOn()))
            continue;
        const char* name = ch2 ? "CH2" : "KA1";
        frames[c] = screen->seriesValues(QString::fromLatin1(name));
        spans[c] = m_view.shownSpan(ch2, int(frames[c].size()));
        // Each channel in its calibration (full scale, probe).
        columns[c] = {name, frames[c].data() + spans[c].first, spans[c].count,
                      m_view.pipeline().scale(CChannelPipeline::Channel(c))};
        if (first < 0)
            first = spans[c].first;
    }
    TraceTable table(format.sampleRate, std::max<int64_t>(first, 0));
    for (const TraceTable::Channel& column : columns)
        if (!column.name.empty())
            table.addChannel(column);
    return table.csv();
}

std::string CSbqDataExport::analysisTable(QString& why) const
{
    const plot::CPfxPlot* plot = m_view.analysisPlot();
    std::vector<const plot::PlotSeries*> shown;
    // Curves are taken only while the analysis has a signal, and only those that are visible and
    // non-empty.
    if (m_view.analysisHasSignal())
        for (const plot::PlotSeries& s : plot->allSeries())
            if (s.visible && !s.values.empty())
                shown.push_back(&s);
    if (shown.empty()) {
        why = QStringLiteral("没有可以导出的分析数据：请先打开通道或载入数据并选择分析！");
        return {};
    }
    // A curve's value k lies at the axis' range start plus k of count equal steps over it.
    const AnalysisTable::Axes axes = AnalysisTable::axesOf(m_view.analyses().selection());
    const plot::PlotXAxis& x = plot->xAxis();
    // The step is the x range over the first shown curve's count: for example, 0–24000 over 1024
    // values gives 23.4375 per value. max(…, 1) keeps a zero count from dividing by zero.
    const int count = std::max(shown.front()->count, 1);
    AnalysisTable table(axes.x, double(x.setMinimum), double(x.setMaximum - x.setMinimum) / count);
    for (const plot::PlotSeries* s : shown) {
        // A positive axis index means the right axis, whose divisor converts that curve's stored
        // integers.
        const bool right = s->axis > 0;
        const int divisor = right ? plot->rightAxis().divisor : plot->leftAxis().divisor;
        AnalysisTable::Curve curve{s->name.toStdString(), right ? axes.right : axes.left, {}};
        curve.values.reserve(s->values.size());
        for (int32_t v : s->values)
            curve.values.push_back(AnalysisTable::axisValue(v, divisor));
        table.addCurve(std::move(curve));
    }
    return table.csv();
}

bool CSbqDataExport::exportTable(const plot::PlotBase* plot)
{
    QString why;
    // The table is taken when the command is chosen: what the user saw, not what came while the
    // dialog was open.
    const std::string text = table(plot, why);
    if (text.empty()) {
        m_message(why);
        return false;
    }
    QString path;
    // A chooser set on this object replaces the save dialog.
    if (m_chooser) {
        path = m_chooser();
    } else {
        recording::CSaveDlg dialog(&m_view, recording::CSaveDlg::Kind::Table);
        path = dialog.chosenPath(QStringLiteral("csv"));
    }
    // An empty path means the choice was cancelled, so no message is shown.
    if (path.isEmpty())
        return false;
    QString error;
    if (!CsvFile::write(path, text, error)) {
        m_message(error);
        return false;
    }
    return true;
}

bool CSbqDataExport::copyTable(const plot::PlotBase* plot)
{
    QString why;
    const std::string text = table(plot, why);
    if (text.empty()) {
        m_message(why);
        return false;
    }
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
    return true;
}

} // namespace scope
