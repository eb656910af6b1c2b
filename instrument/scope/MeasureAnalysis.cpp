/*
 * Runs the measure mode's analysis stage. The static word functions turn --analysis and --window
 * words into selection items and window indices, and loadFilter installs per-channel filter files.
 * Each block then comes in through analyseBlock: it is kept as the channel's last block, measured
 * when the pipeline has no time operation, and passed to the analyzer when an analysis was chosen.
 * setFormat gives the analyzer its context and gives the measurements their rate; before it is
 * called they get rate 0. The readout queries, writeCurves and tracesCsv all read what the last
 * blocks left behind.
 */
#include "instrument/scope/MeasureAnalysis.h"

#include "dsp/filters/CBasicFilter.h"
#include "instrument/scope/engine/CFilterRate.h"
#include "instrument/scope/engine/TraceTable.h"

#include <QSaveFile>

#include <cmath>

namespace scope {

namespace {

using Item = CAnalysisSelection::Item;

struct Word {
    const char* word;
    Item item;
};
// analysisWords must list the same words, because the command line offers that string and looks
// each chosen word up in this table.
const Word kAnalyses[] = {
    {"spectrum", Item::LinearSpectrum},      {"spectrum-db", Item::DbSpectrum},
    {"spectrum-phase", Item::PhaseSpectrum}, {"auto-power", Item::AutoLinearPower},
    {"auto-power-db", Item::AutoDbPower},    {"auto-corr", Item::AutoCorrelation},
    {"cross-power", Item::CrossLinearPower}, {"cross-power-db", Item::CrossDbPower},
    {"cross-corr", Item::CrossCorrelation},
};
// A window's position here is the type windowForWord returns: rectangle 0, triangle 1, hann 2,
// hamming 3, blackman 4.
const char* const kWindows[] = {"rectangle", "triangle", "hann", "hamming", "blackman"};

} // namespace

// Searches the table in order. For an unknown word it sets *ok to false and still returns
// LinearSpectrum, so only ok tells a miss from a real linear spectrum.
CAnalysisSelection::Item MeasureAnalysis::itemForWord(const std::string& word, bool* ok)
{
    for (const Word& w : kAnalyses) {
        if (word == w.word) {
            *ok = true;
            return w.item;
        }
    }
    *ok = false;
    return Item::LinearSpectrum;
}

const char* MeasureAnalysis::analysisWords()
{
    // The adjacent literals join into one '|'-separated string, which the command line splits for
    // the option's choices.
    return "spectrum|spectrum-db|spectrum-phase|auto-power|auto-power-db|auto-corr|cross-power|cross-power-"
           "db|"
           "cross-corr";
}

// *ok starts true and is cleared only when nothing matches. For example, "hann" returns 2 and
// "none" returns kNoWindow.
int MeasureAnalysis::windowForWord(const std::string& word, bool* ok)
{
    *ok = true;
    if (word == "none")
        return CAnalysisSelection::kNoWindow;
    for (int i = 0; i < 5; ++i)
        if (word == kWindows[i])
            return i;
    *ok = false;
    return CAnalysisSelection::kNoWindow;
}

const char* MeasureAnalysis::windowWords()
{
    return "none|rectangle|triangle|hann|hamming|blackman";
}

MeasureAnalysis::MeasureAnalysis(const CChannelPipeline& pipeline,
                                 std::optional<CAnalysisSelection::Item> analysis, int window)
    : m_pipeline(pipeline), m_analysis(analysis)
{
    if (m_analysis) {
        // The phase spectrum is shown beside the linear amplitude spectrum, as in the window.
        m_selection.select(*m_analysis, true, {});
    }
    m_selection.setWindowType(window);
}

bool MeasureAnalysis::loadFilter(int channel, const std::string& path, int rate, std::string& error)
{
    std::unique_ptr<dsp::CBasicFilter> filter = dsp::CBasicFilter::LoadFile(path, error);
    if (!filter) {
        if (error.empty())
            error = dsp::CBasicFilter::kFileFormatError;
        return false;
    }
    // Without anyone to ask, a filter designed for another rate is refused: its band edges would
    // move with the rate.
    if (const auto mismatch = rate > 0 ? CFilterRate::Mismatch(filter.get(), rate) : std::nullopt) {
        error = *mismatch;
        return false;
    }
    m_filters.setFilter(channel, *filter);
    return true;
}

// Copies the format into the analyzer's context, and keeps the rate for the automatic measurements
// made in analyseBlock.
void MeasureAnalysis::setFormat(const SourceFormat& format)
{
    m_sampleRate = format.sampleRate;
    CAnalyzer::Context context;
    context.sampleRate = format.sampleRate;
    context.fftSize = format.fftSize;
    context.fftOrder = format.fftOrder;
    context.correlationStep = format.correlationStep;
    context.scale = format.scale;
    m_analyzer.setContext(context);
}

void MeasureAnalysis::analyseBlock(int channel, const int32_t* samples, int count, const ValueScale& scale)
{
    // Only channels 0 and 1 with a non-empty block are stored, and tracesCsv writes these copies.
    // A null or empty block keeps the previous copy.
    if ((channel == 0 || channel == 1) && samples && count > 0) {
        m_lastBlock[channel].assign(samples, samples + count);
        m_lastScale[channel] = scale;
    }
    // Automatic measurements are made only without a time operation, so with --op the channels'
    // measures keep the values of the last block measured without one.
    if (m_pipeline.timeOp() == CChannelPipeline::NoOp && (channel == 0 || channel == 1))
        m_waves[channel] = m_measurements.measure(samples, count, m_sampleRate, scale.factor());
    if (!m_analysis)
        return;
    // Each channel at its own scale (its calibration).
    m_analyzer.setScale(CChannelPipeline::Channel(channel), scale);
    m_analyzer.processBlock(m_selection, m_pipeline, CChannelPipeline::Channel(channel), samples, count);
}

bool MeasureAnalysis::givesFrequencies(int timeOp) const
{
    // Per-channel frequencies need a spectrum-class analysis and timeOp 0 (no combination). The
    // combined frequency needs only the spectrum class, and phase also needs both channels on.
    return m_analysis && timeOp == 0 && m_selection.analysisClass() == CAnalysisSelection::Spectra;
}

bool MeasureAnalysis::givesCombinedFrequency() const
{
    return m_analysis && m_selection.analysisClass() == CAnalysisSelection::Spectra;
}

bool MeasureAnalysis::givesPhase(const CChannelPipeline& pipeline) const
{
    return givesFrequencies(pipeline.timeOp()) && pipeline.bothOn();
}

std::optional<double> MeasureAnalysis::combinedFrequency() const
{
    return m_analyzer.combinedFrequency();
}

bool MeasureAnalysis::writeCurves(const std::string& path, int timeOp, std::string& error) const
{
    std::vector<std::pair<std::string, const CAnalyzer::Curve*>> columns;
    // Columns follow the order of allCurves. A column is kept only when its curve is visible for
    // this timeOp and the analyzer has already produced it.
    for (const std::string& name : CAnalysisSelection::allCurves()) {
        if (!m_selection.curveVisible(name, timeOp))
            continue;
        const auto it = m_analyzer.curves().find(name);
        if (it != m_analyzer.curves().end())
            columns.emplace_back(name, &it->second);
    }
    // The text is made with std::to_string, never by a stream, whose numbers follow the
    // global C++ locale ("1.234" under a German one).
    std::string text;
    // The table has as many rows as the longest column, and shorter columns leave empty cells. For
    // example, columns of 512 and 256 values give 512 rows, with the second column blank from row
    // 256 on.
    size_t rows = 0;
    for (size_t i = 0; i < columns.size(); ++i) {
        text += (i ? "," : "") + columns[i].first + "/" + std::to_string(columns[i].second->divisor);
        rows = std::max(rows, columns[i].second->values.size());
    }
    text += "\n";
    for (size_t r = 0; r < rows; ++r) {
        for (size_t i = 0; i < columns.size(); ++i) {
            const auto& v = columns[i].second->values;
            if (i)
                text += ',';
            if (r < v.size())
                text += std::to_string(v[r]);
        }
        text += "\n";
    }
    // Written beside the file and renamed over it only when complete: a full disk or any other
    // failure leaves the old file, or none, never a truncated table.
    QSaveFile out(QString::fromStdString(path));
    if (!out.open(QIODevice::WriteOnly) ||
        out.write(text.data(), qint64(text.size())) != qint64(text.size()) || !out.commit()) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

std::string MeasureAnalysis::tracesCsv(int rate) const
{
    TraceTable table(rate);
    for (auto c : {CChannelPipeline::Left, CChannelPipeline::Right}) {
        const std::vector<int32_t>& block = m_lastBlock[c];
        // A channel that is off, or has not yet received a block, gets no column. Left is labelled
        // KA1 and right CH2.
        if (m_pipeline.isOn(c) && !block.empty())
            table.addChannel({c == CChannelPipeline::Left ? "KA1" : "CH2", block.data(), int(block.size()),
                              m_lastScale[c]});
    }
    return table.csv();
}

} // namespace scope
