// IIR section layout and FilterSamples (cascade and parallel), history and overflow handling.
#include "dsp/filters/CAlgFilter.h"
#include "dsp/filters/CFirFilter.h"
#include "dsp/filters/CIirFilter.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

namespace {

struct LayoutCase {
    int type; // zero-based band type
    int order;
    int sections;
    int sectionOrder;
    int roots;
};

TEST(IirLayout, SectionsAndRootCounts)
{
    const LayoutCase cases[] = {
        {0, 3, 2, 2, 4}, // lowpass of order 3: 2 sections of 3 coefficients, 4 poles
        {1, 4, 2, 2, 4}, {0, 1, 1, 2, 2},
        {3, 6, 2, 4, 8}, // bandstop of order 6: 2 sections of 5 coefficients, 8 poles
        {2, 8, 2, 4, 8}, {2, 4, 1, 4, 4},
    };
    for (const LayoutCase& c : cases) {
        EXPECT_EQ(dsp::CBasicFilter::SectionCount(c.type, c.order), c.sections);
        EXPECT_EQ(dsp::CBasicFilter::SectionOrder(c.type), c.sectionOrder);
        dsp::CIirFilter f;
        f.SetType(c.type);
        f.SetOrder(c.order);
        EXPECT_EQ(f.GetRootCount(), c.roots);
        dsp::CAlgFilter g;
        g.SetType(c.type);
        g.SetOrder(c.order);
        EXPECT_EQ(g.GetRootCount(), c.roots);
    }
}

TEST(IirLayout, TypesAndConstructionValues)
{
    dsp::CIirFilter iir;
    iir.SetType(2);
    EXPECT_EQ(iir.GetType(), 2);
    dsp::CFirFilter fir;
    fir.SetType(2);
    EXPECT_EQ(fir.GetType(), 2);
    EXPECT_EQ(dsp::CIirFilter().GetInterval(), 1.0);
    EXPECT_EQ(dsp::CIirFilter().GetGain(), 1.0);
    EXPECT_EQ(dsp::CAlgFilter().GetGain(), 1.0);
    EXPECT_EQ(dsp::CFirFilter().GetKaiserBeta(), 2.12);
    EXPECT_EQ(dsp::CAlgFilter().GetSampleRate(), -1);
    EXPECT_EQ(dsp::CFirFilter().GetMethod(), -1);
}

// Lowpass of order 3 (two sections of order 2, the second first-order and padded at z^0).
dsp::CIirFilter makeLowpass(int method)
{
    dsp::CIirFilter f;
    f.SetType(0);
    f.SetOrder(3);
    f.SetMethod(method);
    f.SetGain(0.5);
    f.SetSections({0.2, 0.4, 0.2, /**/ 0.0, 0.3, 0.3}, {0.5, -0.6, 1.0, /**/ 0.0, -0.4, 1.0});
    return f;
}

// The recursion written per section over whole blocks, as a reference.
std::vector<double> referenceSections(const dsp::CIirFilter& f, const std::vector<double>& x)
{
    const std::vector<double>& b = f.numerators();
    const std::vector<double>& a = f.denominators();
    const int k = 2;
    const bool parallel = f.GetMethod() == dsp::CIirFilter::ImpulseInvariance;
    std::vector<double> input = x, sum(x.size(), 0.0);
    for (int j = 0; j < 2; ++j) {
        const double* bj = &b[j * 3];
        const double* aj = &a[j * 3];
        std::vector<double> y(x.size(), 0.0);
        for (std::size_t i = 0; i < x.size(); ++i) {
            double v = 0.0;
            for (int m = 0; m <= k; ++m)
                if (i >= static_cast<std::size_t>(m))
                    v += bj[k - m] * input[i - m];
            for (int m = 1; m <= k; ++m)
                if (i >= static_cast<std::size_t>(m))
                    v -= aj[k - m] * y[i - m];
            y[i] = v;
        }
        if (parallel)
            for (std::size_t i = 0; i < x.size(); ++i)
                sum[i] += y[i];
        else
            input = y;
    }
    std::vector<double> out = parallel ? sum : input;
    for (double& v : out)
        v *= f.GetGain();
    return out;
}

TEST(IirFilterSamples, CascadeAndParallelMatchTheRecursion)
{
    for (const int method : {dsp::CIirFilter::Bilinear, dsp::CIirFilter::ImpulseInvariance}) {
        dsp::CIirFilter f = makeLowpass(method);
        std::vector<double> x(64);
        std::vector<int> samples(64);
        for (int i = 0; i < 64; ++i) {
            samples[i] = (i % 9 - 4) * 1000 + (i == 0 ? 30000 : 0);
            x[i] = samples[i];
        }
        const std::vector<double> expected = referenceSections(f, x);
        std::vector<double> rest = x;
        f.FilterFromRest(rest.data(), 64);
        // Two blocks through FilterSamples equal one pass: the state carries over.
        f.FilterSamples(samples.data(), 20);
        f.FilterSamples(samples.data() + 20, 44);
        for (int i = 0; i < 64; ++i) {
            EXPECT_NEAR(rest[i], expected[i], 1e-9);
            EXPECT_EQ(samples[i], static_cast<int>(expected[i])) << "method " << method << " i " << i;
        }
    }
}

TEST(IirFilterSamples, ResponsesStartFromRestWhateverWasFiltered)
{
    dsp::CIirFilter f = makeLowpass(dsp::CIirFilter::Bilinear);
    std::vector<int> noise(100, 20000);
    f.FilterSamples(noise.data(), 100);
    std::vector<double> a(10, 0.0), b(10, 0.0);
    a[0] = b[0] = 1.0;
    f.FilterFromRest(a.data(), 10);
    dsp::CIirFilter fresh = makeLowpass(dsp::CIirFilter::Bilinear);
    fresh.FilterFromRest(b.data(), 10);
    EXPECT_EQ(a, b);

    // And ResetHistory makes FilterSamples start over.
    f.ResetHistory();
    std::vector<int> one = {10000, 0, 0};
    std::vector<int> two = one;
    f.FilterSamples(one.data(), 3);
    fresh.FilterSamples(two.data(), 3);
    EXPECT_EQ(one, two);
}

TEST(IirFilterSamples, UnstableFilterSaturatesThenRecovers)
{
    // y = x + 2·y[−1]: grows past the 32-bit range and then past the double range.
    dsp::CIirFilter f;
    f.SetType(0);
    f.SetOrder(1);
    f.SetMethod(dsp::CIirFilter::Bilinear);
    f.SetSections({0.0, 0.0, 1.0}, {0.0, -2.0, 1.0});
    std::vector<int> x(3000, 0);
    x[0] = 1;
    f.FilterSamples(x.data(), 3000);
    EXPECT_EQ(x[10], 1024);
    EXPECT_EQ(x[40], INT_MAX);
    // Once the value overflowed, the state is cleared: the impulse response does not poison
    // the channel for good and the rest of the block is quiet.
    EXPECT_EQ(x[2999], 0);
    std::vector<int> y = {1, 0, 0};
    f.FilterSamples(y.data(), 3);
    EXPECT_EQ(y, (std::vector<int>{1, 2, 4}));
}

TEST(IirFilterSamples, NotANumberGainGivesZero)
{
    dsp::CIirFilter f = makeLowpass(dsp::CIirFilter::Bilinear);
    f.SetGain(std::nan(""));
    std::vector<int> x = {1000, 2000};
    f.FilterSamples(x.data(), 2);
    EXPECT_EQ(x, (std::vector<int>{0, 0}));
}

TEST(AlgFilter, FilterSamplesHasNoEffect)
{
    dsp::CAlgFilter f;
    std::vector<int> x = {1, 2, 3};
    f.FilterSamples(x.data(), 3);
    EXPECT_EQ(x, (std::vector<int>{1, 2, 3}));
}

} // namespace
