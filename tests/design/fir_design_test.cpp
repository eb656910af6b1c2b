// FIR window design: estimate, validation, taps and their symmetry, SciPy reference taps.
#include "designer/design/DesignMessages.h"
#include "designer/design/FirDesign.h"
#include "dsp/filters/CFirFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

using namespace design;

namespace {

// Fills band, rate, the four edges and the attenuation. Other FirParams fields keep their
// defaults.
FirParams params(int band, int fs, int f1, int f2, int f3, int f4, int a)
{
    FirParams s;
    s.band = band;
    s.fs = fs;
    s.f1 = f1;
    s.f2 = f2;
    s.f3 = f3;
    s.f4 = f4;
    s.attenuation = a;
    return s;
}

struct EstimateCase {
    const char* name;
    FirParams params;
    int window;
    int length;
    double beta;
};

} // namespace

// The expected lengths are SciPy's (tests/design/fir_lengths.py): the first fixed window whose
// table attenuation reaches A and Kaiser, each from the textbook length shortened while, or
// lengthened until, the stopband of scipy.signal.firwin reaches A on a dense grid.
TEST(FirEstimate, ProposesWindowAndLength)
{
    // Kaiser beta follows the usual Kaiser rule. Above 50 dB it is 0.1102·(A - 8.7); for 21 < A ≤
    // 50 it is 0.5842·(A - 21)^0.4 + 0.07886·(A - 21). The 50 dB bandstop case therefore uses the
    // second branch with 29 = 50 - 21. Fixed windows expect beta 0.
    const EstimateCase cases[] = {
        {"rectangle at 15 dB", params(kLowpass, 48000, 6000, 0, 18000, 0, 15), kRectangle, 3, 0.0},
        {"Kaiser shorter than Blackman at 60 dB", params(kLowpass, 48000, 6000, 0, 18000, 0, 60), kKaiser, 19,
         0.1102 * (60 - 8.7)},
        {"highpass odd", params(kHighpass, 48000, 6000, 0, 18000, 0, 15), kRectangle, 3, 0.0},
        {"rectangle at exactly its 21 dB", params(kLowpass, 48000, 6000, 0, 18000, 0, 21), kRectangle, 4,
         0.0},
        {"80 dB is always Kaiser", params(kLowpass, 48000, 6000, 0, 18000, 0, 80), kKaiser, 23,
         0.1102 * (80 - 8.7)},
        {"Kaiser beats Hann at 40 dB", params(kLowpass, 48000, 6000, 0, 9000, 0, 40), kKaiser, 38,
         0.5842 * std::pow(19.0, 0.4) + 0.07886 * 19.0},
        {"bandstop odd, narrower transition decides", params(kBandstop, 48000, 9000, 15000, 6000, 18000, 50),
         kKaiser, 49, 0.5842 * std::pow(29.0, 0.4) + 0.07886 * 29.0},
    };
    for (const EstimateCase& c : cases) {
        SCOPED_TRACE(c.name);
        FirEstimate e;
        std::string error;
        // The return value is the proposed length itself, and it is also stored in e.length.
        EXPECT_EQ(estimateFir(c.params, e, error), c.length);
        EXPECT_EQ(e.window, c.window);
        EXPECT_EQ(e.length, c.length);
        EXPECT_NEAR(e.beta, c.beta, 1e-12);
    }
}

// Each case must produce exactly the named message. Where several rules are broken, the first one
// checked decides, and every refusal returns -1 and sets length to -1.
TEST(FirEstimate, RefusesInOrderWithTheDialogTexts)
{
    struct Case {
        FirParams params;
        const char* message;
    };
    const Case cases[] = {
        {params(kLowpass, 0, 6000, 0, 18000, 0, 15), msg::kZeroParameter},
        {params(kLowpass, 48000, 6000, 0, 18000, 0, 0), msg::kZeroParameter},
        {params(kBandpass, 48000, 12000, 0, 9000, 18000, 15), msg::kZeroParameter},
        // Zero comes before the Nyquist check even when an edge is also too high.
        {params(kLowpass, 48000, 0, 0, 30000, 0, 15), msg::kZeroParameter},
        {params(kLowpass, 48000, 6000, 0, 24000, 0, 15), msg::kAboveNyquist},
        {params(kLowpass, 48000, 18000, 0, 6000, 0, 15), msg::kLowpassOrder},
        {params(kHighpass, 48000, 18000, 0, 6000, 0, 15), msg::kHighpassOrder},
        {params(kBandpass, 48000, 15000, 12000, 9000, 18000, 15), msg::kBandpassPassOrder},
        {params(kBandpass, 48000, 12000, 15000, 18000, 9000, 15), msg::kBandpassStopOrder},
        {params(kBandpass, 48000, 12000, 15000, 12000, 18000, 15), msg::kBandpassLowerEdge},
        {params(kBandpass, 48000, 12000, 15000, 9000, 15000, 15), msg::kBandpassUpperEdge},
        {params(kBandstop, 48000, 15000, 9000, 6000, 18000, 15), msg::kBandstopStopOrder},
        {params(kBandstop, 48000, 9000, 15000, 18000, 6000, 15), msg::kBandstopPassOrder},
        {params(kBandstop, 48000, 9000, 15000, 9000, 18000, 15), msg::kBandstopLowerEdge},
        {params(kBandstop, 48000, 9000, 15000, 6000, 15000, 15), msg::kBandstopUpperEdge},
        {params(kLowpass, 48000, -6000, 0, 18000, 0, 15), msg::kNegativeParameter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        FirEstimate e;
        std::string error;
        EXPECT_EQ(estimateFir(c.params, e, error), -1);
        EXPECT_EQ(e.length, -1);
        EXPECT_EQ(error, c.message);
    }
}

// The length needed here exceeds the longest window on offer, so the estimate refuses instead of
// returning an overflowed or huge length.
TEST(FirEstimate, TinyTransitionStaysDefined)
{
    FirEstimate e;
    std::string error;
    // A transition of 1 Hz at 2 GHz needs far more than the longest window offered: refused.
    const int n = estimateFir(params(kHighpass, 2000000000, 1, 0, 2, 0, 200), e, error);
    EXPECT_EQ(n, -1);
    EXPECT_EQ(error, msg::kDialogLongLength);
}

TEST(FirDesign, SingleTapIsTheCutOffOverPi)
{
    std::vector<double> h;
    std::string error;
    // A successful design returns 1. With the cutoff midway at 12000 Hz, the single tap is ωc/π.
    ASSERT_EQ(designFir(params(kLowpass, 48000, 6000, 0, 18000, 0, 15), kRectangle, 1, 0.0, h, error), 1);
    ASSERT_EQ(h.size(), 1u);
    EXPECT_DOUBLE_EQ(h[0], 0.5); // ωc1 = 2π·12000/48000 = π/2
}

// h starts with a tap to show that a refusal empties it. Zero length and a length above
// kMaxFirLength return -1. An even length for a highpass or bandstop design returns -2.
TEST(FirDesign, RefusesBadLengths)
{
    std::vector<double> h{1.0};
    std::string error;
    EXPECT_EQ(designFir(params(kLowpass, 48000, 6000, 0, 18000, 0, 15), kRectangle, 0, 0.0, h, error), -1);
    EXPECT_EQ(error, msg::kZeroLength);
    EXPECT_TRUE(h.empty());
    EXPECT_EQ(designFir(params(kHighpass, 48000, 6000, 0, 18000, 0, 15), kHann, 10, 0.0, h, error), -2);
    EXPECT_EQ(error, msg::kDesignFailed);
    EXPECT_EQ(designFir(params(kBandstop, 48000, 9000, 15000, 6000, 18000, 15), kHann, 10, 0.0, h, error),
              -2);
    EXPECT_EQ(
        designFir(params(kLowpass, 48000, 6000, 0, 18000, 0, 15), kHann, kMaxFirLength + 1, 0.0, h, error),
        -1);
    EXPECT_EQ(error, msg::kOutOfMemory);
}

// Every window and length must give finite taps with h[k] == h[n-1-k]. The one exception is an
// even length for highpass or bandstop, which is refused with -2.
TEST(FirDesign, EveryDesignIsSymmetric)
{
    const FirParams limits[] = {params(kLowpass, 48000, 6000, 0, 9000, 0, 50),
                                params(kHighpass, 44100, 3000, 0, 5000, 0, 70),
                                params(kBandpass, 8000, 1000, 2000, 500, 2500, 40),
                                params(kBandstop, 96000, 20000, 30000, 15000, 36000, 60)};
    for (const FirParams& s : limits) {
        for (int window = kRectangle; window <= kKaiser; ++window) {
            for (int n : {1, 2, 7, 8, 31, 64, 101}) {
                std::vector<double> h;
                std::string error;
                const int r = designFir(s, window, n, 5.0, h, error);
                if (n % 2 == 0 && (s.band == kHighpass || s.band == kBandstop)) {
                    EXPECT_EQ(r, -2);
                    continue;
                }
                ASSERT_EQ(r, 1);
                ASSERT_EQ(static_cast<int>(h.size()), n);
                for (int k = 0; k < n; ++k) {
                    ASSERT_TRUE(std::isfinite(h[static_cast<size_t>(k)]));
                    ASSERT_DOUBLE_EQ(h[static_cast<size_t>(k)], h[static_cast<size_t>(n - 1 - k)])
                        << "band " << s.band << " window " << window << " N " << n << " k " << k;
                }
            }
        }
    }
}

// Beta 0 gives weight 1. Weights mirror about the centre, the end weight is 1/I0(beta), and a
// single-point window weighs 1.
TEST(FirDesign, KaiserWeightByPowerSeries)
{
    EXPECT_DOUBLE_EQ(kaiserWeight(10, 21, 0.0), 1.0);
    EXPECT_DOUBLE_EQ(kaiserWeight(0, 21, 6.0), kaiserWeight(20, 21, 6.0));
    EXPECT_NEAR(kaiserWeight(0, 21, 6.0), 1.0 / 67.23440697647797, 1e-6); // 1/I0(6)
    EXPECT_DOUBLE_EQ(kaiserWeight(0, 1, 6.0), 1.0);
}

// Each record in the reference file is "fir", then band, fs, four edges, window, length and beta,
// then that many taps. Reading stops when no tag can be read.
TEST(FirDesign, MatchesScipyFirwinTaps)
{
    std::ifstream in(std::string(KA1_TEST_DATA_DIR) + "/fir_reference.txt");
    ASSERT_TRUE(in.good());
    std::string tag;
    int cases = 0;
    while (in >> tag) {
        ASSERT_EQ(tag, "fir");
        FirParams s;
        int window = 0, n = 0;
        double beta = 0.0;
        in >> s.band >> s.fs >> s.f1 >> s.f2 >> s.f3 >> s.f4 >> window >> n >> beta;
        std::vector<double> ref(static_cast<size_t>(n));
        for (double& v : ref)
            in >> v;
        std::vector<double> h;
        std::string error;
        ASSERT_EQ(designFir(s, window, n, beta, h, error), 1);
        // Kaiser's I0 series stops at a relative term of 1e-8; the others are exact formulas.
        const double tolerance = window == kKaiser ? 1e-8 : 1e-12;
        for (int k = 0; k < n; ++k)
            EXPECT_NEAR(h[static_cast<size_t>(k)], ref[static_cast<size_t>(k)], tolerance)
                << "case " << cases << " tap " << k;
        ++cases;
    }
    // Guards against an empty or missing data file passing without comparing anything.
    EXPECT_GT(cases, 0);
}

TEST(FirFilterClass, EstimateThenDesignStoresEverything)
{
    dsp::CFirFilter f;
    f.SetType(kLowpass);
    f.SetSampleRate(48000);
    f.SetF1(6000);
    f.SetF3(18000);
    f.SetStopAttenuation(60);
    EXPECT_EQ(f.Estimate(), 19);
    EXPECT_EQ(f.GetWindow(), kKaiser);
    // 0.1102·(60 - 8.7) = 0.1102·51.3 = 5.65326.
    EXPECT_NEAR(f.GetKaiserBeta(), 5.65326, 1e-5);
    EXPECT_EQ(f.Design(), 1.0);
    EXPECT_EQ(f.coefficients().size(), 19u);

    // A refused design frees the coefficients and leaves the message.
    f.SetType(kHighpass);
    // Length 14 is even, which a highpass cannot take, so Design returns -2.
    f.SetLength(14);
    EXPECT_EQ(f.Design(), -2.0);
    EXPECT_TRUE(f.coefficients().empty());
    EXPECT_EQ(f.errorText(), msg::kDesignFailed);

    // An edge of 20000 against a stopband edge of 18000 breaks the highpass edge order. Estimate
    // refuses and resets the stored length to -1.
    f.SetF1(20000);
    EXPECT_EQ(f.Estimate(), -1);
    EXPECT_EQ(f.GetLength(), -1);
    EXPECT_EQ(f.errorText(), msg::kHighpassOrder);
}
