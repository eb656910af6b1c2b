#include "instrument/scope/engine/CWaveMeasurements.h"

#include "dsp/kernels/Fft.h"

#include <algorithm>
#include <cmath>

namespace scope {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// One passage of the signal from one side of a band to the other.
struct Edge {
    bool rising = false;
    double start = 0.0;  // last crossing of the level it leaves (samples)
    double middle = 0.0; // last crossing of the middle level on the way
    double end = 0.0;    // crossing of the level it reaches
};

// Instant (in samples) where the line from sample i − 1 (value a) to sample i (value b) meets level.
double crossingAt(int i, double a, double b, double level)
{
    return (i - 1) + (level - a) / (b - a);
}

// The passages between "below low" and "above high" in order (they alternate); a passage that the
// span cuts off at either end is left out.
std::vector<Edge> findEdges(const int32_t* x, int n, double low, double middle, double high)
{
    std::vector<Edge> edges;
    int side = x[0] < low ? -1 : x[0] > high ? 1 : 0;
    Edge edge;
    for (int i = 1; i < n; ++i) {
        const double a = x[i - 1];
        const double b = x[i];
        if (side == 0) {
            side = b < low ? -1 : b > high ? 1 : 0;
        } else if (side < 0) {
            if (a < low && b >= low)
                edge.start = crossingAt(i, a, b, low);
            if (a < middle && b >= middle)
                edge.middle = crossingAt(i, a, b, middle);
            if (b > high) {
                edge.rising = true;
                edge.end = crossingAt(i, a, b, high);
                edges.push_back(edge);
                side = 1;
            }
        } else {
            if (a > high && b <= high)
                edge.start = crossingAt(i, a, b, high);
            if (a > middle && b <= middle)
                edge.middle = crossingAt(i, a, b, middle);
            if (b < low) {
                edge.rising = false;
                edge.end = crossingAt(i, a, b, low);
                edges.push_back(edge);
                side = -1;
            }
        }
    }
    return edges;
}

} // namespace

WaveMeasures CWaveMeasurements::measure(const int32_t* x, int n, double sampleRate, double scale)
{
    WaveMeasures m;
    if (x == nullptr || n <= 0)
        return m;
    measureLevels(x, n, scale, m);
    if (sampleRate > 0.0 && std::isfinite(sampleRate)) {
        measureTiming(x, n, sampleRate, m);
        measureSpectrum(x, n, m);
    }
    return m;
}

void CWaveMeasurements::measureLevels(const int32_t* x, int n, double scale, WaveMeasures& m) const
{
    int32_t lo = x[0], hi = x[0];
    // The values' sum is exact in 64 bits; the squares (up to 2^62 each) are summed as doubles.
    int64_t sum = 0;
    double squares = 0.0;
    for (int i = 0; i < n; ++i) {
        lo = std::min(lo, x[i]);
        hi = std::max(hi, x[i]);
        sum += x[i];
        squares += double(x[i]) * double(x[i]);
    }
    const double mean = double(sum) / n;
    double centred = 0.0;
    for (int i = 0; i < n; ++i) {
        const double d = x[i] - mean;
        centred += d * d;
    }
    m.maximum = hi * scale;
    m.minimum = lo * scale;
    m.vpp = (double(hi) - double(lo)) * scale;
    m.mean = mean * scale;
    m.rms = std::sqrt(squares / n) * scale;
    m.acRms = std::sqrt(centred / n) * scale;
}

void CWaveMeasurements::measureTiming(const int32_t* x, int n, double sampleRate, WaveMeasures& m)
{
    const double base = *std::min_element(x, x + n);
    const double top = *std::max_element(x, x + n);
    const double range = top - base;
    if (!(range > 0.0) || n < 3)
        return;
    const double middle = base + range / 2.0;
    const double band = kHysteresis * range;

    const std::vector<Edge> edges = findEdges(x, n, middle - band, middle, middle + band);
    std::vector<double> rises;
    for (const Edge& e : edges)
        if (e.rising)
            rises.push_back(e.middle);
    if (rises.size() >= 2) {
        const double span = rises.back() - rises.front();
        const double period = span / double(rises.size() - 1);
        if (period > 0.0) {
            m.periodS = period / sampleRate;
            m.frequencyHz = sampleRate / period;
            // High time of each whole period: from its rising crossing to the falling one after it.
            double high = 0.0;
            for (size_t j = 1; j < edges.size(); ++j) {
                const Edge& up = edges[j - 1];
                const Edge& down = edges[j];
                if (up.rising && !down.rising && up.middle >= rises.front() && down.middle <= rises.back())
                    high += down.middle - up.middle;
            }
            m.dutyPct = 100.0 * high / span;
        }
    }

    const std::vector<Edge> steps = findEdges(x, n, base + 0.1 * range, middle, base + 0.9 * range);
    double rise = 0.0, fall = 0.0;
    int rising = 0, falling = 0;
    for (const Edge& e : steps) {
        if (e.rising) {
            rise += e.end - e.start;
            ++rising;
        } else {
            fall += e.end - e.start;
            ++falling;
        }
    }
    if (rising > 0)
        m.riseS = rise / rising / sampleRate;
    if (falling > 0)
        m.fallS = fall / falling / sampleRate;
}

void CWaveMeasurements::measureSpectrum(const int32_t* x, int n, WaveMeasures& m)
{
    if (n < kMinSpectrum)
        return;
    const std::optional<dsp::ToneFit::Tone> tone = m_tone.measure(x, n);
    if (!tone || !(tone->amplitude > 0.0))
        return;
    int order = 0;
    while (order < 16 && (2 << order) <= n)
        ++order;
    const int size = 1 << order;
    const int half = size / 2;
    const double f = tone->cyclesPerSample;
    const double centre = f * size;
    // The fundamental's lobe must stand clear of DC's and of the band's end.
    if (centre < 2 * kLobeBins + 1 || centre > half - kLobeBins)
        return;

    if (int(m_window.size()) != size) {
        // 7-term Blackman–Harris, periodic: side lobes below −180 dB, so that the fundamental's
        // leakage stays far under the rounding noise of 16-bit samples.
        static constexpr double kTerms[] = {0.27105140069342, 0.43329793923448, 0.21812299954311,
                                            0.06592544638803, 0.01081174209837, 0.00077658482522,
                                            0.00001388721735};
        m_window.resize(size);
        for (int i = 0; i < size; ++i) {
            double w = 0.0;
            for (int t = 0; t < 7; ++t)
                w += (t % 2 ? -1.0 : 1.0) * kTerms[t] * std::cos(t * kTwoPi * i / size);
            m_window[i] = w;
        }
    }
    m_re.resize(size);
    m_im.assign(size, 0.0);
    double mean = 0.0;
    for (int i = 0; i < size; ++i)
        mean += x[i];
    mean /= size;
    for (int i = 0; i < size; ++i)
        m_re[i] = (x[i] - mean) * m_window[i];
    dsp::RealFft(m_re.data(), m_im.data(), size, order, dsp::FftVariant::Unscaled);

    // Owner of each bin of the one-sided spectrum: −1 DC, 0 noise, h the h-th harmonic (1 the
    // fundamental). Bins 0 and half stand for one frequency each, the others for two: weight ½ there.
    std::vector<int8_t> owner(half + 1, 0);
    for (int k = 0; k <= kLobeBins; ++k)
        owner[k] = -1;
    int harmonics = 0;
    for (int h = 1; h <= kMaxHarmonic && h * f < 0.5; ++h) {
        const long c = std::lround(h * centre);
        for (long k = std::max(0L, c - kLobeBins); k <= std::min<long>(half, c + kLobeBins); ++k)
            if (owner[k] == 0)
                owner[k] = int8_t(h);
        if (h > 1)
            ++harmonics;
    }
    double fundamental = 0.0, distortion = 0.0, noise = 0.0;
    double fundamentalBins = 0.0, distortionBins = 0.0, noiseBins = 0.0;
    for (int k = 0; k <= half; ++k) {
        const double weight = (k == 0 || k == half) ? 0.5 : 1.0;
        const double p = weight * (m_re[k] * m_re[k] + m_im[k] * m_im[k]);
        if (owner[k] == 1) {
            fundamental += p;
            fundamentalBins += weight;
        } else if (owner[k] > 1) {
            distortion += p;
            distortionBins += weight;
        } else if (owner[k] == 0) {
            noise += p;
            noiseBins += weight;
        }
    }
    // Mean noise power per bin; the whole band holds `half` bins' worth.
    const double density = noiseBins > 0.0 ? noise / noiseBins : 0.0;
    fundamental -= density * fundamentalBins;
    distortion = std::max(0.0, distortion - density * distortionBins);
    if (!(fundamental > 0.0))
        return;
    if (harmonics > 0)
        m.thdPct = 100.0 * std::sqrt(distortion / fundamental);
    if (!(noiseBins > 0.0))
        return;
    const double noisePower = density * half;
    m.thdnPct = 100.0 * std::sqrt((distortion + noisePower) / fundamental);
    if (noisePower > 0.0)
        m.snrDb = 10.0 * std::log10(fundamental / noisePower);
    if (distortion + noisePower > 0.0) {
        m.sinadDb = 10.0 * std::log10(fundamental / (distortion + noisePower));
        m.enobBits = (*m.sinadDb - 1.76) / 6.02;
    }
}

} // namespace scope
