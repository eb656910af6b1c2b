// The IIR and analog design grid against SciPy (data/iir_grid.txt, written by make_grid.py): every
// prototype × band × method over a spread of edges, Rp, As and rates, at the estimated order and
// one step below and above it. The estimate is SciPy's smallest order that reaches As (Bessel:
// the order needed past 25, or the most any order reaches); every accepted design has stable
// poles, loses at most Rp + 0.1 dB at its passband edges and, from the estimate on, at least
// As − 0.1 dB at its stopband edges, and has SciPy's response (impulse invariance: the
// impulse-invariant sum of SciPy's analog filter); impulse invariance is refused for aliasing
// exactly where that sum misses Rp or As by more than 0.1 dB; every refusal names its cause.
#include "designer/design/DesignCheck.h"
#include "designer/design/DesignMessages.h"
#include "designer/design/IirDesign.h"
#include "designer/design/SectionResponse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

using namespace design;

namespace {

const double kPi = 4.0 * std::atan(1.0);

struct GridDesign {
    int order = 0;
    std::string verdict; // "-", "limit", or impulse invariance's accept/alias/either
    std::vector<std::pair<double, double>> points; // x (ω or Hz), SciPy's magnitude in dB
};

struct GridCase {
    std::string line;
    IirParams params;
    std::string estimateKind; // "order", "needed" or "unreachable"
    int estimate = 0;
    double reachable = 0.0; // unreachable: the most any order reaches, dB
    std::vector<GridDesign> designs;
};

std::vector<GridCase> loadGrid()
{
    std::ifstream in(std::string(KA1_TEST_DATA_DIR) + "/iir_grid.txt");
    std::vector<GridCase> cases;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string tag;
        fields >> tag;
        if (tag == "spec") {
            GridCase c;
            c.line = line;
            int target = 0;
            IirParams& s = c.params;
            fields >> s.band >> s.prototype >> target >> s.fs >> s.f1 >> s.f2 >> s.f3 >> s.f4 >> s.rp >> s.as;
            s.target = static_cast<Target>(target);
            cases.push_back(c);
        } else if (tag == "estimate" && !cases.empty()) {
            std::string first;
            fields >> first;
            GridCase& c = cases.back();
            if (first == "needed" || first == "unreachable") {
                c.estimateKind = first;
                if (first == "unreachable")
                    fields >> c.reachable;
                fields >> c.estimate;
            } else {
                c.estimateKind = "order";
                c.estimate = std::stoi(first);
            }
        } else if (tag == "design" && !cases.empty()) {
            GridDesign d;
            int count = 0;
            fields >> d.order >> d.verdict >> count;
            for (int i = 0; i < count; ++i) {
                double x = 0.0, db = 0.0;
                fields >> x >> db;
                d.points.emplace_back(x, db);
            }
            cases.back().designs.push_back(d);
        }
    }
    return cases;
}

double lossAt(const IirParams& p, const Sections& s, double f)
{
    if (p.target == Target::Analog)
        return -20.0 * std::log10(std::abs(analogResponseAt(s, f)));
    return -20.0 * std::log10(std::abs(sectionsResponseAt(s, 2.0 * kPi * f / p.fs)));
}

double magnitudeAt(const IirParams& p, const Sections& s, double x)
{
    return std::abs(p.target == Target::Analog ? analogResponseAt(s, x) : sectionsResponseAt(s, x));
}

struct EdgeSet {
    std::vector<int> pass, stop;
};

EdgeSet edgesOf(const IirParams& p)
{
    switch (p.band) {
    case kLowpass:
        return {{p.f1}, {p.f3}};
    case kHighpass:
        return {{p.f3}, {p.f1}};
    case kBandpass:
        return {{p.f1, p.f2}, {p.f3, p.f4}};
    default:
        return {{p.f3, p.f4}, {p.f1, p.f2}};
    }
}

bool startsWith(const std::string& text, const std::string& start)
{
    return text.rfind(start, 0) == 0;
}

std::string formatted(const char* format, int a)
{
    char text[512];
    std::snprintf(text, sizeof text, format, a);
    return text;
}

// A refusal of rounding (a design the method cannot hold in doubles): only past the orders of
// the grid's ordinary designs, with the cause first and the largest order that works.
void expectNumericalRefusal(const GridDesign& d, const std::string& error)
{
    EXPECT_GT(d.order, 30) << "a sound design of low order was refused: " << error;
    EXPECT_TRUE(startsWith(error, "阶数过高") || startsWith(error, msg::kCheckUnstable) ||
                startsWith(error, msg::kCheckNotFinite) || startsWith(error, "设计结果的增益异常"))
        << error;
    EXPECT_TRUE(error.find("该参数最高可用") != std::string::npos ||
                error.find(msg::kCheckNoOrder) != std::string::npos)
        << error;
}

void checkAccepted(const GridCase& c, const GridDesign& d, const Sections& sec)
{
    const IirParams& s = c.params;
    // Stable poles.
    std::vector<double> re, im;
    ASSERT_GT(sectionsRoots(sec, true, re, im), 0);
    for (size_t i = 0; i < re.size(); ++i) {
        if (s.target == Target::Analog)
            EXPECT_LT(re[i], 0.0);
        else
            EXPECT_LT(std::hypot(re[i], im[i]), 1.0);
    }
    // Rp at the passband edges, As at the stopband edges from the estimate on.
    const EdgeSet e = edgesOf(s);
    for (int f : e.pass)
        EXPECT_LE(lossAt(s, sec, f), s.rp + kEdgeToleranceDb) << "passband edge " << f;
    if (c.estimateKind == "order" && d.order >= c.estimate) {
        for (int f : e.stop)
            EXPECT_GE(lossAt(s, sec, f), s.as - kEdgeToleranceDb) << "stopband edge " << f;
    }
    // SciPy's response: bilinear and analog the same to a part in a million (or far below the
    // stopband); the parallel form of impulse invariance, whose rounded residues cancel, within
    // 0.01 dB of the impulse-invariant sum or 20 dB below the stopband.
    const bool parallel = s.target == Target::ImpulseInvariance;
    const double relative = parallel ? 1e-3 : 1e-6;
    const double floor = parallel ? std::pow(10.0, -(s.as + 20) / 20.0) : 1e-6 * std::pow(10.0, -s.as / 20.0);
    for (const auto& [x, db] : d.points) {
        const double want = std::pow(10.0, db / 20.0);
        const double have = magnitudeAt(s, sec, x);
        EXPECT_NEAR(have, want, relative * want + floor) << "x " << x << " SciPy " << db << " dB";
    }
}

void checkCase(const GridCase& c)
{
    SCOPED_TRACE(c.line);
    const IirParams& s = c.params;
    std::string error;
    const int estimated = estimateIir(s, error);
    if (c.estimateKind == "order") {
        EXPECT_EQ(estimated, c.estimate) << error;
    } else if (c.estimateKind == "needed") {
        EXPECT_EQ(estimated, -1);
        EXPECT_EQ(error, formatted(msg::kBesselOrderNeeded, c.estimate));
    } else {
        EXPECT_EQ(estimated, -1);
        char text[512];
        std::snprintf(text, sizeof text, msg::kBesselUnreachable, s.as, c.reachable, c.estimate);
        EXPECT_EQ(error, text);
    }

    for (const GridDesign& d : c.designs) {
        SCOPED_TRACE(testing::Message() << "order " << d.order << " " << d.verdict);
        Sections sec;
        error.clear();
        const bool accepted = designIir(s, d.order, sec, error) > 0.0;
        if (d.verdict == "limit") {
            EXPECT_FALSE(accepted);
            EXPECT_EQ(error, msg::kDialogBesselLimit);
            continue;
        }
        if (d.verdict == "alias") {
            EXPECT_FALSE(accepted) << "impulse invariance that misses Rp or As was accepted";
            if (!accepted && !startsWith(error, "脉冲响应不变法的混叠过大"))
                expectNumericalRefusal(d, error);
            continue;
        }
        if (!accepted) {
            if (d.verdict == "either" && startsWith(error, "脉冲响应不变法的混叠过大"))
                continue;
            expectNumericalRefusal(d, error);
            continue;
        }
        checkAccepted(c, d, sec);
    }
}

// The grid in groups of band and method.
struct Group {
    int band;
    Target target;
    const char* name;
};

void PrintTo(const Group& group, std::ostream* out)
{
    *out << group.name;
}

class IirGrid : public testing::TestWithParam<Group>
{
};

TEST_P(IirGrid, EveryDesignMeetsItsSpecificationOrSaysWhy)
{
    const std::vector<GridCase> cases = loadGrid();
    ASSERT_FALSE(cases.empty()) << "no reference data";
    bool any = false;
    for (const GridCase& c : cases) {
        if (c.params.band != GetParam().band || c.params.target != GetParam().target)
            continue;
        any = true;
        checkCase(c);
    }
    EXPECT_TRUE(any);
}

INSTANTIATE_TEST_SUITE_P(BandsAndMethods, IirGrid,
                         testing::Values(Group{kLowpass, Target::Bilinear, "LowpassBilinear"},
                                         Group{kHighpass, Target::Bilinear, "HighpassBilinear"},
                                         Group{kBandpass, Target::Bilinear, "BandpassBilinear"},
                                         Group{kBandstop, Target::Bilinear, "BandstopBilinear"},
                                         Group{kLowpass, Target::ImpulseInvariance, "LowpassImpulse"},
                                         Group{kBandpass, Target::ImpulseInvariance, "BandpassImpulse"},
                                         Group{kLowpass, Target::Analog, "LowpassAnalog"},
                                         Group{kHighpass, Target::Analog, "HighpassAnalog"},
                                         Group{kBandpass, Target::Analog, "BandpassAnalog"},
                                         Group{kBandstop, Target::Analog, "BandstopAnalog"}),
                         [](const testing::TestParamInfo<Group>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
