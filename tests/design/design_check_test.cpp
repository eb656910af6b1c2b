// Checks of finished IIR and analog designs: what rounding or the method cannot deliver is
// refused with a message naming the cause, and sound designs pass unchanged.
#include "designer/design/DesignCheck.h"
#include "designer/design/DesignMessages.h"
#include "designer/design/IirDesign.h"
#include "designer/design/SectionResponse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace design;

namespace {

IirParams userParams(int band, int prototype, Target target, int fs, int f1, int f2, int f3, int f4, int rp,
                     int as)
{
    IirParams s;
    s.band = band;
    s.prototype = prototype;
    s.target = target;
    s.fs = fs;
    s.f1 = f1;
    s.f2 = f2;
    s.f3 = f3;
    s.f4 = f4;
    s.rp = rp;
    s.as = as;
    return s;
}

// Band edges of a sound set of parameters per band type (f3 < f1 < f2 < f4 for both band forms).
IirParams sound(int band, int prototype, Target target, int variant)
{
    const bool lowHigh = band <= kHighpass;
    switch (variant) {
    case 0:
        return lowHigh ? userParams(band, prototype, target, 48000, 2000, 0, 4000, 0, 1, 40)
                       : userParams(band, prototype, target, 48000, 2000, 4000, 1000, 6000, 1, 40);
    case 1:
        return lowHigh ? userParams(band, prototype, target, 44100, 1000, 0, 1500, 0, 1, 60)
                       : userParams(band, prototype, target, 44100, 1000, 1500, 700, 2000, 1, 60);
    default:
        return lowHigh ? userParams(band, prototype, target, 8000, 300, 0, 600, 0, 2, 50)
                       : userParams(band, prototype, target, 8000, 500, 1000, 300, 1500, 2, 50);
    }
}

} // namespace

// What the designer used to save without a word: each is refused, names its cause and, where
// rounding is the cause, the largest order that works (which does work, and one step more does
// not), and leaves no sections behind.
TEST(DesignCheck, BrokenDesignsAreRefusedWithTheirCause)
{
    struct Case {
        const char* name;
        IirParams params;
        int order; // 0: the estimate
        const char* cause;
    };
    const Case cases[] = {
        {"typed elliptic order 50: poles on the unit circle",
         userParams(kLowpass, kElliptic, Target::Bilinear, 48000, 6000, 0, 18000, 0, 3, 15), 50,
         msg::kCheckUnstable},
        {"impulse invariance at the estimate of a deep narrow lowpass: residues cancel",
         userParams(kLowpass, kButterworth, Target::ImpulseInvariance, 48000, 100, 0, 120, 0, 1, 80), 0,
         msg::kCheckInaccurate},
        {"typed bandpass of order 1000 by impulse invariance",
         userParams(kBandpass, kButterworth, Target::ImpulseInvariance, 48000, 12000, 15000, 9000, 18000, 3,
                    15),
         1000, msg::kCheckInaccurate},
        {"typed Chebyshev I of order 100: rounding of the running sections",
         userParams(kLowpass, kChebyshev1, Target::Bilinear, 48000, 4000, 0, 4100, 0, 1, 120), 100,
         msg::kCheckDoesNotRun},
    };
    const std::string largest = "该参数最高可用";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        const int order = c.order > 0 ? c.order : estimateIir(c.params, error);
        ASSERT_GT(order, 0) << error;
        Sections s;
        EXPECT_EQ(designIir(c.params, order, s, error), -1.0);
        EXPECT_EQ(error.rfind(c.cause, 0), 0u) << error;
        EXPECT_TRUE(s.a.empty() && s.b.empty());
        const size_t at = error.find(largest);
        ASSERT_NE(at, std::string::npos) << error;
        const int works = std::atoi(error.c_str() + at + largest.size());
        ASSERT_GT(works, 0) << error;
        ASSERT_LT(works, order);
        std::string worksError;
        const double gain = designIir(c.params, works, s, worksError);
        EXPECT_TRUE(gain > 0.0 || worksError.rfind("脉冲响应不变法的混叠过大", 0) == 0) << worksError;
        const int step = c.params.band >= kBandpass ? 2 : 1;
        EXPECT_EQ(designIir(c.params, works + step, s, worksError), -1.0);
        EXPECT_NE(worksError.find(largest), std::string::npos) << worksError;
    }
}

// The check itself on hand-made sections: each rule on its own.
TEST(DesignCheck, EachRuleOnItsOwn)
{
    const IirParams bilinear =
        userParams(kLowpass, kButterworth, Target::Bilinear, 48000, 2000, 0, 4000, 0, 1, 40);
    Sections s;
    s.order = 2;
    s.sectionOrder = 2;
    s.count = 1;
    s.b = {0.25, 0.5, 0.25};
    s.a = {0.25, -0.5, 1.0}; // poles at 0.25 ± 0.433j, |p| = 0.5
    s.gain = 1.0;
    std::string error;
    // DC gain 1/0.75: 2.5 dB above the passband.
    EXPECT_FALSE(checkDesign(bilinear, s, {}, 1.0, error));
    EXPECT_EQ(error.rfind("设计结果的增益异常", 0), 0u) << error;
    s.gain = 0.75;
    EXPECT_TRUE(checkDesign(bilinear, s, {}, 1.0, error)) << error;
    Sections unstable = s;
    unstable.a = {1.0, -2.0, 1.0}; // double pole at z = 1
    EXPECT_FALSE(checkDesign(bilinear, unstable, {}, 1.0, error));
    EXPECT_EQ(error, msg::kCheckUnstable);
    unstable.a = {1.21, 0.0, 1.0}; // |p| = 1.1
    EXPECT_FALSE(checkDesign(bilinear, unstable, {}, 1.0, error));
    Sections damaged = s;
    damaged.b[1] = NAN;
    EXPECT_FALSE(checkDesign(bilinear, damaged, {}, 1.0, error));
    EXPECT_EQ(error, msg::kCheckNotFinite);
    damaged = s;
    damaged.gain = INFINITY;
    EXPECT_FALSE(checkDesign(bilinear, damaged, {}, 1.0, error));
    EXPECT_EQ(error, msg::kCheckNotFinite);
}

// Sound designs at the estimated order pass: every prototype, every method, every band type the
// method allows, at three rates and limits; by impulse invariance they pass when they meet Rp and
// As within 0.1 dB at the edges and are refused for aliasing otherwise.
TEST(DesignCheck, SoundDesignsAtTheEstimatedOrderPass)
{
    for (const Target target : {Target::ImpulseInvariance, Target::Bilinear, Target::Analog}) {
        for (int band = kLowpass; band <= kBandstop; ++band) {
            if (target == Target::ImpulseInvariance && (band == kHighpass || band == kBandstop))
                continue;
            for (int prototype = kButterworth; prototype <= kBessel; ++prototype) {
                for (int variant = 0; variant < 3; ++variant) {
                    const IirParams s = sound(band, prototype, target, variant);
                    SCOPED_TRACE(testing::Message()
                                 << "target " << static_cast<int>(target) << " band " << band << " prototype "
                                 << prototype << " variant " << variant);
                    std::string error;
                    int n = estimateIir(s, error);
                    if (prototype == kBessel && n < 0) {
                        // The gentle Bessel slope cannot reach As in every transition band.
                        EXPECT_EQ(error.rfind("贝塞尔滤波器", 0), 0u) << error;
                        continue;
                    }
                    ASSERT_GT(n, 0) << error;
                    if (prototype == kBessel)
                        n = std::min(n, band >= kBandpass ? 2 * kMaxBesselOrder : kMaxBesselOrder);
                    Sections sec;
                    const double gain = designIir(s, n, sec, error);
                    if (target != Target::ImpulseInvariance) {
                        EXPECT_GT(gain, 0.0) << error;
                        continue;
                    }
                    // Impulse invariance is held to Rp and As within 0.1 dB at the edges: what
                    // aliasing leaves short is refused and says what it reaches.
                    if (gain < 0.0) {
                        EXPECT_EQ(error.rfind("脉冲响应不变法的混叠过大", 0), 0u) << error;
                        continue;
                    }
                    const EdgeLosses reached = edgeLosses(s, sec);
                    EXPECT_LE(reached.pass, s.rp + kEdgeToleranceDb);
                    EXPECT_GE(reached.stop, s.as - kEdgeToleranceDb);
                }
            }
        }
    }
}
