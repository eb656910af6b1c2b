#include "designer/design/FirDesign.h"

#include "designer/design/DesignMessages.h"
#include "designer/design/Validation.h"
#include "dsp/kernels/Fft.h"
#include "dsp/kernels/Spectrum.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>

namespace design {

namespace {

const double kPi = 4.0 * std::atan(1.0);

// Minimum attenuation (dB) and transition width constant (rad) of the fixed windows.
struct FixedWindow {
    int attenuation;
    double width;
};
constexpr FixedWindow kFixedWindows[5] = {
    {21, 5.654866776461622},  // rectangle, 1.8π
    {25, 13.194689145077119}, // triangle, 4.2π
    {44, 19.4778744522567},   // Hann, 6.2π
    {53, 20.734511513692613}, // Hamming, 6.6π
    {74, 34.55751918948769},  // Blackman, 11π
};

// Estimates are computed in double; a result beyond this is held here so that the integer
// conversion stays defined (the design refuses such lengths anyway).
constexpr double kLengthCeiling = 1.0e9;

int roundedLength(double value)
{
    if (!(value >= 0.0))
        return 0;
    return static_cast<int>(std::min(value + 0.5, kLengthCeiling));
}

double omega(double f, int fs)
{
    return 2.0 * kPi * f / fs;
}

// Transition width Δω in rad/sample.
double transitionWidth(const FirParams& s)
{
    if (s.band == kLowpass || s.band == kHighpass)
        return omega(s.f3, s.fs) - omega(s.f1, s.fs);
    return std::min(omega(s.f4, s.fs) - omega(s.f2, s.fs), omega(s.f1, s.fs) - omega(s.f3, s.fs));
}

int kaiserLength(int attenuation, double dw)
{
    const double df = dw / (2.0 * kPi);
    if (attenuation > 20)
        return roundedLength((attenuation - 7.95) / (14.36 * df));
    return roundedLength(0.9 / df);
}

int makeOddIfNeeded(int band, int n)
{
    if ((band == kHighpass || band == kBandstop) && n % 2 == 0 && n < static_cast<int>(kLengthCeiling))
        return n + 1;
    return n;
}

} // namespace

double firTransitionWidth(const FirParams& params)
{
    if (params.fs <= 0)
        return -1.0;
    return transitionWidth(params);
}

int windowAttenuation(int window)
{
    if (window >= kRectangle && window <= kBlackman)
        return kFixedWindows[window].attenuation;
    return -1;
}

double kaiserBeta(int a)
{
    if (a <= 20)
        return 0.0;
    if (a > 50)
        return 0.1102 * (a - 8.7);
    return 0.5842 * std::pow(a - 21.0, 0.4) + 0.07886 * (a - 21.0);
}

namespace {

double besselI0(double x)
{
    double sum = 1.0;
    double term = 1.0;
    for (int k = 1; k <= 25; ++k) {
        term = term * (x / 2.0) / k;
        sum += term * term;
        if (term * term < 1e-8 * sum)
            break;
    }
    return sum;
}

} // namespace

double kaiserWeight(int n, int length, double beta)
{
    if (length <= 1)
        return 1.0;
    const double r = 2.0 * n / (length - 1) - 1.0;
    const double arg = beta * std::sqrt(std::max(0.0, 1.0 - r * r));
    return besselI0(arg) / besselI0(beta);
}

double firWindowWeight(int n, int window, int length, double beta)
{
    if (window == kKaiser)
        return kaiserWeight(n, length, beta);
    if (length <= 1)
        return 1.0;
    return dsp::WindowValue(n, window, length);
}

namespace {

// |H(ω)| of the taps: Σ h[n]·z^n with z = e^(−jω) by Horner's rule (stable on the unit circle,
// one sine and cosine instead of one per tap).
double magnitudeAt(const std::vector<double>& h, double w)
{
    const double c = std::cos(w);
    const double s = -std::sin(w);
    double re = 0.0;
    double im = 0.0;
    for (size_t n = h.size(); n-- > 0;) {
        const double next = re * c - im * s + h[n];
        im = re * s + im * c;
        re = next;
    }
    return std::hypot(re, im);
}

// The stopband(s) in rad/sample.
int stopbands(const FirParams& s, double lo[2], double hi[2])
{
    const double w1 = omega(s.f1, s.fs), w2 = omega(s.f2, s.fs), w3 = omega(s.f3, s.fs),
                 w4 = omega(s.f4, s.fs);
    switch (s.band) {
    case kLowpass:
        lo[0] = w3;
        hi[0] = kPi;
        return 1;
    case kHighpass:
        lo[0] = 0.0;
        hi[0] = w1;
        return 1;
    case kBandpass:
        lo[0] = 0.0;
        hi[0] = w3;
        lo[1] = w4;
        hi[1] = kPi;
        return 2;
    default:
        lo[0] = w1;
        hi[0] = w2;
        return 1;
    }
}

const char* const kWindowNames[6] = {"矩形窗(Rectangle)", "三角窗(Bartlertt)",    "汉宁窗(Hanning)",
                                     "海明窗(Haiming)",   "布莱克曼窗(Blackman)", "凯塞窗(Kaiser-Beasel)"};

// On a grid of at least 16 points per 2π/N a peak between grid points lies less than 0.1 dB above
// the grid; a grid this far below a target (1.9 dB) cannot hide a peak that reaches it.
constexpr double kGridMargin = 0.8;

// The stopband measurement with its buffers, kept across the lengths of a search (hundreds of
// designs and spectra of up to 2000 taps: fresh buffers each time cost more than the FFT).
class StopbandMeter
{
public:
    // Smallest attenuation over the stopband(s) in dB (firStopbandAttenuation). With a target
    // (dB, > 0) it may answer from the grid alone, unrefined but on the right side of the target:
    // when the grid already rises above 10^(−target/20), or lies so far below it (kGridMargin) that
    // no peak between its points can reach it.
    double attenuation(const FirParams& s, const std::vector<double>& h, double target = 0.0);

    // What the window design of that window, length and beta reaches (target as above).
    double reached(const FirParams& s, int window, int length, double beta, double target = 0.0)
    {
        std::string ignored;
        if (designFir(s, window, length, beta, m_h, ignored) < 0)
            return -INFINITY;
        return attenuation(s, m_h, target);
    }

private:
    std::vector<double> m_h, m_re, m_im, m_magnitude;
    std::vector<size_t> m_peaks;
};

double StopbandMeter::attenuation(const FirParams& s, const std::vector<double>& h, double target)
{
    if (h.empty() || s.fs <= 0)
        return -INFINITY;
    const int n = static_cast<int>(h.size());
    int size = 4096;
    int stages = 12;
    while (size < 16 * n) {
        size *= 2;
        ++stages;
    }
    std::vector<double>& re = m_re;
    std::vector<double>& im = m_im;
    re.assign(static_cast<size_t>(size), 0.0);
    im.assign(static_cast<size_t>(size), 0.0);
    std::copy(h.begin(), h.end(), re.begin());
    dsp::RealFft(re.data(), im.data(), size, stages, dsp::FftVariant::Unscaled);
    const double bin = 2.0 * kPi / size;
    double lo[2], hi[2];
    const int bands = stopbands(s, lo, hi);
    auto toDb = [](double magnitude) { return magnitude > 0.0 ? -20.0 * std::log10(magnitude) : INFINITY; };
    if (target > 0.0) {
        double coarse = 0.0;
        for (int b = 0; b < bands; ++b) {
            coarse = std::max({coarse, magnitudeAt(h, lo[b]), magnitudeAt(h, hi[b])});
            const int first = static_cast<int>(std::ceil(lo[b] / bin));
            const int last = std::min(size / 2, static_cast<int>(std::floor(hi[b] / bin)));
            for (int k = first; k <= last; ++k)
                coarse = std::max(coarse, std::hypot(re[static_cast<size_t>(k)], im[static_cast<size_t>(k)]));
        }
        const double limit = std::pow(10.0, -target / 20.0);
        if (coarse > limit || coarse < kGridMargin * limit)
            return toDb(coarse);
    }
    double largest = 0.0;
    for (int b = 0; b < bands; ++b) {
        // The edges themselves, then the bins inside with the peaks refined between their
        // neighbours (golden-section search on the direct sum).
        largest = std::max({largest, magnitudeAt(h, lo[b]), magnitudeAt(h, hi[b])});
        const int first = static_cast<int>(std::ceil(lo[b] / bin));
        const int last = std::min(size / 2, static_cast<int>(std::floor(hi[b] / bin)));
        std::vector<double>& m = m_magnitude;
        m.clear();
        for (int k = first; k <= last; ++k)
            m.push_back(std::hypot(re[static_cast<size_t>(k)], im[static_cast<size_t>(k)]));
        double gridMax = 0.0;
        for (double v : m)
            gridMax = std::max(gridMax, v);
        // The highest grid peaks are refined: the true maximum lies within a bin of one of them.
        std::vector<size_t>& peaks = m_peaks;
        peaks.clear();
        for (size_t i = 0; i < m.size(); ++i)
            if ((i == 0 || m[i] >= m[i - 1]) && (i + 1 == m.size() || m[i] >= m[i + 1]) &&
                m[i] >= 0.8 * gridMax)
                peaks.push_back(i);
        constexpr size_t kRefined = 8;
        if (peaks.size() > kRefined) {
            std::partial_sort(peaks.begin(), peaks.begin() + kRefined, peaks.end(),
                              [&](size_t x, size_t y) { return m[x] > m[y]; });
            peaks.resize(kRefined);
        }
        for (size_t i : peaks) {
            double a = std::max(lo[b], (first + static_cast<double>(i) - 1.0) * bin);
            double c = std::min(hi[b], (first + static_cast<double>(i) + 1.0) * bin);
            const double g = 0.3819660112501051;
            double x1 = a + g * (c - a), x2 = c - g * (c - a);
            double f1 = magnitudeAt(h, x1), f2 = magnitudeAt(h, x2);
            for (int it = 0; it < 30; ++it) {
                if (f1 > f2) {
                    c = x2;
                    x2 = x1;
                    f2 = f1;
                    x1 = a + g * (c - a);
                    f1 = magnitudeAt(h, x1);
                } else {
                    a = x1;
                    x1 = x2;
                    f1 = f2;
                    x2 = c - g * (c - a);
                    f2 = magnitudeAt(h, x2);
                }
            }
            largest = std::max({largest, m[i], f1, f2});
        }
    }
    return toDb(largest);
}

int stepFor(int band)
{
    return band == kHighpass || band == kBandstop ? 2 : 1;
}

} // namespace

double firStopbandAttenuation(const FirParams& s, const std::vector<double>& h)
{
    StopbandMeter meter;
    return meter.attenuation(s, h);
}

double firReachedAttenuation(const FirParams& params, int window, int length, double beta)
{
    StopbandMeter meter;
    return meter.reached(params, window, length, beta);
}

int firLengthForWindow(const FirParams& s, int window, std::string* error)
{
    const double dw = transitionWidth(s);
    const double beta = kaiserBeta(s.attenuation);
    int n = 0;
    if (window >= kRectangle && window <= kBlackman)
        n = roundedLength(kFixedWindows[window].width / dw);
    else
        n = kaiserLength(s.attenuation, dw);
    const int step = stepFor(s.band);
    const int shortest = 1;
    const int longest = step == 2 ? kMaxDesignLength - 1 : kMaxDesignLength;
    n = std::clamp(makeOddIfNeeded(s.band, n), shortest, longest);
    StopbandMeter meter;
    auto reaches = [&](int length) {
        return meter.reached(s, window, length, beta, s.attenuation) >= s.attenuation;
    };
    // From the textbook length: shorter while that still reaches A, else longer one step at a
    // time (the stopband deepens with the length only on the whole, with ripples of a few taps);
    // after 64 steps the longest length first tells whether any length reaches A at all.
    int good = -1;
    if (reaches(n)) {
        good = n;
        while (good - step >= shortest && reaches(good - step))
            good -= step;
    } else {
        bool possible = true;
        for (int length = n + step, steps = 1; length <= longest; length += step, ++steps) {
            if (steps == 64 && !(possible = reaches(longest)))
                break;
            if (reaches(length)) {
                good = length;
                break;
            }
        }
        (void)possible;
    }
    if (good < 0) {
        if (error) {
            // Another window that reaches A at the longest length: the first fixed one, else
            // Kaiser; when none does, the length is what is short.
            int other = -1;
            for (int i = kRectangle; i <= kKaiser && other < 0; ++i)
                if (i != window && (i == kKaiser || kFixedWindows[i].attenuation >= s.attenuation) &&
                    meter.reached(s, i, longest, beta, s.attenuation) >= s.attenuation)
                    other = i;
            if (other < 0) {
                *error = msg::kDialogLongLength;
            } else {
                char text[512];
                const double most = meter.reached(s, window, longest, beta);
                std::snprintf(text, sizeof text, msg::kFirWindowCannotReach, kWindowNames[window],
                              s.attenuation, std::isfinite(most) ? most : 0.0, kWindowNames[other]);
                *error = text;
            }
        }
        return -1;
    }
    return good;
}

int estimateFir(const FirParams& s, FirEstimate& estimate, std::string& error)
{
    estimate = FirEstimate{};
    estimate.length = -1;
    const BandEdges edges{s.band, s.f1, s.f2, s.f3, s.f4};
    if (s.fs == 0 || s.attenuation == 0) {
        error = msg::kZeroParameter;
        return -1;
    }
    if (!checkEdgesGiven(edges, error))
        return -1;
    if (s.fs < 0 || s.attenuation < 0) {
        error = msg::kNegativeParameter;
        return -1;
    }
    if (!checkBelowNyquist(edges, s.fs, error) || !checkEdgeOrder(edges, error))
        return -1;

    // The first fixed window whose table attenuation reaches A, and Kaiser, each at the smallest
    // length whose designed response reaches A; Kaiser when it is shorter or the only one.
    int fixed = -1;
    for (int i = kRectangle; i <= kBlackman && fixed < 0; ++i)
        if (kFixedWindows[i].attenuation >= s.attenuation)
            fixed = i;
    const int fixedLength = fixed >= 0 ? firLengthForWindow(s, fixed) : -1;
    const int kaiser = firLengthForWindow(s, kKaiser);
    estimate.beta = kaiserBeta(s.attenuation);
    if (fixedLength < 0 && kaiser < 0) {
        error = msg::kDialogLongLength;
        return -1;
    }
    if (fixedLength < 0 || (kaiser > 0 && kaiser < fixedLength)) {
        estimate.window = kKaiser;
        estimate.length = kaiser;
    } else {
        estimate.window = fixed;
        estimate.length = fixedLength;
    }
    return estimate.length;
}

int designFir(const FirParams& s, int window, int n, double beta, std::vector<double>& h, std::string& error)
{
    h.clear();
    if (n <= 0) {
        error = msg::kZeroLength;
        return -1;
    }
    if (n > kMaxFirLength || s.fs <= 0) {
        error = n > kMaxFirLength ? msg::kOutOfMemory : msg::kDesignFailed;
        return n > kMaxFirLength ? -1 : -2;
    }
    if (n % 2 == 0 && (s.band == kHighpass || s.band == kBandstop)) {
        error = msg::kDesignFailed;
        return -2;
    }
    if (s.band < kLowpass || s.band > kBandstop) {
        error = msg::kDesignFailed;
        return -2;
    }

    // Cut-offs in the middle of the transition bands.
    const double wc1 = omega((static_cast<double>(s.f1) + s.f3) / 2.0, s.fs);
    const double wc2 = omega((static_cast<double>(s.f2) + s.f4) / 2.0, s.fs);
    const double alpha = (n - 1) / 2.0;
    h.assign(static_cast<size_t>(n), 0.0);
    const int last = n % 2 == 1 ? (n - 3) / 2 : n / 2;
    for (int k = 0; k <= last; ++k) {
        const double t = k - alpha;
        const double w = firWindowWeight(k, window, n, beta);
        double v = 0.0;
        switch (s.band) {
        case kLowpass:
            v = std::sin(wc1 * t) / (kPi * t);
            break;
        case kHighpass:
            v = (std::sin(kPi * t) - std::sin(wc1 * t)) / (kPi * t);
            break;
        case kBandpass:
            v = (std::sin(wc2 * t) - std::sin(wc1 * t)) / (kPi * t);
            break;
        default:
            v = (std::sin(kPi * t) + std::sin(wc1 * t) - std::sin(wc2 * t)) / (kPi * t);
            break;
        }
        h[static_cast<size_t>(k)] = v * w;
        h[static_cast<size_t>(n - 1 - k)] = v * w;
    }
    if (n % 2 == 1) {
        double centre = 0.0;
        switch (s.band) {
        case kLowpass:
            centre = wc1 / kPi;
            break;
        case kHighpass:
            centre = 1.0 - wc1 / kPi;
            break;
        case kBandpass:
            centre = (wc2 - wc1) / kPi;
            break;
        default:
            centre = (wc1 + kPi - wc2) / kPi;
            break;
        }
        h[static_cast<size_t>(n / 2)] = centre;
    }
    return 1;
}

} // namespace design
