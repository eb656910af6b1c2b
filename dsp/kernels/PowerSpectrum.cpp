/*
 * Estimates power spectra by averaging over overlapping segments. The input is cut into
 * 1024-sample segments that start every 512 samples. Each segment is windowed, zero-filled to 2048
 * points and transformed by RealFft. The squared magnitudes, or the cross products of two signals'
 * spectra, are summed, then divided by the window's energy and the segment count, and can be
 * converted to decibels. FftCorrelation uses the same real transform to correlate two sequences
 * through a spectrum product.
 */
#include "dsp/kernels/PowerSpectrum.h"

#include "dsp/kernels/Fft.h"
#include "dsp/kernels/Spectrum.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace dsp {

namespace {

constexpr int kSegment = 1024;
constexpr int kHop = 512;
constexpr int kFrame = 2048;
constexpr int kFrameStages = 11;

int segmentCount(int count)
{
    if (count <= kSegment)
        return 1;
    // Example: count = 1500 gives 1499/512 = 2 segments, starting at 0 and 512.
    return (count - kHop + kHop - 1) / kHop; // ceil((count − 512)/512)
}

std::vector<double> windowTable(int type)
{
    std::vector<double> w(kSegment);
    for (int n = 0; n < kSegment; ++n)
        w[static_cast<size_t>(n)] = WindowValue(n, type, kSegment);
    return w;
}

double windowPower(const std::vector<double>& w)
{
    double s = 0.0;
    for (double v : w)
        s += v * v;
    return s;
}

// Windowed, zero-filled 2048-point frame of segment i, transformed in place.
void frameSpectrum(const double* x, int count, int segment, const std::vector<double>& w, double* re,
                   double* im)
{
    const int start = kHop * segment;
    // A segment that runs past the end takes only count − start samples; the rest of the frame
    // stays zero.
    const int length = std::min(kSegment, count - start);
    std::fill(re, re + kFrame, 0.0);
    std::fill(im, im + kFrame, 0.0);
    for (int n = 0; n < length; ++n)
        re[n] = x[start + n] * w[static_cast<size_t>(n)];
    // 2^11 = 2048. The directional variant with +1 gives the plain, unscaled DFT.
    RealFft(re, im, kFrame, kFrameStages, FftVariant::Directional);
}

// Bins equal to zero are left at 0 instead of becoming −infinity.
void toDecibels(double* out)
{
    // Power to dB: 10·log10 (a tenfold amplitude reads +20 dB).
    for (int k = 0; k < kFrame; ++k)
        if (out[k] != 0.0)
            out[k] = 10.0 * std::log10(out[k]);
}

} // namespace

void AutoPowerSpectrum(const double* x, int count, int windowType, double* out, bool db)
{
    std::fill(out, out + kFrame, 0.0);
    if (count <= 0)
        return;
    const std::vector<double> w = windowTable(windowType);
    const int segments = segmentCount(count);
    std::vector<double> re(kFrame), im(kFrame);
    for (int i = 0; i < segments; ++i) {
        frameSpectrum(x, count, i, w, re.data(), im.data());
        for (int k = 0; k < kFrame; ++k)
            out[k] += re[static_cast<size_t>(k)] * re[static_cast<size_t>(k)] +
                      im[static_cast<size_t>(k)] * im[static_cast<size_t>(k)];
    }
    // The sum of squared window values is the normalisation applied to every bin along with the
    // segment count.
    const double s = windowPower(w);
    for (int k = 0; k < kFrame; ++k)
        out[k] = out[k] / s / segments;
    if (db)
        toDecibels(out);
}

void CrossPowerSpectrum(const double* x, const double* y, int count, int windowType, double* out, bool db)
{
    std::fill(out, out + kFrame, 0.0);
    if (count <= 0)
        return;
    const std::vector<double> w = windowTable(windowType);
    const int segments = segmentCount(count);
    std::vector<double> xr(kFrame), xi(kFrame), yr(kFrame), yi(kFrame);
    std::vector<double> cr(kFrame, 0.0), ci(kFrame, 0.0);
    for (int i = 0; i < segments; ++i) {
        frameSpectrum(x, count, i, w, xr.data(), xi.data());
        frameSpectrum(y, count, i, w, yr.data(), yi.data());
        for (size_t k = 0; k < kFrame; ++k) {
            // This accumulates X·conj(Y) per bin. The modulus is taken only after summing, so
            // segments whose phases disagree partly cancel.
            cr[k] += xr[k] * yr[k] + xi[k] * yi[k];
            ci[k] += xi[k] * yr[k] - xr[k] * yi[k];
        }
    }
    const double s = windowPower(w);
    for (size_t k = 0; k < kFrame; ++k)
        out[k] = std::sqrt(cr[k] * cr[k] + ci[k] * ci[k]) / s / segments;
    if (db)
        toDecibels(out);
}

void FftCorrelation(double* x, double* y, int a, int b, int n, int m)
{
    // Requiring a + b − 1 ≤ n keeps the circular correlation free of wrap-around; any other sizes
    // return with x and y untouched.
    if (a <= 0 || b <= 0 || n < 4 || a + b - 1 > n)
        return;
    const size_t size = static_cast<size_t>(n);
    std::vector<double> pr(size, 0.0), pi(size, 0.0), qr(size, 0.0), qi(size, 0.0);
    std::copy(x, x + a, pr.begin());
    // y is shifted by a − 1, so output index k holds Σ x[j]·y[j + k − (a − 1)], covering lags −(a
    // − 1) … b − 1.
    std::copy(y, y + b, qr.begin() + (a - 1));
    RealFft(pr.data(), pi.data(), n, m, FftVariant::Directional);
    RealFft(qr.data(), qi.data(), n, m, FftVariant::Directional);
    // Z = conj(P)·Y, kept in (qr, qi).
    for (size_t k = 0; k < size; ++k) {
        const double r = pr[k] * qr[k] + pi[k] * qi[k];
        const double i = pr[k] * qi[k] - pi[k] * qr[k];
        qr[k] = r;
        qi[k] = i;
    }
    ComplexFft(qr.data(), qi.data(), n, m, std::int8_t(-1));
    // The first a outputs go to x and the next b − 1 go to y. For example, a = 2, b = 3, n = 4
    // puts z[0], z[1] in x and z[2], z[3] in y, then zeroes y[2].
    std::copy(qr.begin(), qr.begin() + a, x);
    std::copy(qr.begin() + a, qr.begin() + (a + b - 1), y);
    y[b - 1] = 0.0;
}

} // namespace dsp
