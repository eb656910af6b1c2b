#include "designer/design/FirResponse.h"

#include "designer/design/SimultaneousRootFinder.h"
#include "dsp/kernels/Fft.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace design {

namespace {

// Sweeps of the simultaneous root search; long filters settle in a few dozen.
constexpr int kFirRootSweeps = 400;

const double kPi = 4.0 * std::atan(1.0);

// Passband test of the unwrapping, per band type.
struct UnwrapRange {
    int band = kLowpass;
    long long c1 = 0;
    long long c2 = 0;
    bool inside(long long k) const
    {
        switch (band) {
        case kLowpass:
            return k <= c1;
        case kHighpass:
            return k >= c1;
        case kBandpass:
            return k >= c1 && k <= c2;
        default:
            return k < c1 || k > c2;
        }
    }
};

long long binOf(long long points, long long f, int fs)
{
    return fs > 0 ? points * f / fs : 0;
}

void unwrap(const std::vector<double>& re, const std::vector<double>& im, const UnwrapRange& range,
            std::vector<double>& out)
{
    const double twoPi = 8.0 * std::atan(1.0);
    const size_t p = re.size();
    out.resize(p);
    int turns = 0;
    double previous = 0.0;
    for (size_t k = 0; k < p; ++k) {
        const double phi = std::atan2(im[k], re[k]);
        // A turn is a jump of more than π between neighbouring bins. This holds every jump
        // from below −2.8 to above 2.8 and also the wraps of long filters, whose phase moves
        // by more than 0.68 rad per bin (N above about 1780 at 4096 points).
        if (k > 0 && range.inside(static_cast<long long>(k))) {
            if (phi - previous > kPi)
                ++turns;
            else if (phi - previous < -kPi)
                --turns;
        }
        out[k] = phi - twoPi * turns;
        previous = phi;
    }
}

} // namespace

bool validFrequencyPoints(int points, int& log2points)
{
    if (points < 2 || points > kMaxResponsePoints || (points & (points - 1)) != 0)
        return false;
    log2points = 0;
    while ((1 << log2points) < points)
        ++log2points;
    return true;
}

bool firSpectrum(const std::vector<double>& h, int points, std::vector<double>& re, std::vector<double>& im)
{
    int m = 0;
    if (h.empty() || !validFrequencyPoints(points, m))
        return false;
    const size_t n = 2 * static_cast<size_t>(points);
    std::vector<double> x(n, 0.0), y(n, 0.0);
    for (size_t i = 0; i < h.size(); ++i)
        x[i % n] += h[i];
    dsp::RealFft(x.data(), y.data(), static_cast<int>(n), m + 1, dsp::FftVariant::Unscaled);
    re.assign(x.begin(), x.begin() + points);
    im.assign(y.begin(), y.begin() + points);
    return true;
}

bool firMagnitude(const std::vector<double>& h, int points, std::vector<double>& out)
{
    std::vector<double> re, im;
    out.clear();
    if (!firSpectrum(h, points, re, im))
        return false;
    out.resize(re.size());
    for (size_t k = 0; k < re.size(); ++k)
        out[k] = std::sqrt(re[k] * re[k] + im[k] * im[k]);
    return true;
}

bool firMagnitudeDb(const std::vector<double>& h, int points, std::vector<double>& out)
{
    if (!firMagnitude(h, points, out))
        return false;
    for (double& v : out)
        v = 20.0 * std::log10(v);
    return true;
}

bool firPhase(const std::vector<double>& h, const FirParams& params, int points, std::vector<double>& out)
{
    std::vector<double> re, im;
    out.clear();
    if (!firSpectrum(h, points, re, im))
        return false;
    UnwrapRange range;
    range.band = params.band;
    range.c1 = binOf(points, static_cast<long long>(params.f1) + params.f3, params.fs);
    range.c2 = binOf(points, static_cast<long long>(params.f2) + params.f4, params.fs);
    unwrap(re, im, range, out);
    return true;
}

bool firGroupDelay(const std::vector<double>& h, const FirParams& params, int points,
                   std::vector<double>& out)
{
    int m = 0;
    out.clear();
    if (h.empty() || !validFrequencyPoints(points, m))
        return false;
    // Reference bin (bin k is the frequency k·fs/(2P)): lowpass c1/2, highpass halfway between
    // c1 and P, bandstop P·f1/(2·fs), with c1 = P·(f1 + f3)/fs; bandpass the passband centre
    // P·(f1 + f2)/fs.
    const long long p = points;
    const long long c1 = binOf(p, static_cast<long long>(params.f1) + params.f3, params.fs);
    long long reference = 0;
    switch (params.band) {
    case kLowpass:
        reference = c1 / 2;
        break;
    case kHighpass:
        reference = c1 + (p - c1) / 2;
        break;
    case kBandpass:
        reference = binOf(p, static_cast<long long>(params.f1) + params.f2, params.fs);
        break;
    default:
        reference = binOf(p, params.f1, params.fs) / 2;
        break;
    }
    // −dφ/dω at the reference frequency, exactly: Re(Σ n·h[n]·e^(−jωn) / Σ h[n]·e^(−jωn)).
    const double w = kPi * static_cast<double>(std::clamp(reference, 0LL, p - 1)) / static_cast<double>(p);
    std::complex<double> weighted = 0.0;
    std::complex<double> plain = 0.0;
    for (size_t n = 0; n < h.size(); ++n) {
        const std::complex<double> e = std::polar(1.0, -w * static_cast<double>(n)) * h[n];
        plain += e;
        weighted += static_cast<double>(n) * e;
    }
    const double delay = std::abs(plain) > 0.0 ? (weighted / plain).real() : 0.0;
    out.assign(static_cast<size_t>(points), delay);
    return true;
}

void firStepResponse(const std::vector<double>& h, std::vector<double>& out)
{
    out.resize(h.size());
    double sum = 0.0;
    for (size_t i = 0; i < h.size(); ++i) {
        sum += h[i];
        out[i] = sum;
    }
}

int firZeros(const std::vector<double>& h, std::vector<double>& re, std::vector<double>& im,
             const std::atomic<bool>* stop)
{
    re.clear();
    im.clear();
    if (h.size() < 2)
        return 0;
    if (h.size() - 1 > static_cast<size_t>(kMaxRootDegree))
        return -1;
    // Drop near-zero leading taps (zeros near infinity), keeping at least half of the taps.
    size_t first = 0;
    const size_t keep = (h.size() + 1) / 2;
    while (h.size() - first > keep && std::fabs(h[first]) < 1e-9)
        ++first;
    // Coefficient of z^m is h[N − 1 − m] for the remaining taps.
    std::vector<double> c;
    for (size_t i = h.size(); i-- > first;)
        c.push_back(h[i]);
    return findRootsSimultaneously(c, kFirRootSweeps, re, im, stop);
}

} // namespace design
