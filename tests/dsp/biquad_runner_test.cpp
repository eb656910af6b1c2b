// Second-order sections as the instrument runs them: the cascade and the parallel sum against the
// difference equation written out sample by sample, for every count of sections (the cascade
// runs them two at a time) and blocks split anywhere (the states carry over).
#include "dsp/kernels/CBiquadRunner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using Section = dsp::CBiquadRunner::Section;

std::vector<Section> sections(int count)
{
    std::vector<Section> out;
    for (int j = 0; j < count; ++j) {
        const double r = 0.5 + 0.04 * j; // stable poles r·e^(±jθ)
        const double theta = 0.3 + 0.2 * j;
        out.push_back({0.2 + 0.01 * j, -0.1 * j, 0.05, -2.0 * r * std::cos(theta), r * r});
    }
    return out;
}

// y[i] = b0·x[i] + b1·x[i − 1] + b2·x[i − 2] − a1·y[i − 1] − a2·y[i − 2], one section over the
// whole signal at a time (cascade) or each over the input (parallel), times the gain.
std::vector<double> direct(const std::vector<Section>& s, bool parallel, double gain,
                           const std::vector<double>& x)
{
    std::vector<double> sum(x.size(), 0.0);
    std::vector<double> in = x;
    for (const Section& q : s) {
        std::vector<double> y(x.size(), 0.0);
        for (size_t i = 0; i < x.size(); ++i) {
            const double x1 = i >= 1 ? in[i - 1] : 0.0, x2 = i >= 2 ? in[i - 2] : 0.0;
            const double y1 = i >= 1 ? y[i - 1] : 0.0, y2 = i >= 2 ? y[i - 2] : 0.0;
            y[i] = q.b0 * in[i] + q.b1 * x1 + q.b2 * x2 - q.a1 * y1 - q.a2 * y2;
        }
        if (parallel)
            for (size_t i = 0; i < x.size(); ++i)
                sum[i] += y[i];
        else
            in = y;
    }
    std::vector<double> out = parallel ? sum : in;
    for (double& v : out)
        v *= gain;
    return out;
}

} // namespace

TEST(BiquadRunner, CascadeAndParallelAreTheDifferenceEquation)
{
    std::vector<double> x(40);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = std::sin(0.7 * static_cast<double>(i)) + (i == 0 ? 1.0 : 0.0);
    for (const bool parallel : {false, true}) {
        for (int count = 1; count <= 7; ++count) {
            const std::vector<Section> s = sections(count);
            const std::vector<double> expected = direct(s, parallel, 0.5, x);
            // Whole, and split into blocks of 1, 2 and 3 samples and one of the rest.
            for (const std::vector<int>& blocks : {std::vector<int>{40}, std::vector<int>{1, 2, 3, 34}}) {
                SCOPED_TRACE(testing::Message() << (parallel ? "parallel " : "cascade ") << count
                                                << " sections, blocks " << blocks.size());
                dsp::CBiquadRunner runner;
                runner.configure(s, parallel, 0.5);
                std::vector<double> y = x;
                int at = 0;
                for (int n : blocks) {
                    runner.run(y.data() + at, n);
                    at += n;
                }
                for (size_t i = 0; i < y.size(); ++i)
                    ASSERT_NEAR(y[i], expected[i], 1e-13 * (1.0 + std::fabs(expected[i]))) << "sample " << i;
            }
        }
    }
}

TEST(BiquadRunner, ResetStartsFromRestAndNoSectionsGiveSilence)
{
    dsp::CBiquadRunner runner;
    runner.configure(sections(3), false, 1.0);
    std::vector<double> a{1.0, 0.0, 0.0, 0.0};
    runner.run(a.data(), 4);
    runner.reset();
    std::vector<double> b{1.0, 0.0, 0.0, 0.0};
    runner.run(b.data(), 4);
    EXPECT_EQ(a, b);
    dsp::CBiquadRunner empty;
    std::vector<double> c{1.0, 2.0};
    empty.run(c.data(), 2);
    EXPECT_EQ(c, (std::vector<double>{0.0, 0.0}));
}
