/*
 * Turns each filtered block of samples into the analysis plot's curves and info texts for the
 * current CAnalysisSelection. processBlock() routes a block to the spectra, auto or cross path.
 * For the per-channel spectra, a KA1 block is kept until the CH2 block of the same instants
 * arrives, so that the phase difference can be computed, and the cross analyses pair the blocks
 * the same way. Every path scales the samples to mV with the channel's ValueScale, turns the
 * results into saturated integers with an axis divisor, stores them as named curves and pushes
 * them to the optional sink. Per-channel results (tone, peak, phase extreme) are kept for readouts
 * and cleared by clearChannel().
 */
#include "instrument/scope/engine/CAnalyzer.h"

#include "dsp/kernels/Fft.h"
#include "dsp/kernels/PowerSpectrum.h"
#include "dsp/kernels/Spectrum.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace scope {

namespace {

constexpr int kPlottedPowerBins = 1024;

const std::string& channelName(CChannelPipeline::Channel c)
{
    static const std::string names[] = {"KA1", "CH2"};
    return names[c];
}

// NaN is the only value that compares unequal to itself, so it plots as 0; anything beyond the
// int32 range clamps to the nearest end.
int32_t truncated(double v)
{
    // Truncation toward zero, saturated: a huge or undefined value must not wrap the plot.
    if (!(v == v))
        return 0;
    if (v >= 2147483647.0)
        return INT32_MAX;
    if (v <= -2147483648.0)
        return INT32_MIN;
    return int32_t(v);
}

// Finds the smallest power of two, at least 4, that holds 2n − 1 lags, returning its exponent and
// setting size. For n = 8192, 16383 is needed, giving size 16384 and order 14; for n = 1, the
// result is size 4 and order 2.
int correlationOrder(int n, int& size)
{
    size = 4;
    int order = 2;
    while (size < 2 * n - 1) {
        size *= 2;
        ++order;
    }
    return order;
}

} // namespace

CAnalyzer::CAnalyzer(CAnalysisPlotSink* sink) : m_sink(sink) {}

void CAnalyzer::setContext(const Context& context)
{
    m_context = context;
    // A new context replaces any scale a channel had, and drops the kept KA1 spectrum so that it
    // is not paired with a CH2 block taken under the old settings.
    m_scales[0] = m_scales[1] = context.scale;
    m_leftSpectrumValid = false;
}

void CAnalyzer::resetPeaks()
{
    for (ChannelResult& r : m_results)
        r.peakValue = 0;
}

void CAnalyzer::clearChannel(Channel c)
{
    // Results of the other channel are kept. The phase difference always needs both channels, so
    // it is dropped whichever channel stops.
    m_results[c] = {};
    if (c == CChannelPipeline::Left) {
        m_leftSpectrumValid = false;
        m_leftTone.reset();
        m_leftBlock.clear();
        m_combinedFrequency.reset();
    }
    m_phaseDifference.reset();
    // The texts of a channel that stopped must not stay behind.
    if (m_sink && m_frequencyShown[c]) {
        const std::string text = FrequencyText(channelName(c), std::nullopt);
        if (c == CChannelPipeline::Left)
            m_sink->setInfoTextLeft(text);
        else
            m_sink->setInfoTextRight(text);
    }
    if (m_phaseShown)
        centreText(std::string());
}

std::string CAnalyzer::FrequencyText(const std::string& channel, std::optional<double> hz)
{
    if (!hz)
        return channel + ": 频率 " + kNoValue;
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%s: 频率 %.0f Hz", channel.c_str(), *hz);
    return buffer;
}

std::string CAnalyzer::CombinedFrequencyText(int timeOp, std::optional<double> hz)
{
    const char* name = timeOp == 1 ? "KA1+CH2" : timeOp == 2 ? "KA1-CH2" : "KA1*CH2";
    return FrequencyText(name, hz);
}

std::string CAnalyzer::PhaseText(std::optional<double> radians)
{
    if (!radians)
        return std::string("CH2-KA1相位差 ") + kNoValue;
    const double pi = 4.0 * std::atan(1.0);
    char buffer[96];
    // Example: 1.5708 rad prints as "1.57 rad / 90 度".
    std::snprintf(buffer, sizeof buffer, "CH2-KA1相位差 %0.2f rad / %0.0f 度", *radians,
                  *radians * 180.0 / pi);
    return buffer;
}

int CAnalyzer::PeakBin(const double* a, int first, int last)
{
    int peak = first;
    // Searches the range [first, last). Because of the >=, a tie goes to the later bin; an empty
    // range returns first.
    for (int k = first; k < last; ++k)
        if (a[k] >= a[peak])
            peak = k;
    return peak;
}

int CAnalyzer::SyncIndex(const int32_t* x, int n)
{
    // Returns the first sample near zero (|x| < 500) that is followed by a non-negative one. If
    // there is none, it returns the last index, or 0 for an empty block.
    for (int i = 0; i < n - 1; ++i)
        if (std::abs(int64_t(x[i])) < 500 && x[i + 1] >= 0)
            return i;
    return std::max(n - 1, 0);
}

double CAnalyzer::FoldAngle(double radians)
{
    const double pi = 4.0 * std::atan(1.0);
    // atan2 folds the angle into [−π, π]; the step below moves −π to π, so the result lies in (−π,
    // π]. For example, 3π/2 becomes −π/2.
    double d = std::atan2(std::sin(radians), std::cos(radians));
    if (d <= -pi)
        d += 2.0 * pi;
    return d;
}

CAnalyzer::Curve& CAnalyzer::plot(const std::string& name, int divisor)
{
    // Looks up the curve, or creates it through operator[], and sets the divisor the curve was
    // plotted with.
    Curve& curve = m_curves[name];
    curve.divisor = divisor;
    return curve;
}

void CAnalyzer::scaled(const int32_t* x, Channel of, int n, std::vector<double>& out) const
{
    const double s = m_scales[of].factor();
    out.resize(size_t(n));
    for (int i = 0; i < n; ++i)
        out[size_t(i)] = x[i] * s;
}

void CAnalyzer::centreText(const std::string& text)
{
    // Records whether a phase text is up, so that clearChannel() only blanks the centre when there
    // is something to blank.
    m_phaseShown = !text.empty();
    if (m_sink)
        m_sink->setInfoTextCenter(text);
}

void CAnalyzer::frequencyText(Channel c, const std::string& text)
{
    m_frequencyShown[c] = true;
    if (!m_sink)
        return;
    if (c == CChannelPipeline::Left)
        m_sink->setInfoTextLeft(text);
    else
        m_sink->setInfoTextRight(text);
}

void CAnalyzer::phaseDifference(const int32_t* ch2, int n)
{
    // Both tones must be there and the same (within a bin of the spectrum); both sines are then
    // fitted at KA1's frequency over the instants both blocks share.
    m_phaseDifference.reset();
    const ChannelResult& right = m_results[CChannelPipeline::Right];
    const int count = std::min<int>(n, int(m_leftBlock.size()));
    if (!m_leftTone || !right.frequencyHz || count <= 0)
        return;
    const double f = m_leftTone->cyclesPerSample;
    const double f2 = *right.frequencyHz / m_context.sampleRate;
    // The tolerance is one FFT bin in cycles per sample: with fftSize 8192 at 48000 Hz, that is
    // about 5.9 Hz. A non-positive fftSize is treated as 1 so that the division is defined.
    if (std::abs(f - f2) > 1.0 / std::max(m_context.fftSize, 1))
        return;
    // Both fits use KA1's frequency over the shared count samples, so the two phases refer to the
    // same instants.
    const auto ka1 = dsp::ToneFit::fitAt(m_leftBlock.data(), count, f);
    const auto other = dsp::ToneFit::fitAt(ch2, count, f);
    if (ka1 && other && ka1->amplitude > 0.0 && other->amplitude > 0.0)
        m_phaseDifference = FoldAngle(other->phase - ka1->phase);
}

void CAnalyzer::processBlock(const CAnalysisSelection& selection, const CChannelPipeline& pipeline, Channel c,
                             const int32_t* x, int n)
{
    if (x == nullptr || n <= 0)
        return;
    const int timeOp = pipeline.timeOp();
    const bool both = pipeline.bothOn();
    const bool left = c == CChannelPipeline::Left;

    // With a time-domain combination only the CH2 block, with both channels on, carries the
    // combined signal (in KA1's display); its curves are KA1's.
    const int32_t* signal = x;
    int count = n;
    // The cross analyses do their own pairing, so they skip this redirection.
    if (timeOp != CChannelPipeline::NoOp && selection.analysisClass() != CAnalysisSelection::Cross) {
        if (selection.analysisClass() == CAnalysisSelection::Spectra)
            centreText(std::string());
        // The KA1 block and a lone channel produce nothing here. Only the CH2 block with both
        // channels on takes KA1's display buffer, which holds the combined signal.
        if (left || !both)
            return;
        const std::vector<int32_t>& combined = pipeline.display(CChannelPipeline::Left);
        signal = combined.data();
        count = std::min<int>(n, int(combined.size()));
        if (count <= 0)
            return;
    }

    switch (selection.analysisClass()) {
    case CAnalysisSelection::Spectra:
        if (timeOp != CChannelPipeline::NoOp) {
            // Passing combined = true keeps the tone out of m_leftTone and suppresses the
            // per-channel text, because the readout is the combined one written below.
            spectra(CChannelPipeline::Left, signal, count, selection, true);
            const ChannelResult& r = m_results[CChannelPipeline::Left];
            m_combinedFrequency = r.frequencyHz;
            if (selection.linear() || selection.db()) {
                frequencyText(CChannelPipeline::Left, CombinedFrequencyText(timeOp, m_combinedFrequency));
                if (m_sink)
                    m_sink->setInfoTextRight(std::string());
            }
            // A combined spectrum cannot serve as KA1's reference for the phase difference.
            m_leftSpectrumValid = false;
            m_leftTone.reset();
            return;
        }
        spectra(c, x, n, selection, false);
        if (left) {
            m_syncIndex = SyncIndex(x, n);
            m_leftSpectrumValid = true;
            // KA1's raw samples are kept until CH2's block of the same instants arrives.
            m_leftBlock.assign(x, x + n);
            if (!pipeline.isOn(CChannelPipeline::Right))
                centreText(std::string());
            return;
        }
        // The phase difference is computed only when a KA1 spectrum has come since the last
        // context change and KA1 is still on; otherwise a stale reference would be used.
        if (m_leftSpectrumValid && pipeline.isOn(CChannelPipeline::Left)) {
            // The same instants: the phases of both channels' sines at KA1's frequency.
            phaseDifference(x, n);
            centreText(PhaseText(m_phaseDifference));
        } else {
            m_phaseDifference.reset();
            centreText(std::string());
        }
        m_syncIndex = 0;
        return;
    case CAnalysisSelection::Auto:
        // With a combination active, the combined signal is drawn under KA1's curve name.
        autoAnalysis(timeOp != CChannelPipeline::NoOp ? CChannelPipeline::Left : c, signal, count, selection);
        return;
    case CAnalysisSelection::Cross:
        if (timeOp != CChannelPipeline::NoOp || !both)
            return;
        if (left) {
            // The CH2 block that follows pairs with this stored copy, and its length is capped by
            // the copy's size.
            m_leftBlock.assign(x, x + n);
            return;
        }
        crossAnalysis(x, std::min<int>(n, int(m_leftBlock.size())), selection);
        return;
    default:
        return;
    }
}

void CAnalyzer::spectra(Channel c, const int32_t* x, int n, const CAnalysisSelection& selection,
                        bool combined)
{
    const int N = m_context.fftSize;
    const double s = m_scales[c].factor();
    const int window = selection.windowType();
    std::vector<double>& re = m_re[c];
    std::vector<double>& im = m_im[c];
    re.assign(size_t(N), 0.0);
    im.assign(size_t(N), 0.0);
    // Longer blocks are cut to N samples; shorter ones are zero-padded up to N.
    const int filled = std::min(n, N);
    for (int i = 0; i < filled; ++i)
        re[size_t(i)] = dsp::WindowValue(i, window, N) * x[i] * s;
    dsp::RealFft(re.data(), im.data(), N, m_context.fftOrder, dsp::FftVariant::Scaled);

    ChannelResult& result = m_results[c];
    const std::string& name = channelName(c);
    // The readouts: the block's tone, from the samples themselves.
    const std::optional<dsp::ToneFit::Tone> tone = m_toneFit.measure(x, n);
    result.frequencyHz.reset();
    result.amplitude.reset();
    if (tone) {
        result.frequencyHz = tone->cyclesPerSample * m_context.sampleRate;
        result.amplitude = tone->amplitude * s;
    }
    if (c == CChannelPipeline::Left && !combined)
        m_leftTone = tone;

    // The spectrum of real samples mirrors about R ÷ 2: the curves hold the bins below it. The
    // phase spectrum's reference is the strongest bin above DC of the unrounded magnitudes.
    const int shown = std::max(N / 2, 1);
    // Linear takes precedence: dB values are used only when linear is off and dB is on.
    const bool db = !selection.linear() && selection.db();
    m_work.resize(size_t(N));
    dsp::SpectrumMagnitudeHalf(N, re.data(), im.data(), m_work.data(), db);
    // The search skips bin 0 (DC) unless only one bin exists. With shown = 1, first is 0 and the
    // search covers bin 0 alone.
    result.peakBin = PeakBin(m_work.data(), std::min(1, shown - 1), shown);
    if (selection.linear() || selection.db()) {
        // dB values are plotted ×1000 with divisor 1000, so −80.5 dB is stored as −80500 and
        // labelled −80.5.
        Curve& curve = plot(CAnalysisSelection::curveName("幅频", name), db ? 1000 : 1);
        curve.values.resize(size_t(shown));
        for (int k = 0; k < shown; ++k)
            curve.values[size_t(k)] = truncated(db ? 1000.0 * m_work[size_t(k)] : m_work[size_t(k)]);
        result.peakValue = curve.values[size_t(result.peakBin)];
        if (m_sink) {
            m_sink->setLeftDivisor(curve.divisor);
            m_sink->setSeriesData(CAnalysisSelection::curveName("幅频", name), curve.values.data(), shown);
        }
        if (!combined)
            frequencyText(c, FrequencyText(name, result.frequencyHz));
    }
    if (selection.phase()) {
        m_work.resize(size_t(N));
        dsp::SpectrumPhase(re.data(), im.data(), m_work.data(), N, result.peakBin);
        Curve& curve = plot(CAnalysisSelection::curveName("相频", name), 1000);
        curve.values.resize(size_t(shown));
        int32_t extreme = 0;
        for (int k = 0; k < shown; ++k) {
            // Phase is stored in thousandths of a radian (divisor 1000), for example π as 3141.
            // The largest magnitude is kept as the result's phaseExtreme.
            const int32_t v = truncated(1000.0 * m_work[size_t(k)]);
            curve.values[size_t(k)] = v;
            extreme = std::max(extreme, v < 0 ? -v : v);
        }
        result.phaseExtreme = extreme;
        if (m_sink) {
            m_sink->setRightDivisor(1000);
            m_sink->setSeriesData(CAnalysisSelection::curveName("相频", name), curve.values.data(), shown);
        }
    }
}

void CAnalyzer::autoAnalysis(Channel curveOf, const int32_t* x, int n, const CAnalysisSelection& selection)
{
    // curveOf names the curve and picks the scale; with a combination it is KA1 even for CH2's
    // block.
    const std::string& name = channelName(curveOf);
    switch (selection.autoKind()) {
    case CAnalysisSelection::LinearPower:
    case CAnalysisSelection::DbPower:
        powerSpectrum(x, curveOf, nullptr, n, selection.windowType(),
                      selection.autoKind() == CAnalysisSelection::DbPower,
                      CAnalysisSelection::curveName("功率谱", name), m_results[curveOf]);
        return;
    case CAnalysisSelection::Correlation:
        m_results[curveOf].peakValue =
            correlation(x, curveOf, x, curveOf, n, CAnalysisSelection::curveName("相关", name));
        return;
    default:
        return;
    }
}

void CAnalyzer::crossAnalysis(const int32_t* ch2, int n, const CAnalysisSelection& selection)
{
    if (n <= 0)
        return;
    switch (selection.crossKind()) {
    case CAnalysisSelection::LinearPower:
    case CAnalysisSelection::DbPower:
        powerSpectrum(m_leftBlock.data(), CChannelPipeline::Left, ch2, n, selection.windowType(),
                      selection.crossKind() == CAnalysisSelection::DbPower, "功率谱(KA1)",
                      m_results[CChannelPipeline::Left]);
        return;
    case CAnalysisSelection::Correlation:
        m_results[CChannelPipeline::Left].peakValue = correlation(
            m_leftBlock.data(), CChannelPipeline::Left, ch2, CChannelPipeline::Right, n, "相关(KA1)");
        return;
    default:
        return;
    }
}

void CAnalyzer::powerSpectrum(const int32_t* x, Channel xOf, const int32_t* y, int n, int window, bool db,
                              const std::string& name, ChannelResult& result)
{
    scaled(x, xOf, n, m_work);
    m_power.resize(dsp::kPowerSpectrumBins);
    if (y) {
        scaled(y, CChannelPipeline::Right, n, m_work2);
        // The CH2 samples always use the Right channel's scale, and x uses xOf's scale.
        dsp::CrossPowerSpectrum(m_work.data(), m_work2.data(), n, window, m_power.data(), db);
    } else {
        dsp::AutoPowerSpectrum(m_work.data(), n, window, m_power.data(), db);
    }
    // A negative divisor means the axis multiplies: linear power is stored ÷1000 and labelled
    // ×1000, while dB power is plotted as it comes.
    Curve& curve = plot(name, db ? 1 : -1000);
    curve.values.resize(kPlottedPowerBins);
    // Only the first kPlottedPowerBins values of the power buffer are drawn.
    for (int k = 0; k < kPlottedPowerBins; ++k)
        curve.values[size_t(k)] = truncated(db ? m_power[size_t(k)] : m_power[size_t(k)] / 1000.0);
    result.peakValue = *std::max_element(curve.values.begin(), curve.values.end());
    if (m_sink) {
        m_sink->setLeftDivisor(curve.divisor);
        m_sink->setSeriesData(name, curve.values.data(), kPlottedPowerBins);
    }
}

int32_t CAnalyzer::correlation(const int32_t* x, Channel xOf, const int32_t* y, Channel yOf, int n,
                               const std::string& name)
{
    int size = 0;
    const int order = correlationOrder(n, size);
    scaled(x, xOf, n, m_work);
    scaled(y, yOf, n, m_work2);
    dsp::FftCorrelation(m_work.data(), m_work2.data(), n, n, size, order);
    const int step = std::max(m_context.correlationStep, 1);
    Curve& curve = plot(name, -1000);
    // With n = 4 and step 1, there are 8 values: k = 0 is lag −4 (set to 0), k = 1…4 read
    // m_work[0…3], and k = 5…7 read m_work2[0…2]. A step of 2 gives 4 values at lags −4, −2, 0 and
    // 2.
    const int count = 2 * n / step;
    curve.values.resize(size_t(count));
    // The sequence holds lags −(n − 1) … n − 1 (x's entries, then y's). Value k is the lag
    // k·D − n, the lag the horizontal axis (−n … n over 2n ÷ D values) shows at its place, so that
    // lag 0, the peak of every autocorrelation, is among the values drawn; lag −n has no products.
    for (int k = 0; k < count; ++k) {
        const int j = k * step - 1; // index into x's lags followed by y's
        const double v = j < 0 ? 0.0 : j < n ? m_work[size_t(j)] : m_work2[size_t(j - n)];
        curve.values[size_t(k)] = truncated(v / 1000.0);
    }
    if (m_sink) {
        m_sink->setLeftDivisor(-1000);
        m_sink->setSeriesData(name, curve.values.data(), count);
    }
    // The peak is the largest plotted integer, not the largest magnitude; an empty curve gives 0.
    return count > 0 ? *std::max_element(curve.values.begin(), curve.values.end()) : 0;
}

} // namespace scope
