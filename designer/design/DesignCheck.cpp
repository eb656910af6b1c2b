#include "designer/design/DesignCheck.h"

#include "designer/design/AnalogDesign.h"
#include "designer/design/DesignMessages.h"
#include "designer/design/Discretisation.h"
#include "designer/design/IirDesign.h"
#include "designer/design/RootFinder.h"
#include "designer/design/RunningSections.h"
#include "designer/design/SectionResponse.h"
#include "dsp/kernels/CBiquadRunner.h"
#include "dsp/kernels/Fft.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <utility>

namespace design {

namespace {

const double kPi = 4.0 * std::atan(1.0);

// Points of the grid on which an analog filter's peak magnitude is looked for (digital filters:
// the grid of the run check).
constexpr int kPeakGridPoints = 8192;
// Points of the grid on which the impulse-invariant form is compared with its exact sum.
constexpr int kExactGridPoints = 256;
// The run check's grid: the impulse response is folded onto this many points (a power of two).
constexpr int kFoldLength = 1 << 13;
// The run has decayed once what remains of it is below this fraction of the smallest level the
// comparison looks at (the design's peak, and −As below it in the stopband).
constexpr double kRunTail = 1e-3;
// A run whose block peak exceeds the design's peak this many times is refused at once.
constexpr double kRunBlowUp = 1e6;
// Most section steps (samples times sections) an impulse run takes before its tail is added in
// the frequency domain, and the fewest blocks it runs.
constexpr long long kRunBudget = 1LL << 23;
constexpr int kMinRunBlocks = 4;

std::string formatted(const char* format, double value)
{
    char text[256];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

double toDb(double magnitude)
{
    return 20.0 * std::log10(magnitude);
}

bool allFinite(const Sections& s)
{
    for (double v : s.a)
        if (!std::isfinite(v))
            return false;
    for (double v : s.b)
        if (!std::isfinite(v))
            return false;
    return std::isfinite(s.gain);
}

// Largest pole modulus over all section denominators; infinity when a root cannot be found.
double largestPoleModulus(const Sections& s)
{
    const size_t width = static_cast<size_t>(s.sectionOrder + 1);
    double largest = 0.0;
    for (int j = 0; j < s.count; ++j) {
        const size_t base = static_cast<size_t>(j) * width;
        const std::vector<double> den(s.a.begin() + static_cast<long>(base),
                                      s.a.begin() + static_cast<long>(base + width));
        bool allZero = true;
        for (double v : den)
            allZero = allZero && v == 0.0;
        if (allZero)
            continue;
        std::vector<double> re, im;
        if (findPolynomialRoots(den, 100, 1e-14, re, im) < 0)
            return INFINITY;
        for (size_t i = 0; i < re.size(); ++i)
            largest = std::max(largest, std::hypot(re[i], im[i]));
    }
    return largest;
}

double analogMagnitude(const std::vector<AnalogSection>& analog, double gain, double omega)
{
    std::complex<double> h = gain;
    for (const AnalogSection& section : analog)
        h *= evaluateSection(section, std::complex<double>(0.0, omega));
    return std::abs(h);
}

// Band edges in Hz: the passband and stopband edges of the band type.
struct Edges {
    int pass[2] = {0, 0};
    int stop[2] = {0, 0};
    int count = 1;
};

Edges edgesOf(const IirParams& p)
{
    Edges e;
    switch (p.band) {
    case kLowpass:
        e.pass[0] = p.f1;
        e.stop[0] = p.f3;
        break;
    case kHighpass:
        e.pass[0] = p.f3;
        e.stop[0] = p.f1;
        break;
    case kBandpass:
        e = {{p.f1, p.f2}, {p.f3, p.f4}, 2};
        break;
    default:
        e = {{p.f3, p.f4}, {p.f1, p.f2}, 2};
        break;
    }
    return e;
}

// Whether ω (rad/sample) lies in the passband or in the stopband (edges included).
bool inPassband(const IirParams& p, double omega)
{
    const double f = omega * p.fs / (2.0 * kPi);
    switch (p.band) {
    case kLowpass:
        return f <= p.f1;
    case kHighpass:
        return f >= p.f3;
    case kBandpass:
        return f >= p.f1 && f <= p.f2;
    default:
        return f <= p.f3 || f >= p.f4;
    }
}

bool inStopband(const IirParams& p, double omega)
{
    const double f = omega * p.fs / (2.0 * kPi);
    switch (p.band) {
    case kLowpass:
        return f >= p.f3;
    case kHighpass:
        return f <= p.f1;
    case kBandpass:
        return f <= p.f3 || f >= p.f4;
    default:
        return f >= p.f1 && f <= p.f2;
    }
}

double omegaOf(const IirParams& p, int f)
{
    return 2.0 * kPi * f / p.fs;
}

// Largest modulus of the poles of second-order sections (z² + a1·z + a2).
double largestPoleModulus(const std::vector<dsp::CBiquadRunner::Section>& sections)
{
    double largest = 0.0;
    for (const auto& q : sections) {
        const double disc = q.a1 * q.a1 / 4.0 - q.a2;
        if (disc < 0.0) {
            largest = std::max(largest, std::sqrt(std::fabs(q.a2)));
        } else {
            const double root = std::sqrt(disc);
            largest = std::max({largest, std::fabs(-q.a1 / 2.0 + root), std::fabs(-q.a1 / 2.0 - root)});
        }
    }
    return largest;
}

// Whether a response that ran (or that the running sections give) matches the design at one
// frequency: within kRunToleranceDb in the passband, and at least As − kRunToleranceDb deep
// wherever the design is at least As deep in the stopband.
bool matchesDesign(const IirParams& params, double ran, double designed, bool passband)
{
    if (passband)
        return std::fabs(toDb(ran) - toDb(designed)) <= kRunToleranceDb;
    return -toDb(designed) < params.as || -toDb(ran) >= params.as - kRunToleranceDb;
}

// Every filter runs as second-order sections (design::runningSections, dsp::CBiquadRunner), as
// the instrument runs it. Three steps, the cheap ones first:
// 1. the sections' poles lie inside the unit circle (so whatever runs through them dies away);
// 2. sections split from order 4 give the designed response on the grid (the magnitude of the
//    design at ω_k = 2πk/kFoldLength, k = 0 … kFoldLength/2) and at the band edges;
// 3. an impulse runs through them, folded onto kFoldLength points as it goes (the FFT of the
//    folded run is the spectrum of the run on the grid), until it has decayed (what remains,
//    bounded by the last block's peak over 1 − r for the slowest pole r, is below kRunTail of
//    the level −As under the design's peak) or it has taken kRunBudget section steps; what the
//    sections would still give from the states they hold is added in the frequency domain
//    (runningTailAt). The spectrum must match the design: this is what the recursion's rounding
//    makes of the filter. A run that grows far above the design or that is not finite fails.
bool runsAsDesigned(const IirParams& params, const Sections& designed, const std::vector<double>& grid)
{
    std::vector<dsp::CBiquadRunner::Section> sections;
    if (!runningSections(designed, sections))
        return false;
    const double radius = largestPoleModulus(sections);
    if (!(radius < 1.0))
        return false;

    // The bins of the folded run that lie in a band, with the design's response there.
    struct Bin {
        int k;
        bool passband;
        double designed;
    };
    std::vector<Bin> bins;
    double designedPeak = 0.0;
    for (int k = 0; k < static_cast<int>(grid.size()); ++k) {
        const double omega = 2.0 * kPi * k / kFoldLength;
        designedPeak = std::max(designedPeak, grid[static_cast<size_t>(k)]);
        const bool pass = inPassband(params, omega);
        if (pass || inStopband(params, omega))
            bins.push_back({k, pass, grid[static_cast<size_t>(k)]});
    }
    // Sections of order 2 run as they are; split ones must still make the designed filter.
    if (designed.sectionOrder > 2) {
        for (const Bin& b : bins) {
            const double omega = 2.0 * kPi * b.k / kFoldLength;
            const double have =
                std::abs(runningResponseAt(sections, designed.parallel, designed.gain, omega));
            if (!matchesDesign(params, have, b.designed, b.passband))
                return false;
        }
        const Edges e = edgesOf(params);
        for (int i = 0; i < e.count; ++i) {
            for (const auto& [f, pass] : {std::pair{e.pass[i], true}, std::pair{e.stop[i], false}}) {
                const double omega = omegaOf(params, f);
                const double want = std::abs(sectionsResponseAt(designed, omega));
                const double have =
                    std::abs(runningResponseAt(sections, designed.parallel, designed.gain, omega));
                if (!matchesDesign(params, have, want, pass))
                    return false;
            }
        }
    }

    dsp::CBiquadRunner runner;
    runner.configure(sections, designed.parallel, designed.gain);
    std::vector<double> block(static_cast<size_t>(kFoldLength));
    std::vector<double> folded(static_cast<size_t>(kFoldLength), 0.0);
    const double tailFactor = 1.0 / (1.0 - radius);
    const double scale = std::max(designedPeak, 1e-300);
    const double tailLimit = kRunTail * scale * std::pow(10.0, -params.as / 20.0);
    // Long filters ring for as long as the budget allows; the tail is added below.
    const long long budget = kRunBudget / static_cast<long long>(std::max<size_t>(1, sections.size()));
    const int runLength = static_cast<int>(std::clamp<long long>(budget / kFoldLength * kFoldLength,
                                                                 kMinRunBlocks * kFoldLength, kMaxRunLength));
    bool decayed = false;
    for (int start = 0; start < runLength && !decayed; start += kFoldLength) {
        std::fill(block.begin(), block.end(), 0.0);
        if (start == 0)
            block[0] = 1.0;
        runner.run(block.data(), kFoldLength);
        double blockPeak = 0.0;
        for (size_t i = 0; i < block.size(); ++i) {
            if (!std::isfinite(block[i]))
                return false;
            blockPeak = std::max(blockPeak, std::fabs(block[i]));
            folded[i] += block[i];
        }
        // A run far above anything the design reaches is not the designed filter.
        if (blockPeak > kRunBlowUp * scale)
            return false;
        decayed = start > 0 && blockPeak * tailFactor <= tailLimit;
    }

    std::vector<double> im(folded.size(), 0.0);
    int stages = 0;
    while ((1 << stages) < kFoldLength)
        ++stages;
    dsp::RealFft(folded.data(), im.data(), kFoldLength, stages, dsp::FftVariant::Unscaled);
    for (const Bin& b : bins) {
        // The run took a whole number of blocks, so its tail starts in phase with the grid.
        std::complex<double> spectrum(folded[static_cast<size_t>(b.k)], im[static_cast<size_t>(b.k)]);
        if (!decayed)
            spectrum += runningTailAt(runner, 2.0 * kPi * b.k / kFoldLength);
        if (!matchesDesign(params, std::abs(spectrum), b.designed, b.passband))
            return false;
    }
    return true;
}

DesignFault checkImpulseInvariance(const IirParams& params, const Sections& designed,
                                   const std::vector<AnalogSection>& analog, double analogGain,
                                   std::string& error)
{
    PartialFractions fractions;
    if (!analogPartialFractions(analog, fractions)) {
        error = msg::kCheckInaccurate;
        return DesignFault::Inaccurate;
    }
    const Edges e = edgesOf(params);
    std::vector<double> omegas;
    for (int i = 0; i < e.count; ++i) {
        omegas.push_back(omegaOf(params, e.pass[i]));
        omegas.push_back(omegaOf(params, e.stop[i]));
    }
    for (int t = 0; t < kExactGridPoints; ++t)
        omegas.push_back(kPi * t / kExactGridPoints);
    for (double omega : omegas) {
        const double exact =
            -toDb(std::abs(impulseInvariantResponse(fractions, params.interval, omega)) * analogGain);
        const double digital = -toDb(std::abs(sectionsResponseAt(designed, omega)));
        const bool sound = exact < params.as ? std::fabs(digital - exact) <= kRunToleranceDb
                                             : digital >= params.as - kRunToleranceDb;
        if (!sound) {
            error = msg::kCheckInaccurate;
            return DesignFault::Inaccurate;
        }
    }
    // What the analog filter itself reaches is what the digital one must reach.
    double pass = 0.0, passLimit = 0.0, stop = INFINITY, stopLimit = 0.0;
    bool met = true;
    for (int i = 0; i < e.count; ++i) {
        const double wp = omegaOf(params, e.pass[i]);
        const double ws = omegaOf(params, e.stop[i]);
        const double lossPass = -toDb(std::abs(sectionsResponseAt(designed, wp)));
        const double lossStop = -toDb(std::abs(sectionsResponseAt(designed, ws)));
        const double limitPass =
            std::max<double>(params.rp, -toDb(analogMagnitude(analog, analogGain, wp / params.interval)));
        const double limitStop =
            std::min<double>(params.as, -toDb(analogMagnitude(analog, analogGain, ws / params.interval)));
        met = met && lossPass <= limitPass + kEdgeToleranceDb && lossStop >= limitStop - kEdgeToleranceDb;
        if (i == 0 || lossPass - limitPass > pass - passLimit) {
            pass = lossPass;
            passLimit = limitPass;
        }
        if (i == 0 || lossStop - limitStop < stop - stopLimit) {
            stop = lossStop;
            stopLimit = limitStop;
        }
    }
    if (met)
        return DesignFault::None;
    char text[512];
    std::snprintf(text, sizeof text, msg::kCheckAliasing, pass, passLimit,
                  std::isfinite(stop) ? stop : -999.0, stopLimit);
    error = text;
    return DesignFault::Aliasing;
}

} // namespace

bool isNumericalFault(DesignFault fault)
{
    return fault == DesignFault::NotFinite || fault == DesignFault::Unstable || fault == DesignFault::Peak ||
           fault == DesignFault::Inaccurate || fault == DesignFault::DoesNotRun;
}

EdgeLosses edgeLosses(const IirParams& params, const Sections& designed)
{
    const Edges e = edgesOf(params);
    EdgeLosses out;
    for (int i = 0; i < e.count; ++i) {
        double pass, stop;
        if (params.target == Target::Analog) {
            pass = -toDb(std::abs(analogResponseAt(designed, e.pass[i])));
            stop = -toDb(std::abs(analogResponseAt(designed, e.stop[i])));
        } else {
            pass = -toDb(std::abs(sectionsResponseAt(designed, omegaOf(params, e.pass[i]))));
            stop = -toDb(std::abs(sectionsResponseAt(designed, omegaOf(params, e.stop[i]))));
        }
        out.pass = i == 0 ? pass : std::max(out.pass, pass);
        out.stop = i == 0 ? stop : std::min(out.stop, stop);
    }
    return out;
}

DesignFault checkDesignFault(const IirParams& params, const Sections& designed,
                             const std::vector<AnalogSection>& analog, double analogGain, std::string& error)
{
    const bool digital = params.target != Target::Analog;
    if (!allFinite(designed)) {
        error = msg::kCheckNotFinite;
        return DesignFault::NotFinite;
    }
    if (digital && largestPoleModulus(designed) >= 1.0 - kPoleMargin) {
        error = msg::kCheckUnstable;
        return DesignFault::Unstable;
    }
    // The designed magnitude on the grid of the run check (0 … π in kFoldLength/2 steps).
    std::vector<double> grid;
    if (digital) {
        grid.resize(static_cast<size_t>(kFoldLength / 2 + 1));
        for (size_t k = 0; k < grid.size(); ++k) {
            grid[k] =
                std::abs(sectionsResponseAt(designed, 2.0 * kPi * static_cast<double>(k) / kFoldLength));
            if (!std::isfinite(grid[k])) {
                error = msg::kCheckNotFinite;
                return DesignFault::NotFinite;
            }
        }
    }
    if (params.target == Target::ImpulseInvariance) {
        const DesignFault fault = checkImpulseInvariance(params, designed, analog, analogGain, error);
        if (fault != DesignFault::None)
            return fault;
    } else {
        // Bilinear and analog: no frequency may rise above the prototype's passband.
        std::vector<double> magnitudes = grid;
        if (!digital) {
            std::vector<std::complex<double>> response;
            if (!sectionsFrequencyResponse(designed, std::max(1, analogMaxFrequency(params)), kPeakGridPoints,
                                           response)) {
                error = msg::kCheckNotFinite;
                return DesignFault::NotFinite;
            }
            responseMagnitude(response, magnitudes);
        }
        double peak = 0.0;
        for (const double m : magnitudes) {
            if (!std::isfinite(m)) {
                error = msg::kCheckNotFinite;
                return DesignFault::NotFinite;
            }
            peak = std::max(peak, m);
        }
        if (toDb(peak) > kPeakToleranceDb) {
            error = formatted(msg::kCheckPeak, toDb(peak));
            return DesignFault::Peak;
        }
    }
    if (digital && !runsAsDesigned(params, designed, grid)) {
        error = msg::kCheckDoesNotRun;
        return DesignFault::DoesNotRun;
    }
    return DesignFault::None;
}

bool checkDesign(const IirParams& params, const Sections& designed, const std::vector<AnalogSection>& analog,
                 double analogGain, std::string& error)
{
    return checkDesignFault(params, designed, analog, analogGain, error) == DesignFault::None;
}

} // namespace design
