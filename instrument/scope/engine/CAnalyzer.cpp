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
    m_leftSpectrumValid = false;
}

void CAnalyzer::resetPeaks()
{
    for (ChannelResult& r : m_results)
        r.peakValue = 0;
}

void CAnalyzer::clearChannel(Channel c)
{
    m_results[c] = {};
    if (c == CChannelPipeline::Left) {
        m_leftSpectrumValid = false;
        m_leftBlock.clear();
        m_combinedFrequency.reset();
    }
    m_phaseDifference.reset();
}

std::string CAnalyzer::FrequencyText(const std::string& channel, double hz)
{
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%s: 频率 %.0f Hz", channel.c_str(), hz);
    return buffer;
}

std::string CAnalyzer::CombinedFrequencyText(int timeOp, int hz)
{
    const char* name = timeOp == 1 ? "KA1+CH2" : timeOp == 2 ? "KA1-CH2" : "KA1*CH2";
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%s: 频率 %d Hz", name, hz);
    return buffer;
}

std::string CAnalyzer::PhaseText(double radians)
{
    const double pi = 4.0 * std::atan(1.0);
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "CH2-KA1相位差 %0.2f rad / %0.0f 度", radians, radians * 180.0 / pi);
    return buffer;
}

int CAnalyzer::PeakBin(const int32_t* a, int first, int last)
{
    int peak = first;
    for (int k = first; k < last; ++k)
        if (a[k] >= a[peak])
            peak = k;
    return peak;
}

int CAnalyzer::SyncIndex(const int32_t* x, int n)
{
    for (int i = 0; i < n - 1; ++i)
        if (std::abs(int64_t(x[i])) < 500 && x[i + 1] >= 0)
            return i;
    return std::max(n - 1, 0);
}

double CAnalyzer::FoldAngle(double radians)
{
    const double pi = 4.0 * std::atan(1.0);
    double d = std::atan2(std::sin(radians), std::cos(radians));
    if (d <= -pi)
        d += 2.0 * pi;
    return d;
}

CAnalyzer::Curve& CAnalyzer::plot(const std::string& name, int divisor)
{
    Curve& curve = m_curves[name];
    curve.divisor = divisor;
    return curve;
}

void CAnalyzer::scaled(const int32_t* x, int n, std::vector<double>& out) const
{
    const double s = m_context.scale.factor();
    out.resize(size_t(n));
    for (int i = 0; i < n; ++i)
        out[size_t(i)] = x[i] * s;
}

void CAnalyzer::centreText(const std::string& text)
{
    if (m_sink)
        m_sink->setInfoTextCenter(text);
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
    if (timeOp != CChannelPipeline::NoOp && selection.analysisClass() != CAnalysisSelection::Cross) {
        if (selection.analysisClass() == CAnalysisSelection::Spectra)
            centreText(std::string());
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
            spectra(CChannelPipeline::Left, signal, count, selection, true);
            const ChannelResult& r = m_results[CChannelPipeline::Left];
            if (selection.linear() || selection.db()) {
                m_combinedFrequency = int(int64_t(r.peakBin) * m_context.sampleRate / m_context.fftSize);
                if (m_sink) {
                    m_sink->setInfoTextLeft(CombinedFrequencyText(timeOp, *m_combinedFrequency));
                    m_sink->setInfoTextRight(std::string());
                }
            }
            m_leftSpectrumValid = false;
            return;
        }
        spectra(c, x, n, selection, false);
        if (left) {
            m_syncIndex = SyncIndex(x, n);
            m_leftSpectrumValid = true;
            if (!pipeline.isOn(CChannelPipeline::Right))
                centreText(std::string());
            return;
        }
        if (m_leftSpectrumValid && pipeline.isOn(CChannelPipeline::Left)) {
            // The same instants, the same window: the difference of the two angles at CH2's peak.
            const int k = m_results[CChannelPipeline::Right].peakBin;
            const auto& r1 = m_re[CChannelPipeline::Left];
            const auto& i1 = m_im[CChannelPipeline::Left];
            const auto& r2 = m_re[CChannelPipeline::Right];
            const auto& i2 = m_im[CChannelPipeline::Right];
            m_phaseDifference = FoldAngle(std::atan2(i2[size_t(k)], r2[size_t(k)]) -
                                          std::atan2(i1[size_t(k)], r1[size_t(k)]));
            centreText(PhaseText(*m_phaseDifference));
        } else {
            centreText(std::string());
        }
        m_syncIndex = 0;
        return;
    case CAnalysisSelection::Auto:
        autoAnalysis(timeOp != CChannelPipeline::NoOp ? CChannelPipeline::Left : c, signal, count, selection);
        return;
    case CAnalysisSelection::Cross:
        if (timeOp != CChannelPipeline::NoOp || !both)
            return;
        if (left) {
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
    const double s = m_context.scale.factor();
    const int window = selection.windowType();
    std::vector<double>& re = m_re[c];
    std::vector<double>& im = m_im[c];
    re.assign(size_t(N), 0.0);
    im.assign(size_t(N), 0.0);
    const int filled = std::min(n, N);
    for (int i = 0; i < filled; ++i)
        re[size_t(i)] = dsp::WindowValue(i, window, N) * x[i] * s;
    dsp::RealFft(re.data(), im.data(), N, m_context.fftOrder, dsp::FftVariant::Scaled);

    ChannelResult& result = m_results[c];
    const std::string& name = channelName(c);
    // The spectrum of real samples mirrors about R ÷ 2: the curves hold the bins below it.
    const int shown = std::max(N / 2, 1);
    if (selection.linear() || selection.db()) {
        const bool db = !selection.linear();
        m_work.resize(size_t(N));
        dsp::SpectrumMagnitudeHalf(N, re.data(), im.data(), m_work.data(), db);
        Curve& curve = plot(CAnalysisSelection::curveName("幅频", name), db ? 1000 : 1);
        curve.values.resize(size_t(shown));
        for (int k = 0; k < shown; ++k)
            curve.values[size_t(k)] = truncated(db ? 1000.0 * m_work[size_t(k)] : m_work[size_t(k)]);
        result.peakBin = PeakBin(curve.values.data(), db ? std::min(3, N / 2) : 0, N / 2);
        result.peakValue = curve.values[size_t(result.peakBin)];
        result.frequencyHz = double(m_context.sampleRate) * result.peakBin / N;
        if (m_sink) {
            m_sink->setLeftDivisor(curve.divisor);
            m_sink->setSeriesData(CAnalysisSelection::curveName("幅频", name), curve.values.data(), shown);
            if (!combined) {
                const std::string text = FrequencyText(name, *result.frequencyHz);
                if (c == CChannelPipeline::Left)
                    m_sink->setInfoTextLeft(text);
                else
                    m_sink->setInfoTextRight(text);
            }
        }
    }
    if (selection.phase()) {
        m_work.resize(size_t(N));
        dsp::SpectrumPhase(re.data(), im.data(), m_work.data(), N, result.peakBin);
        Curve& curve = plot(CAnalysisSelection::curveName("相频", name), 1000);
        curve.values.resize(size_t(shown));
        int32_t extreme = 0;
        for (int k = 0; k < shown; ++k) {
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
    const std::string& name = channelName(curveOf);
    switch (selection.autoKind()) {
    case CAnalysisSelection::LinearPower:
    case CAnalysisSelection::DbPower:
        powerSpectrum(x, nullptr, n, selection.windowType(),
                      selection.autoKind() == CAnalysisSelection::DbPower,
                      CAnalysisSelection::curveName("功率谱", name), m_results[curveOf]);
        return;
    case CAnalysisSelection::Correlation:
        m_results[curveOf].peakValue = correlation(x, x, n, CAnalysisSelection::curveName("相关", name));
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
        powerSpectrum(m_leftBlock.data(), ch2, n, selection.windowType(),
                      selection.crossKind() == CAnalysisSelection::DbPower, "功率谱(KA1)",
                      m_results[CChannelPipeline::Left]);
        return;
    case CAnalysisSelection::Correlation:
        m_results[CChannelPipeline::Left].peakValue = correlation(m_leftBlock.data(), ch2, n, "相关(KA1)");
        return;
    default:
        return;
    }
}

void CAnalyzer::powerSpectrum(const int32_t* x, const int32_t* y, int n, int window, bool db,
                              const std::string& name, ChannelResult& result)
{
    scaled(x, n, m_work);
    m_power.resize(dsp::kPowerSpectrumBins);
    if (y) {
        scaled(y, n, m_work2);
        dsp::CrossPowerSpectrum(m_work.data(), m_work2.data(), n, window, m_power.data(), db);
    } else {
        dsp::AutoPowerSpectrum(m_work.data(), n, window, m_power.data(), db);
    }
    Curve& curve = plot(name, db ? 1 : -1000);
    curve.values.resize(kPlottedPowerBins);
    for (int k = 0; k < kPlottedPowerBins; ++k)
        curve.values[size_t(k)] = truncated(db ? m_power[size_t(k)] : m_power[size_t(k)] / 1000.0);
    result.peakValue = *std::max_element(curve.values.begin(), curve.values.end());
    if (m_sink) {
        m_sink->setLeftDivisor(curve.divisor);
        m_sink->setSeriesData(name, curve.values.data(), kPlottedPowerBins);
    }
}

int32_t CAnalyzer::correlation(const int32_t* x, const int32_t* y, int n, const std::string& name)
{
    int size = 0;
    const int order = correlationOrder(n, size);
    scaled(x, n, m_work);
    scaled(y, n, m_work2);
    dsp::FftCorrelation(m_work.data(), m_work2.data(), n, n, size, order);
    const int step = std::max(m_context.correlationStep, 1);
    Curve& curve = plot(name, -1000);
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
    return count > 0 ? *std::max_element(curve.values.begin(), curve.values.end()) : 0;
}

} // namespace scope
