// Windows, magnitude and phase, averaged power spectra, correlation and the polynomial routines.
#include "dsp/kernels/Fft.h"
#include "dsp/kernels/Polynomial.h"
#include "dsp/kernels/PowerSpectrum.h"
#include "dsp/kernels/Spectrum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

const double kPi = 4.0 * std::atan(1.0);

// One expected window weight: type picks the window, n is the sample index within a window of the
// given length.
struct WindowCase {
    int type;
    int n;
    int length;
    double expected;
};

TEST(WindowValue, Weights)
{
    // The worked triangle value is n = 2 of L = 9, giving 1 − |1 − 4/8| = 0.5. The Hamming end
    // weight 0.08 and the zero Hann and Blackman ends pin the formulas at n = 0. Types 0, 7 and −1
    // all read 1.0.
    const WindowCase cases[] = {
        {0, 5, 1024, 1.0},    {7, 3, 1024, 1.0},                    // unknown type: rectangle
        {-1, 3, 1024, 1.0},   {1, 0, 9, 0.0},                       // triangle: 1 − |1 − 2n/(L − 1)|
        {1, 4, 9, 1.0},       {1, 2, 9, 0.5},    {2, 0, 1024, 0.0}, // Hann ends
        {2, 1023, 1024, 0.0}, {2, 4, 9, 1.0},    {3, 0, 9, 0.08},   // Hamming
        {3, 4, 9, 1.0},       {4, 0, 9, 0.0},                       // Blackman
        {4, 4, 9, 1.0},
    };
    for (const WindowCase& c : cases)
        EXPECT_NEAR(dsp::WindowValue(c.n, c.type, c.length), c.expected, 1e-12)
            << "type " << c.type << " n " << c.n;
}

TEST(SpectrumMagnitude, CosineOnBinReadsItsAmplitude)
{
    const int n = 256;
    std::vector<double> x(n), im(n);
    for (int i = 0; i < n; ++i)
        x[i] = 2.0 * std::cos(2.0 * kPi * 16 * i / n);
    // The 8 is log2 of 256. A cosine of amplitude 2 on bin 16 must read 1.0 linear and 20·log10(1)
    // = 0 dB after the Scaled transform.
    dsp::RealFft(x.data(), im.data(), n, 8, dsp::FftVariant::Scaled);
    std::vector<double> linear(n), db(n);
    dsp::SpectrumMagnitudeHalf(n, x.data(), im.data(), linear.data(), false);
    dsp::SpectrumMagnitudeHalf(n, x.data(), im.data(), db.data(), true);
    EXPECT_NEAR(linear[16], 1.0, 1e-12);
    EXPECT_NEAR(db[16], 0.0, 1e-10);
}

TEST(SpectrumMagnitude, WeakBinsRepeatTheLevelBefore)
{
    const std::vector<double> re = {0.0, 2.0, 0.0, 1e-12, 0.2};
    const std::vector<double> im(5, 0.0);
    std::vector<double> out(5);
    // Bin 0 has no level before it, so it takes the floor. Bins 2 and 3 repeat bin 1's 0 dB. Bin
    // 4, a tenth of bin 1's amplitude, reads −20 dB.
    dsp::SpectrumMagnitudeHalf(5, re.data(), im.data(), out.data(), true);
    EXPECT_DOUBLE_EQ(out[0], dsp::kMagnitudeFloorDb);
    EXPECT_NEAR(out[1], 0.0, 1e-12);
    EXPECT_NEAR(out[2], 0.0, 1e-12);
    EXPECT_NEAR(out[3], 0.0, 1e-12);
    EXPECT_NEAR(out[4], -20.0, 1e-12);
}

TEST(SpectrumMagnitude, DesignerCopyHasNoFactorAndNoFloor)
{
    const std::vector<double> re = {3.0, 0.0, 10.0};
    const std::vector<double> im = {4.0, 0.0, 0.0};
    std::vector<double> out(3);
    // 3 + 4i gives modulus 5 with no extra factor. In decibels the zero bin goes to −infinity
    // instead of a floor, and 10 reads 20·log10(10) = 20 dB.
    dsp::SpectrumMagnitudePlain(3, re.data(), im.data(), out.data(), false);
    EXPECT_DOUBLE_EQ(out[0], 5.0);
    dsp::SpectrumMagnitudePlain(3, re.data(), im.data(), out.data(), true);
    EXPECT_TRUE(std::isinf(out[1]) && out[1] < 0);
    EXPECT_NEAR(out[2], 20.0, 1e-12);
}

TEST(SpectrumPhase, WeakBinsAreZeroAndAnglesFolded)
{
    // Reference bin 1 has modulus 10; bins at or below 0.1 are weak even if one part is large
    // relative to the reference's other part.
    const std::vector<double> re = {0.05, 10.0, -1.0, -3.0, 0.0, 1e-9};
    const std::vector<double> im = {0.05, 0.0, -0.0, 0.0, -2.0, 0.5};
    // Prefilled with 99, so a bin the routine failed to write would fail its check.
    std::vector<double> out(6, 99.0);
    // The last argument names bin 1 as the reference for deciding which bins are weak.
    dsp::SpectrumPhase(re.data(), im.data(), out.data(), 6, 1);
    EXPECT_EQ(out[0], 0.0); // weak
    EXPECT_NEAR(out[1], 0.0, 1e-15);
    EXPECT_NEAR(out[2], kPi, 1e-15); // −π folded to +π
    EXPECT_NEAR(out[3], kPi, 1e-15);
    EXPECT_NEAR(out[4], -kPi / 2, 1e-15);
    EXPECT_NEAR(out[5], kPi / 2, 1e-8); // real part near 0 does not make the bin weak
}

// Power of the plain per-segment sums, written directly from the definition of the periodogram.
std::vector<double> referencePower(const std::vector<double>& x, int type, int& segments)
{
    const int count = static_cast<int>(x.size());
    // Segments of 1024 samples start every 512. For 4096 samples, ceil((4096 − 512)/512) = 7; for
    // 1025, ceil(513/512) = 2.
    segments = count <= 1024 ? 1 : static_cast<int>(std::ceil((count - 512) / 512.0));
    std::vector<double> power(2048, 0.0);
    // s is the window's energy, the sum of squared weights, and each bin is divided by it.
    double s = 0.0;
    for (int n = 0; n < 1024; ++n)
        s += std::pow(dsp::WindowValue(n, type, 1024), 2);
    for (int i = 0; i < segments; ++i) {
        std::vector<double> re(2048, 0.0), im(2048, 0.0);
        // The last segment stops at count, and the rest of its 2048 slots stay zero as padding.
        for (int n = 0; n < 1024 && 512 * i + n < count; ++n)
            re[n] = x[512 * i + n] * dsp::WindowValue(n, type, 1024);
        // The 11 is log2 of 2048, the padded transform length.
        dsp::ComplexFftUnscaled(re.data(), im.data(), 2048, 11);
        for (int k = 0; k < 2048; ++k)
            power[k] += re[k] * re[k] + im[k] * im[k];
    }
    for (double& p : power)
        p = p / s / segments;
    return power;
}

TEST(AutoPowerSpectrum, SegmentsOverlapByHalf)
{
    std::mt19937 gen(3);
    std::uniform_real_distribution<double> dist(-1.0, 1.0);
    // These counts sit just below, at and just above the single-segment limit of 1024, plus two
    // long inputs.
    for (const int count : {1000, 1024, 1025, 4096, 8192}) {
        std::vector<double> x(count);
        for (double& v : x)
            v = dist(gen);
        int segments = 0;
        const std::vector<double> expected = referencePower(x, 2, segments);
        if (count == 4096) {
            EXPECT_EQ(segments, 7);
        }
        std::vector<double> out(dsp::kPowerSpectrumBins);
        dsp::AutoPowerSpectrum(x.data(), count, 2, out.data(), false);
        // The tolerance grows with the bin's size, so large bins are compared relatively and tiny
        // ones absolutely.
        for (int k = 0; k < 2048; ++k)
            ASSERT_NEAR(out[k], expected[k], 1e-9 * (1.0 + expected[k])) << count << " bin " << k;
    }
}

TEST(AutoPowerSpectrum, DecibelsAreTenLogOfPower)
{
    // A tenfold amplitude reads 20 dB more.
    std::vector<double> small(4096), large(4096);
    for (int i = 0; i < 4096; ++i) {
        // 64 cycles per 2048 samples puts the tone exactly on bin 64.
        small[i] = std::sin(2.0 * kPi * 64 * i / 2048.0);
        large[i] = 10.0 * small[i];
    }
    std::vector<double> a(2048), b(2048), linear(2048);
    dsp::AutoPowerSpectrum(small.data(), 4096, 3, a.data(), true);
    dsp::AutoPowerSpectrum(large.data(), 4096, 3, b.data(), true);
    dsp::AutoPowerSpectrum(small.data(), 4096, 3, linear.data(), false);
    // Ten times the amplitude is 100 times the power, and 10·log10(100) = 20.
    EXPECT_NEAR(b[64] - a[64], 20.0, 1e-9);
    EXPECT_NEAR(a[64], 10.0 * std::log10(linear[64]), 1e-12);
}

TEST(AutoPowerSpectrum, ZeroBinsStayZeroInDecibels)
{
    std::vector<double> x(2000, 0.0);
    // Prefilled with 5, so every bin must be overwritten. A zero power bin must give 0 in
    // decibels, not −infinity.
    std::vector<double> out(2048, 5.0);
    dsp::AutoPowerSpectrum(x.data(), 2000, 0, out.data(), true);
    for (double v : out)
        EXPECT_EQ(v, 0.0);
}

TEST(CrossPowerSpectrum, OfASignalWithItselfIsItsAutoSpectrum)
{
    std::mt19937 gen(8);
    std::normal_distribution<double> dist;
    std::vector<double> x(5000);
    for (double& v : x)
        v = dist(gen);
    std::vector<double> autoOut(2048), crossOut(2048);
    for (const bool db : {false, true}) {
        dsp::AutoPowerSpectrum(x.data(), 5000, 4, autoOut.data(), db);
        // Passing the same signal twice must reproduce the auto spectrum in both linear and
        // decibel output.
        dsp::CrossPowerSpectrum(x.data(), x.data(), 5000, 4, crossOut.data(), db);
        for (int k = 0; k < 2048; ++k)
            ASSERT_NEAR(crossOut[k], autoOut[k], 1e-9 * (1.0 + std::abs(autoOut[k])));
    }
}

TEST(FftCorrelation, SmallExample)
{
    std::vector<double> x = {1, 2, 3}, y = {1, 2, 3};
    // Sizes are 3 and 3, with a transform length of 8 whose log2 is 3. x receives lags −2..0: 3, 8
    // and 1 + 4 + 9 = 14. y receives lags 1..2: 8 and 3, then a zero.
    dsp::FftCorrelation(x.data(), y.data(), 3, 3, 8, 3);
    const double ex[] = {3, 8, 14}, ey[] = {8, 3, 0};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(x[i], ex[i], 1e-12);
        EXPECT_NEAR(y[i], ey[i], 1e-12);
    }
}

TEST(FftCorrelation, MatchesDirectSumOnRandomInput)
{
    std::mt19937 gen(21);
    std::uniform_real_distribution<double> dist(-1.0, 1.0);
    const int a = 300, b = 200;
    std::vector<double> x(a), y(b);
    for (double& v : x)
        v = dist(gen);
    for (double& v : y)
        v = dist(gen);
    std::vector<double> rx = x, ry = y;
    // A length of 512 (log2 9) holds all 300 + 200 − 1 = 499 lags of the correlation.
    dsp::FftCorrelation(rx.data(), ry.data(), a, b, 512, 9);
    for (int lag = -(a - 1); lag <= b - 1; ++lag) {
        double r = 0.0;
        for (int n = 0; n < a; ++n)
            if (n + lag >= 0 && n + lag < b)
                r += x[n] * y[n + lag];
        // Non-positive lags are read from rx at index lag + a − 1. Positive lags are read from ry
        // at lag − 1, which leaves ry's last slot unused and zero.
        const double got = lag <= 0 ? rx[lag + a - 1] : ry[lag - 1];
        ASSERT_NEAR(got, r, 1e-10) << "lag " << lag;
    }
    EXPECT_EQ(ry[b - 1], 0.0);
}

TEST(Polynomial, Products)
{
    const double p[] = {1, 1}, q[] = {1, -1};
    // Prefilled with 9 so each of the three product coefficients must be written. Coefficients run
    // from the constant term up.
    double out[3] = {9, 9, 9};
    // Each degree is 1, so the product (1 + s)(1 − s) = 1 − s² has degree 2.
    dsp::PolyMultiply(p, 1, q, 1, out);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[2], -1);

    // (1 + i·s)·(2 − i·s) = 2 + i·s + s²
    const double pr[] = {1, 0}, pi[] = {0, 1}, qr[] = {2, 0}, qi[] = {0, -1};
    double r[3], i[3];
    dsp::ComplexPolyMultiply(pr, pi, 1, qr, qi, 1, r, i);
    EXPECT_EQ(r[0], 2);
    EXPECT_EQ(i[0], 0);
    EXPECT_EQ(r[1], 0);
    EXPECT_EQ(i[1], 1);
    EXPECT_EQ(r[2], 1);
    EXPECT_EQ(i[2], 0);
}

TEST(Polynomial, RationalSums)
{
    // 1/(1 + s) + 2/(1 − s) = (3 + s)/(1 − s²)
    const double n1[] = {1, 0}, d1[] = {1, 1}, n2[] = {2, 0}, d2[] = {1, -1};
    double num[3], den[3];
    dsp::RationalAdd(n1, d1, 1, n2, d2, 1, num, den);
    EXPECT_EQ(num[0], 3);
    EXPECT_EQ(num[1], 1);
    EXPECT_EQ(num[2], 0);
    EXPECT_EQ(den[0], 1);
    EXPECT_EQ(den[1], 0);
    EXPECT_EQ(den[2], -1);

    // i/(1 + s) + 1/(1 + s) with complex coefficients: numerator (1 + i)(1 + s), denominator (1 + s)².
    const double zr[] = {0, 0}, ni[] = {1, 0}, one[] = {1, 0}, dr[] = {1, 1};
    double nr[3], nim[3], der[3], dei[3];
    // Each operand passes numerator real and imaginary parts, then denominator real and imaginary
    // parts, then its degree: first i/(1 + s), then 1/(1 + s).
    dsp::ComplexRationalAdd(zr, ni, dr, zr, 1, one, zr, dr, zr, 1, nr, nim, der, dei);
    EXPECT_EQ(nr[0], 1);
    EXPECT_EQ(nim[0], 1);
    EXPECT_EQ(nr[1], 1);
    EXPECT_EQ(nim[1], 1);
    EXPECT_EQ(der[1], 2);
    EXPECT_EQ(dei[1], 0);
}

TEST(Polynomial, ComplexPower)
{
    struct Case {
        double re, im;
        int n;
        double er, ei;
    };
    const Case cases[] = {
        {0, 1, 2, -1, 0}, {0, 1, 4, 1, 0}, {1, 1, 3, -2, 2},
        {3, 4, 1, 3, 4},  {3, 4, 0, 3, 4}, {3, 4, -5, 3, 4},
    };
    for (const Case& c : cases) {
        double re = c.re, im = c.im;
        dsp::ComplexPower(re, im, c.n);
        EXPECT_DOUBLE_EQ(re, c.er) << c.n;
        EXPECT_DOUBLE_EQ(im, c.ei) << c.n;
    }
}

} // namespace
