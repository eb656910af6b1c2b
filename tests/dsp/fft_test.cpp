// FFT variants and the real FFT against a plain DFT and against the transform written out
// literally (cos/sin per stage and group, group-order butterflies): the fast code must give the
// very same numbers.
#include "dsp/kernels/Fft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Spectrum = std::vector<std::complex<double>>;

// Reference transform computed term by term in O(n^2) with no scaling: bin k sums
// x[t]·e^(sign·2πi·kt/n), so sign −1 gives the forward exponent and +1 the inverse one.
Spectrum plainDft(const std::vector<double>& re, const std::vector<double>& im, int sign)
{
    const std::size_t n = re.size();
    // 2π is formed in long double, so the reference roots and sums carry more precision than the
    // double code under test.
    const long double twoPi = 8.0L * std::atan(1.0L);
    // The roots repeat with period n, so one table of n roots serves every product k·t. For
    // example, with n=8, k=3 and t=5, the index is 15 % 8 = 7.
    std::vector<std::complex<long double>> roots(n);
    for (std::size_t t = 0; t < n; ++t) {
        const long double angle = sign * twoPi * static_cast<long double>(t) / n;
        roots[t] = {std::cos(angle), std::sin(angle)};
    }
    Spectrum out(n);
    for (std::size_t k = 0; k < n; ++k) {
        std::complex<long double> sum = 0;
        for (std::size_t t = 0; t < n; ++t)
            sum += std::complex<long double>(re[t], im[t]) * roots[(k * t) % n];
        // The sum is narrowed to double only once it is complete, so rounding from the reference
        // stays far below the 1e-12 tolerance.
        out[k] = {static_cast<double>(sum.real()), static_cast<double>(sum.imag())};
    }
    return out;
}

// Returns the largest absolute difference between output and scaled expectation, divided by the
// largest scaled expected magnitude. The tolerance therefore does not depend on the ±1000 input
// range or on n.
double relativeError(const std::vector<double>& re, const std::vector<double>& im, const Spectrum& expected,
                     double scale)
{
    double worst = 0.0;
    double largest = 0.0;
    for (std::size_t k = 0; k < expected.size(); ++k) {
        // The scale brings the unscaled reference to the variant's normalisation, for example 1/n
        // for a divided transform.
        const std::complex<double> want = expected[k] * scale;
        worst = std::max(worst, std::abs(std::complex<double>(re[k], im[k]) - want));
        largest = std::max(largest, std::abs(want));
    }
    return worst / largest;
}

// The transform evaluated the plain way: Rader bit reversal, then per stage and group one cos/sin pair.
void literalFft(std::vector<double>& xr, std::vector<double>& xi, int n, int m, int d, bool divide)
{
    // Rader's bit reversal: j holds the bit-reversed partner of i, and the pair is swapped once,
    // when i < j. With n=8 the swaps are (1,4) and (3,6); indices 0 and n−1 never move.
    int j = n / 2;
    for (int i = 1; i <= n - 2; ++i) {
        if (i < j) {
            std::swap(xr[i], xr[j]);
            std::swap(xi[i], xi[j]);
        }
        // Adds one to j in reversed bit order: leading set bits are cleared from the top down,
        // then the first clear bit is set.
        int k = n / 2;
        while (k <= j) {
            j -= k;
            k /= 2;
        }
        j += k;
    }
    // Each stage merges blocks of span points into blocks of 2·span. Group g uses the angle
    // 2π·g·2^(m−stage)/n; for n=8 and stage 2, group 1 gives p=2 and θ=π/2.
    for (int stage = 1; stage <= m; ++stage) {
        const int span = 1 << (stage - 1);
        for (int g = 0; g < span; ++g) {
            const int p = g * (1 << (m - stage));
            // Cosine and sine are evaluated per group rather than taken from a table. The exact
            // ASSERT_EQ below needs the fast code to produce the same twiddles and the same order
            // of operations.
            const double theta = p * (6.28318530717958 / n);
            const double c = std::cos(theta);
            // d=1 yields the twiddle e^(−iθ), the forward exponent sign; d=−1 yields e^(+iθ).
            const double s = -d * std::sin(theta);
            // Visits every index congruent to g modulo 2·span and pairs it with the index span
            // above it.
            for (int k = g; k <= n - 1; k += 2 * span) {
                const double tr = xr[k + span] * c - xi[k + span] * s;
                const double ti = xr[k + span] * s + xi[k + span] * c;
                xr[k + span] = xr[k] - tr;
                xi[k + span] = xi[k] - ti;
                xr[k] = xr[k] + tr;
                xi[k] = xi[k] + ti;
            }
        }
    }
    // Division by n comes only after all stages, matching the divided variants.
    if (divide)
        for (int i = 0; i < n; ++i) {
            xr[i] = xr[i] / n;
            xi[i] = xi[i] / n;
        }
}

// Seeded, so any failing case can be reproduced. Values lie in [−1000, 1000).
std::vector<double> randomVector(std::size_t n, unsigned seed)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> dist(-1000.0, 1000.0);
    std::vector<double> v(n);
    for (double& x : v)
        x = dist(gen);
    return v;
}

enum class Variant { Scaled, Forward, Inverse, Unscaled };

// Pairs an entry point with the DFT it must equal, meaning its exponent sign and whether the
// result is divided by n.
struct VariantCase {
    const char* name;
    Variant variant;
    int sign;    // exponent sign of the DFT
    bool divide; // divided by n
};

// Scaled calls the four-argument overload. Forward and Inverse pass the direction as an int8 of +1
// or −1; Unscaled calls the separate function.
void runVariant(Variant v, std::vector<double>& re, std::vector<double>& im, int n, int m)
{
    switch (v) {
    case Variant::Scaled:
        dsp::ComplexFft(re.data(), im.data(), n, m);
        break;
    case Variant::Forward:
        dsp::ComplexFft(re.data(), im.data(), n, m, std::int8_t(1));
        break;
    case Variant::Inverse:
        dsp::ComplexFft(re.data(), im.data(), n, m, std::int8_t(-1));
        break;
    case Variant::Unscaled:
        dsp::ComplexFftUnscaled(re.data(), im.data(), n, m);
        break;
    }
}

class ComplexFftTest : public ::testing::TestWithParam<std::tuple<VariantCase, int>>
{
};

TEST_P(ComplexFftTest, MatchesPlainDftAndLiteralTransform)
{
    const auto [c, m] = GetParam();
    const int n = 1 << m;
    // Seeds differ between the real and imaginary parts and between sizes, so no two cases share
    // inputs.
    const std::vector<double> re0 = randomVector(n, 11u + m);
    const std::vector<double> im0 = randomVector(n, 97u + m);

    std::vector<double> re = re0, im = im0;
    runVariant(c.variant, re, im, n, m);
    const Spectrum expected = plainDft(re0, im0, c.sign);
    // First checks closeness to the reference; the exact comparison against the literal transform
    // follows.
    EXPECT_LT(relativeError(re, im, expected, c.divide ? 1.0 / n : 1.0), 1e-12);

    std::vector<double> lr = re0, li = im0;
    // literalFft's d is the negated exponent sign, so sign −1 becomes d=1.
    literalFft(lr, li, n, m, c.sign == -1 ? 1 : -1, c.divide);
    for (int k = 0; k < n; ++k) {
        // ASSERT stops at the first differing bin instead of reporting every bin.
        ASSERT_EQ(re[k], lr[k]) << "bin " << k;
        ASSERT_EQ(im[k], li[k]) << "bin " << k;
    }
}

// Four variants times eight sizes give 32 cases, with n from 2 to 4096 and names such as
// "Inverse_m10".
INSTANTIATE_TEST_SUITE_P(
    Sizes, ComplexFftTest,
    ::testing::Combine(::testing::Values(VariantCase{"Scaled", Variant::Scaled, -1, true},
                                         VariantCase{"Forward", Variant::Forward, -1, false},
                                         VariantCase{"Inverse", Variant::Inverse, +1, true},
                                         VariantCase{"Unscaled", Variant::Unscaled, -1, false}),
                       ::testing::Values(1, 2, 3, 4, 5, 8, 10, 12)),
    [](const ::testing::TestParamInfo<std::tuple<VariantCase, int>>& info) {
        return std::string(std::get<0>(info.param).name) + "_m" + std::to_string(std::get<1>(info.param));
    });

TEST(ComplexFft, ImpulseGivesFlatSpectrum)
{
    for (const bool scaled : {true, false}) {
        std::vector<double> re(64, 0.0), im(64, 0.0);
        // A unit impulse at index 0 makes every bin equal x[0]·1 = 1. The scaled transform divides
        // this by 64.
        re[0] = 1.0;
        if (scaled)
            dsp::ComplexFft(re.data(), im.data(), 64, 6);
        else
            dsp::ComplexFftUnscaled(re.data(), im.data(), 64, 6);
        for (int k = 0; k < 64; ++k) {
            EXPECT_DOUBLE_EQ(re[k], scaled ? 1.0 / 64 : 1.0);
            EXPECT_DOUBLE_EQ(im[k], 0.0);
        }
    }
}

TEST(ComplexFft, InverseUndoesForward)
{
    const std::vector<double> re0 = randomVector(4096, 5), im0 = randomVector(4096, 6);
    std::vector<double> re = re0, im = im0;
    // Forward does not divide and Inverse divides by n, so applying both returns the input up to
    // rounding. The absolute tolerance of 1e-9 applies to values up to 1000.
    dsp::ComplexFft(re.data(), im.data(), 4096, 12, std::int8_t(1));
    dsp::ComplexFft(re.data(), im.data(), 4096, 12, std::int8_t(-1));
    for (int k = 0; k < 4096; ++k) {
        EXPECT_NEAR(re[k], re0[k], 1e-9);
        EXPECT_NEAR(im[k], im0[k], 1e-9);
    }
}

class RealFftTest : public ::testing::TestWithParam<std::tuple<dsp::FftVariant, int>>
{
};

TEST_P(RealFftTest, MatchesPlainDft)
{
    const auto [variant, m] = GetParam();
    const int n = 1 << m;
    const std::vector<double> x0 = randomVector(n, 1234u + m);
    // im is prefilled with 123 so that any value RealFft failed to overwrite would spoil the
    // comparison.
    std::vector<double> re = x0, im(n, 123.0); // im is output only
    dsp::RealFft(re.data(), im.data(), n, m, variant);
    const Spectrum expected = plainDft(x0, std::vector<double>(n, 0.0), -1);
    // The scaled real transform normalises by 2/n, not by the 1/n of the scaled complex transform.
    const double scale = variant == dsp::FftVariant::Scaled ? 2.0 / n : 1.0;
    EXPECT_LT(relativeError(re, im, expected, scale), 1e-12);
    // For real input the DC and Nyquist bins must have an exactly zero imaginary part. The other
    // bins must be exact conjugate mirrors, not just close.
    EXPECT_EQ(im[0], 0.0);
    EXPECT_EQ(im[n / 2], 0.0);
    for (int k = 1; k < n / 2; ++k) {
        EXPECT_EQ(re[n - k], re[k]);
        EXPECT_EQ(im[n - k], -im[k]);
    }
}

// m ranges from 2 to 11, so n ranges from 4 to 2048.
INSTANTIATE_TEST_SUITE_P(Sizes, RealFftTest,
                         ::testing::Combine(::testing::Values(dsp::FftVariant::Scaled,
                                                              dsp::FftVariant::Directional,
                                                              dsp::FftVariant::Unscaled),
                                            ::testing::Values(2, 3, 4, 7, 11)),
                         [](const ::testing::TestParamInfo<std::tuple<dsp::FftVariant, int>>& info) {
                             const dsp::FftVariant v = std::get<0>(info.param);
                             const char* name = v == dsp::FftVariant::Scaled        ? "Scaled"
                                                : v == dsp::FftVariant::Directional ? "Directional"
                                                                                    : "Unscaled";
                             return std::string(name) + "_m" + std::to_string(std::get<1>(info.param));
                         });

TEST(RealFft, EightSamplesEqualComplexTransform)
{
    std::vector<double> x = {1, -2, 3.5, 4, 0, -1, 2, 7};
    std::vector<double> cr = x, ci(8, 0.0), im(8, 0.0);
    dsp::ComplexFftUnscaled(cr.data(), ci.data(), 8, 3);
    // The same samples pass through both transforms. The full real-FFT spectrum must match the
    // complex transform of those samples with a zero imaginary part.
    dsp::RealFft(x.data(), im.data(), 8, 3, dsp::FftVariant::Unscaled);
    for (int k = 0; k < 8; ++k) {
        EXPECT_NEAR(x[k], cr[k], 1e-12);
        EXPECT_NEAR(im[k], ci[k], 1e-12);
    }
    EXPECT_EQ(im[0], 0.0);
    EXPECT_EQ(im[4], 0.0);
}

} // namespace

namespace {

TEST(ComplexFft, SurplusStagesDoNothing)
{
    // Stages whose span reaches n have no butterflies; a huge stage count must not blow up.
    const std::vector<double> re0 = randomVector(8, 1), im0 = randomVector(8, 2);
    std::vector<double> a = re0, ai = im0, b = re0, bi = im0;
    dsp::ComplexFftUnscaled(a.data(), ai.data(), 8, 3);
    dsp::ComplexFftUnscaled(b.data(), bi.data(), 8, 255);
    // Whole vectors are compared exactly, so the extra stages must not change a single bit.
    EXPECT_EQ(a, b);
    EXPECT_EQ(ai, bi);
}

} // namespace
