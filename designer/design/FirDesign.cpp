#include "designer/design/FirDesign.h"

#include "designer/design/DesignMessages.h"
#include "designer/design/Validation.h"
#include "dsp/kernels/Spectrum.h"

#include <algorithm>
#include <cmath>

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

    const double dw = transitionWidth(s);
    int fixed = -1;
    int fixedLength = 0;
    for (int i = kRectangle; i <= kBlackman; ++i) {
        if (kFixedWindows[i].attenuation >= s.attenuation) {
            fixed = i;
            fixedLength = roundedLength(kFixedWindows[i].width / dw);
            break;
        }
    }
    const double beta = kaiserBeta(s.attenuation);
    const int kaiser = kaiserLength(s.attenuation, dw);
    if (fixed < 0 || kaiser < fixedLength) {
        estimate.window = kKaiser;
        estimate.length = kaiser;
    } else {
        estimate.window = fixed;
        estimate.length = fixedLength;
    }
    estimate.beta = beta;
    estimate.length = makeOddIfNeeded(s.band, estimate.length);
    return estimate.length;
}

int firLengthForWindow(const FirParams& s, int window)
{
    const double dw = transitionWidth(s);
    int n = 0;
    if (window >= kRectangle && window <= kBlackman)
        n = roundedLength(kFixedWindows[window].width / dw);
    else
        n = kaiserLength(s.attenuation, dw);
    return makeOddIfNeeded(s.band, n);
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
