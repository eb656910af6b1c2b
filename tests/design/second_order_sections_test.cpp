// Second-order sections of designed filters: their product is the filter's own response, for the
// cascade, the parallel (impulse-invariance) form and analog filters.
#include "designer/design/IirDesign.h"
#include "designer/design/SecondOrderSections.h"
#include "designer/design/SectionResponse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace design;

namespace {

// Every case runs at a 48 kHz sample rate; lowpass and highpass cases pass 0 for f2 and f4, while
// bandpass and bandstop cases fill all four edges.
IirParams userParams(int band, int prototype, Target target, int f1, int f2, int f3, int f4, int rp, int as)
{
    IirParams s;
    s.band = band;
    s.prototype = prototype;
    s.target = target;
    s.fs = 48000;
    s.f1 = f1;
    s.f2 = f2;
    s.f3 = f3;
    s.f4 = f4;
    s.rp = rp;
    s.as = as;
    return s;
}

} // namespace

// For each case the order is settled, the sections are designed and turned into biquads, and the
// biquads' response is compared with the sections' own response at 401 evenly spaced frequencies.
TEST(SecondOrderSections, ProductIsTheFiltersResponse)
{
    struct Case {
        const char* name;
        IirParams params;
        int order; // 0: the estimate
    };
    const Case cases[] = {
        {"elliptic bandstop",
         userParams(kBandstop, kElliptic, Target::Bilinear, 9000, 15000, 8500, 15500, 1, 60), 0},
        {"Chebyshev I bandpass",
         userParams(kBandpass, kChebyshev1, Target::Bilinear, 2000, 4000, 1000, 6000, 1, 40), 0},
        {"Butterworth lowpass of odd order",
         userParams(kLowpass, kButterworth, Target::Bilinear, 2000, 0, 4000, 0, 1, 40), 5},
        {"Chebyshev II highpass",
         userParams(kHighpass, kChebyshev2, Target::Bilinear, 2000, 0, 4000, 0, 1, 50), 0},
        {"parallel Butterworth lowpass",
         userParams(kLowpass, kButterworth, Target::ImpulseInvariance, 2000, 0, 4000, 0, 1, 40), 0},
        {"parallel Chebyshev I bandpass",
         userParams(kBandpass, kChebyshev1, Target::ImpulseInvariance, 2000, 4000, 1000, 6000, 1, 40), 0},
        {"parallel Bessel lowpass",
         userParams(kLowpass, kBessel, Target::ImpulseInvariance, 2000, 0, 4000, 0, 3, 15), 6},
        {"analog elliptic bandpass",
         userParams(kBandpass, kElliptic, Target::Analog, 2000, 4000, 1000, 6000, 1, 40), 0},
        {"analog Butterworth highpass",
         userParams(kHighpass, kButterworth, Target::Analog, 2000, 0, 4000, 0, 1, 40), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        // An order of 0 in the table takes estimateIir's result; a positive one, such as 5 for the
        // odd Butterworth lowpass, is used as given.
        const int order = c.order > 0 ? c.order : estimateIir(c.params, error);
        ASSERT_GT(order, 0) << error;
        Sections s;
        ASSERT_GT(designIir(c.params, order, s, error), 0.0) << error;
        const bool analog = c.params.target == Target::Analog;
        std::vector<Biquad> sos;
        ASSERT_TRUE(toSecondOrderSections(s, analog, sos));
        // Caps the biquad count at half the total section order, rounded up, plus one: a total
        // order of 7 allows (7 + 1) / 2 + 1 = 5 biquads.
        EXPECT_LE(static_cast<int>(sos.size()), (s.count * s.sectionOrder + 1) / 2 + 1);
        for (const Biquad& q : sos) {
            // Only digital biquads must come out normalised with a[0] exactly 1; analog ones are
            // left as they are.
            if (!analog) {
                EXPECT_EQ(q.a[0], 1.0);
            }
        }
        // Digital cases sweep 0 to π; analog cases sweep 0 to 5·(f3 + f4). The bandpass with f3 =
        // 1000 and f4 = 6000 reaches 35000, and the highpass with f4 = 0 reaches 20000.
        const double top = analog ? 5.0 * c.params.f4 + 5.0 * c.params.f3 : 3.141592653589793;
        // A first pass finds the peak magnitude, so that the tolerance below is relative to the
        // filter's largest gain and not to the gain at each point, which is tiny in the stopband.
        double peak = 0.0;
        for (int i = 0; i <= 400; ++i)
            peak = std::max(peak, std::abs(analog ? analogResponseAt(s, top * i / 400.0)
                                                  : sectionsResponseAt(s, top * i / 400.0)));
        for (int i = 0; i <= 400; ++i) {
            const double f = top * i / 400.0;
            const std::complex<double> own = analog ? analogResponseAt(s, f) : sectionsResponseAt(s, f);
            const std::complex<double> mine = biquadResponseAt(sos, analog, f);
            // A parallel form's numerator is a sum of fractions, formed and factored in double:
            // it carries the rounding of that sum, a few units in 1e-9 of the peak.
            const double tolerance = s.parallel ? 1e-8 : 1e-9;
            // ASSERT ends the case at the first frequency that is off, so a bad case reports one
            // point rather than hundreds.
            ASSERT_LE(std::abs(mine - own), tolerance * peak) << "at " << f;
        }
    }
}

// A default Sections and a section whose numerator and denominator are all zeros must both be
// refused, and a refusal must leave the output vector empty.
TEST(SecondOrderSections, EmptyOrDamagedSectionsAreRefused)
{
    std::vector<Biquad> sos;
    EXPECT_FALSE(toSecondOrderSections(Sections{}, false, sos));
    Sections s;
    s.count = 1;
    s.sectionOrder = 2;
    s.b = {0.0, 0.0, 0.0};
    s.a = {0.0, 0.0, 0.0};
    EXPECT_FALSE(toSecondOrderSections(s, false, sos));
    EXPECT_TRUE(sos.empty());
}
