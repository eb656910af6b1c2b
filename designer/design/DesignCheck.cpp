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

namespace design {

namespace {

const double kPi = 4.0 * std::atan(1.0);

// Points of the grid on which the peak magnitude is looked for.
constexpr int kPeakGridPoints = 8192;
// Points of the grid on which the impulse-invariant form is compared with its exact sum.
constexpr int kExactGridPoints = 256;
// Most frequencies of each band compared in the run check.
constexpr int kRunCheckPoints = 1024;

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

// Item 5: the impulse response through the running structure decays and matches the design.
bool runsAsDesigned(const IirParams& params, const Sections& designed)
{
    std::vector<dsp::CBiquadRunner::Section> sections;
    if (!runningSections(designed, sections))
        return false;
    const double radius = largestPoleModulus(sections);
    if (!(radius < 1.0))
        return false;
    // Long enough for the slowest pole to fall by 10^-14.
    const double decay = radius > 0.0 ? std::log(1e-14) / std::log(radius) : 1.0;
    if (!(decay < kMaxRunLength - 64))
        return false;
    int length = 4096;
    int stages = 12;
    while (length < decay + 64) {
        length *= 2;
        ++stages;
    }
    std::vector<double> h(static_cast<size_t>(length), 0.0);
    h[0] = 1.0;
    dsp::CBiquadRunner runner;
    runner.configure(sections, designed.parallel, designed.gain);
    runner.run(h.data(), length);
    double peak = 0.0;
    for (double v : h) {
        if (!std::isfinite(v))
            return false;
        peak = std::max(peak, std::fabs(v));
    }
    double tail = 0.0;
    for (size_t i = h.size() - h.size() / 16; i < h.size(); ++i)
        tail = std::max(tail, std::fabs(h[i]));
    if (!(tail <= 1e-6 * peak))
        return false;

    std::vector<double> im(h.size(), 0.0);
    dsp::RealFft(h.data(), im.data(), length, stages, dsp::FftVariant::Unscaled);
    std::vector<int> pass, stop;
    for (int k = 0; k <= length / 2; ++k) {
        const double omega = 2.0 * kPi * k / length;
        if (inPassband(params, omega))
            pass.push_back(k);
        else if (inStopband(params, omega))
            stop.push_back(k);
    }
    auto compare = [&](const std::vector<int>& bins, bool passband) {
        const size_t step = std::max<size_t>(1, bins.size() / kRunCheckPoints);
        for (size_t i = 0; i < bins.size(); i += step) {
            const int k = bins[i];
            const double omega = 2.0 * kPi * k / length;
            const double ran = std::hypot(h[static_cast<size_t>(k)], im[static_cast<size_t>(k)]);
            const double designedMagnitude = std::abs(sectionsResponseAt(designed, omega));
            if (passband) {
                if (!(std::fabs(toDb(ran) - toDb(designedMagnitude)) <= kRunToleranceDb))
                    return false;
            } else if (-toDb(designedMagnitude) >= params.as &&
                       !(-toDb(ran) >= params.as - kRunToleranceDb)) {
                return false;
            }
        }
        return true;
    };
    return compare(pass, true) && compare(stop, false);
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
    if (params.target == Target::ImpulseInvariance) {
        const DesignFault fault = checkImpulseInvariance(params, designed, analog, analogGain, error);
        if (fault != DesignFault::None)
            return fault;
    } else {
        // Bilinear and analog: no frequency may rise above the prototype's passband.
        std::vector<std::complex<double>> response;
        const int analogMax = digital ? 0 : std::max(1, analogMaxFrequency(params));
        if (!sectionsFrequencyResponse(designed, analogMax, kPeakGridPoints, response)) {
            error = msg::kCheckNotFinite;
            return DesignFault::NotFinite;
        }
        double peak = 0.0;
        for (const std::complex<double>& h : response) {
            const double m = std::abs(h);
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
    if (digital && !runsAsDesigned(params, designed)) {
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
