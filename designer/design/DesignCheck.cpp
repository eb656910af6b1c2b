#include "designer/design/DesignCheck.h"

#include "designer/design/AnalogDesign.h"
#include "designer/design/DesignMessages.h"
#include "designer/design/IirDesign.h"
#include "designer/design/RootFinder.h"
#include "designer/design/SectionResponse.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>

namespace design {

namespace {

// Points of the grid on which the peak magnitude is looked for.
constexpr int kPeakGridPoints = 8192;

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

} // namespace

bool checkDesign(const IirParams& params, const Sections& designed, const std::vector<AnalogSection>& analog,
                 double analogGain, std::string& error)
{
    const bool digital = params.target != Target::Analog;
    if (!allFinite(designed)) {
        error = msg::kCheckNotFinite;
        return false;
    }
    if (digital && largestPoleModulus(designed) >= 1.0 - kPoleMargin) {
        error = params.target == Target::Bilinear ? msg::kCheckUnstable : msg::kCheckUnstableImpulse;
        return false;
    }
    if (params.target == Target::ImpulseInvariance) {
        const int bandEdges[2] = {params.f1, params.f2};
        const int edgeCount = params.band == kBandpass ? 2 : 1;
        for (int e = 0; e < edgeCount; ++e) {
            const double omega = 2.0 * (4.0 * std::atan(1.0)) * bandEdges[e] / params.fs;
            const double digitalDb = toDb(std::abs(sectionsResponseAt(designed, omega)));
            const double analogDb = toDb(analogMagnitude(analog, analogGain, omega / params.interval));
            const double deviation = std::fabs(digitalDb - analogDb);
            if (!(deviation <= kEdgeToleranceDb)) {
                error = formatted(msg::kCheckAliasing, std::isfinite(deviation) ? deviation : 999.0);
                return false;
            }
        }
        // Aliasing (or the rounding of a long parallel sum) fills the stopband.
        const int stopEdges[2] = {params.f3, params.f4};
        for (int e = 0; e < edgeCount; ++e) {
            const double omega = 2.0 * (4.0 * std::atan(1.0)) * stopEdges[e] / params.fs;
            const double loss = -toDb(std::abs(sectionsResponseAt(designed, omega)));
            const double analogLoss = -toDb(analogMagnitude(analog, analogGain, omega / params.interval));
            if (!(loss >= std::min<double>(params.as, analogLoss) - kStopToleranceDb)) {
                char text[256];
                std::snprintf(text, sizeof text, msg::kCheckAliasingStop, std::isfinite(loss) ? loss : -999.0,
                              params.as);
                error = text;
                return false;
            }
        }
        return true;
    }
    // Bilinear and analog: no frequency may rise above the prototype's passband.
    std::vector<std::complex<double>> response;
    const int analogMax = digital ? 0 : std::max(1, analogMaxFrequency(params));
    if (!sectionsFrequencyResponse(designed, analogMax, kPeakGridPoints, response)) {
        error = msg::kCheckNotFinite;
        return false;
    }
    double peak = 0.0;
    for (const std::complex<double>& h : response) {
        const double m = std::abs(h);
        if (!std::isfinite(m)) {
            error = msg::kCheckNotFinite;
            return false;
        }
        peak = std::max(peak, m);
    }
    if (toDb(peak) > kPeakToleranceDb) {
        error = formatted(msg::kCheckPeak, toDb(peak));
        return false;
    }
    return true;
}

} // namespace design
