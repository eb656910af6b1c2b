/*
 * Rounds a designed filter to double, float, Q15 or Q31 coefficients and measures what the
 * rounding does. build resets the object and picks the layout from the filter's dynamic type: FIR
 * taps, an IIR cascade of second-order sections, parallel branches for impulse-invariance designs,
 * or s-domain sections for analog filters. It then finds the peak gain and checks for a silent
 * output. Problems caused by rounding are recorded with refuse while build still returns true.
 * Only a missing design, fixed-point analog, or a failed pairing or section split returns false
 * with error set. Fixed-point scaling uses worst-case gains (sums of absolute impulse-response
 * values) and is retried up to kScalingRounds times; responseAt, magnitudeDb and compare then
 * evaluate the rounded coefficients.
 */
#include "dsp/filters/QuantisedFilter.h"

#include "designer/design/SecondOrderSections.h"
#include "dsp/filters/CAlgFilter.h"
#include "dsp/filters/CFirFilter.h"
#include "dsp/filters/CIirFilter.h"
#include "dsp/filters/FilterText.h"
#include "dsp/filters/SectionFilterDesign.h"
#include "dsp/filters/SectionPairing.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace dsp {

namespace {

using Complex = std::complex<double>;

// Texts returned through build's error argument; refusals carry their own texts.
constexpr const char* kNoCoefficients = "请先设计滤波器！";
constexpr const char* kAnalogFixed = "模拟滤波器没有定点系数，请选择double或float！";
constexpr const char* kAnalogSections = "无法把滤波器分解为二阶节！";

// Longest impulse response summed for a worst-case gain: enough for poles at radius
// 1 − 7e-5, whose tail beyond it is below e^(−36) of the whole.
constexpr int kMaxImpulseLength = 1 << 19;
// How often the scaling is tightened when the rounded numbers or their rounding errors would
// still let a node overflow, and the least a node's target may shrink to (−12 dB).
constexpr int kScalingRounds = 8;
constexpr double kSmallestTarget = 0.25;
// Section steps (one sample through one section) the rounding-noise sums may take.
constexpr double kNoiseWork = 4e7;
// A 64-bit sum of products must stay below 2^62 (room for the rounding constant and the sign).
constexpr int kSumBits = 62;

// Names the number type inside refusal texts; any type other than Q15, Q31 and float is named
// double.
const char* typeName(QuantisedFilter::NumberType t)
{
    switch (t) {
    case QuantisedFilter::NumberType::Q15:
        return "Q15";
    case QuantisedFilter::NumberType::Q31:
        return "Q31";
    case QuantisedFilter::NumberType::Float:
        return "float";
    default:
        return "double";
    }
}

// Largest pole radius of 1 + a1·w + a2·w² (a0 = 1).
double poleRadius(const std::array<double, 3>& a)
{
    // The roots of w² + a1·w + a2 are (−a1 ± √disc)/2, and a complex pair has product a2, so both
    // lie at radius √a2. Example a = {1, −1.5, 0.56}: disc 0.01, roots 0.8 and 0.7, radius 0.8.
    const double disc = a[1] * a[1] - 4.0 * a[2];
    if (disc < 0.0)
        return std::sqrt(a[2]);
    const double root = std::sqrt(disc);
    return std::max(std::fabs(-a[1] + root), std::fabs(-a[1] - root)) / 2.0;
}

bool stableDenominator(const std::array<double, 3>& a)
{
    // This is the stability triangle of a second-order denominator: both poles lie strictly inside
    // the unit circle. Example a1 = −1.5, a2 = 0.56: 1.5 < 1.56, so the section is stable.
    return std::fabs(a[2]) < 1.0 && std::fabs(a[1]) < 1.0 + a[2];
}

// Samples of an impulse response to sum: until the slowest pole has decayed by e^(−36).
int impulseLength(const std::vector<QuantisedFilter::Section>& sections)
{
    double r = 0.0;
    for (const QuantisedFilter::Section& s : sections)
        r = std::max(r, poleRadius(s.a));
    // Returns −1 for a pole on or outside the circle, and also when a radius is NaN.
    if (!(r < 1.0))
        return -1;
    // r^n ≈ e^(−n(1−r)), so 36/(1−r) samples cover the decay and 64 more cover short responses.
    // Example r = 0.9: 64 + 360 = 424 samples. No sections give r = 0 and 100 samples.
    const double n = 64.0 + std::ceil(36.0 / (1.0 - r));
    return static_cast<int>(std::min<double>(n, kMaxImpulseLength));
}

// Runs x in place through one section (direct form I, from rest): numerator b, denominator a.
void runSection(const std::array<double, 3>& b, const std::array<double, 3>& a, std::vector<double>& x)
{
    // a[0] is taken as 1 and never read; the state starts at zero.
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
    for (double& v : x) {
        const double y = b[0] * v + b[1] * x1 + b[2] * x2 - a[1] * y1 - a[2] * y2;
        x2 = x1;
        x1 = v;
        y2 = y1;
        y1 = y;
        v = y;
    }
}

// The sum of |h[n]| bounds the output for any input of magnitude at most 1, which is how every
// worst-case gain here is measured.
double sumOfMagnitudes(const std::vector<double>& h)
{
    double sum = 0.0;
    for (double v : h)
        sum += std::fabs(v);
    return sum;
}

std::vector<double> impulse(int length)
{
    std::vector<double> h(static_cast<size_t>(length), 0.0);
    // A unit impulse at n = 0; length 0 gives an empty vector.
    if (length > 0)
        h[0] = 1.0;
    return h;
}

// Worst-case gains of one section alone: of B/A (what reaches its output from its input) and
// of 1/A (what a rounding error at its output becomes through the feedback).
void sectionGains(const QuantisedFilter::Section& s, int length, double& whole, double& feedback)
{
    std::vector<double> h = impulse(length);
    runSection(s.b, s.a, h);
    whole = sumOfMagnitudes(h);
    h = impulse(length);
    // A numerator of 1 passes the error straight into the feedback path.
    runSection({1.0, 0.0, 0.0}, s.a, h);
    feedback = sumOfMagnitudes(h);
}

double toDb(double gain)
{
    // Zero gives −∞; for example, a gain of 2 gives about 6.02 dB.
    return gain > 0.0 ? 20.0 * std::log10(gain) : -std::numeric_limits<double>::infinity();
}

long long roundClamped(double v, int bits)
{
    // Rounds to the nearest integer and clamps to −2^bits … 2^bits − 1. For bits 15, 40000.4
    // becomes 32767.
    const double top = std::ldexp(1.0, bits);
    return static_cast<long long>(std::clamp(std::nearbyint(v), -top, top - 1.0));
}

} // namespace

void QuantisedFilter::refuse(Refusal kind, const std::string& text)
{
    m_refusalKind = kind;
    m_refusal = text;
}

int QuantisedFilter::fractionBits() const
{
    // Fraction bits of the fixed-point types. Double and float give 0, which makes full scale 1 in
    // the scaling code.
    return m_type == NumberType::Q15 ? 15 : m_type == NumberType::Q31 ? 31 : 0;
}

bool QuantisedFilter::build(const CBasicFilter& filter, NumberType type, std::string& error)
{
    *this = QuantisedFilter{};
    m_type = type;
    // Q31 sections get two guard bits in quantise; buildTaps computes its own guard.
    m_guard = type == NumberType::Q31 ? 2 : 0;
    bool ok = false;
    // FIR is tried first. An IIR designed by impulse invariance becomes parallel branches, and any
    // other IIR becomes a cascade.
    if (const auto* fir = dynamic_cast<const CFirFilter*>(&filter)) {
        if (fir->coefficients().empty()) {
            error = kNoCoefficients;
            return false;
        }
        ok = buildTaps(fir->coefficients(), error);
    } else if (const auto* iir = dynamic_cast<const CIirFilter*>(&filter)) {
        ok = iir->GetMethod() == CIirFilter::ImpulseInvariance ? buildParallel(filter, error)
                                                               : buildCascade(filter, error);
    } else if (dynamic_cast<const CAlgFilter*>(&filter)) {
        ok = buildAnalog(filter, error);
    } else {
        error = kNoCoefficients;
    }
    if (!ok)
        return false;
    findPeak();
    // checkSilent runs only without an earlier refusal, so that refusal is not replaced by a
    // silence refusal.
    if (m_refusal.empty())
        checkSilent();
    return true;
}

bool QuantisedFilter::quantise(Section& s) const
{
    // Double keeps the coefficients; float rounds each one through float and stores it back as a
    // double.
    if (m_type == NumberType::Double)
        return true;
    if (m_type == NumberType::Float) {
        for (double& v : s.b)
            v = static_cast<float>(v);
        for (double& v : s.a)
            v = static_cast<float>(v);
        return true;
    }
    const int f = fractionBits();
    for (size_t j = 0; j < 3; ++j) {
        // Feedback coefficients keep f − 1 fraction bits, covering −2 … 2 less a step; a1 = −1.5
        // in Q15 becomes −1.5·2^14 = −24576. a is overwritten with the rounded value, so the
        // stability and gain checks see the coefficients the fixed-point code uses.
        s.aFixed[j] = roundClamped(std::ldexp(s.a[j], f - 1), f);
        s.a[j] = std::ldexp(static_cast<double>(s.aFixed[j]), -(f - 1));
    }
    double largest = 0.0;
    for (double v : s.b)
        largest = std::max(largest, std::fabs(v));
    int shift = 0;
    if (largest > 0.0) {
        // frexp gives largest = m·2^shift with 0.5 ≤ m < 1. If largest·2^(f − shift) rounds up to
        // 2^f, one more bit is needed. Example: largest 3 = 0.75·2^2 gives shift 2 and bFixed =
        // 3·2^13 = 24576 in Q15.
        std::frexp(largest, &shift); // largest < 2^shift
        if (std::nearbyint(std::ldexp(largest, f - shift)) > std::ldexp(1.0, f) - 1.0)
            ++shift;
    }
    // The rounding shift of the feed-forward sum, f − shift − guard, must lie in 0 … 62.
    if (f - shift - m_guard < 0)
        return false;
    // Very small numerators raise the shift so that f − shift − guard stays at most 62. For Q15
    // with no guard the shift stays at least −47.
    shift = std::max(shift, f - m_guard - kSumBits);
    s.bShift = shift;
    for (size_t j = 0; j < 3; ++j) {
        s.bFixed[j] = roundClamped(std::ldexp(s.b[j], f - shift), f);
        // b likewise becomes the exactly representable rounded value, scaled back by 2^(shift −
        // f).
        s.b[j] = std::ldexp(static_cast<double>(s.bFixed[j]), shift - f);
    }
    return true;
}

bool QuantisedFilter::checkStable()
{
    for (size_t i = 0; i < m_sections.size(); ++i) {
        // The test runs on the rounded a, so it catches poles that rounding pushed onto or outside
        // the circle. The text numbers sections from 1.
        if (!stableDenominator(m_sections[i].a)) {
            refuse(Refusal::Unstable,
                   FilterText::format("%s量化后第%zu节的极点在单位圆上或单位圆外，滤波器不稳定！",
                                      typeName(m_type), i + 1));
            return false;
        }
    }
    return true;
}

// For FIR the taps themselves are the structure. The error argument is never set, and the method
// returns true.
bool QuantisedFilter::buildTaps(const std::vector<double>& h, std::string&)
{
    m_structure = Structure::Taps;
    m_taps = h;
    if (m_type == NumberType::Float) {
        for (double& v : m_taps)
            v = static_cast<float>(v);
    } else if (fixedPoint()) {
        // One shift, chosen from the largest magnitude as in quantise, serves all taps. Each tap
        // is rounded at scale 2^(f − shift), and m_taps keeps its rounded value.
        const int f = fractionBits();
        double largest = 0.0;
        for (double v : h)
            largest = std::max(largest, std::fabs(v));
        int shift = 0;
        if (largest > 0.0) {
            std::frexp(largest, &shift);
            if (std::nearbyint(std::ldexp(largest, f - shift)) > std::ldexp(1.0, f) - 1.0)
                ++shift;
        }
        m_tapShift = shift;
        m_fixedTaps.clear();
        double sum = 0.0;
        for (double& v : m_taps) {
            const long long q = roundClamped(std::ldexp(v, f - shift), f);
            m_fixedTaps.push_back(q);
            v = std::ldexp(static_cast<double>(q), shift - f);
            // The sum of |q| bounds the accumulator, since each product is at most |q|·2^f for an
            // input below full scale.
            sum += std::fabs(static_cast<double>(q));
        }
        // Products of at most 2^(f + f) summed over every tap: divided by 2^guard first so that
        // the sum stays below 2^62.
        m_guard = 0;
        // Each step halves the products once more. Example Q31 with |q| summing to about 2^38:
        // 2^38·2^31 = 2^69 needs guard 8 so that 2^69 < 2^(62+8).
        while (sum * std::ldexp(1.0, f) >= std::ldexp(1.0, kSumBits + m_guard))
            ++m_guard;
        // The rounding shift must lie in 0 … 62. Otherwise a refusal is recorded, but the taps are
        // kept and true is returned.
        if (f - shift - m_guard < 0 || f - shift - m_guard > kSumBits)
            refuse(Refusal::OutOfRange, FilterText::format("%s量化后系数超出范围！", typeName(m_type)));
    }
    // Computed from the rounded taps for every number type.
    m_outputWorstDb = toDb(sumOfMagnitudes(m_taps));
    return true;
}

bool QuantisedFilter::buildCascade(const CBasicFilter& filter, std::string& error)
{
    const auto& iir = static_cast<const CIirFilter&>(filter);
    const design::Sections layout = SectionFilterDesign::sectionsOf(iir, false);
    if (layout.a.empty()) {
        error = kNoCoefficients;
        return false;
    }
    std::vector<design::Biquad> units;
    double gain = 0.0;
    int gainExponent = 0;
    // The pairing yields the sections and the filter's constant as gain·2^gainExponent; failures
    // come back through error.
    if (!SectionPairing::cascade(layout, units, gain, gainExponent, error))
        return false;
    m_structure = Structure::Cascade;
    const size_t count = units.size();
    m_hasInnerNodes = count > 1;
    // The sections first hold the unscaled units so that impulseLength can see their poles.
    m_sections.assign(count, Section{});
    for (size_t j = 0; j < count; ++j) {
        m_sections[j].b = units[j].b;
        m_sections[j].a = units[j].a;
    }
    const int firstLength = impulseLength(m_sections);
    if (firstLength < 0) {
        refuse(Refusal::Unstable, std::string("滤波器的极点在单位圆上或单位圆外，滤波器不稳定！"));
        return true;
    }
    // A zero constant makes the whole output zero.
    if (gain == 0.0) {
        refuse(Refusal::Silent, FilterText::format("%s量化后滤波器输出恒为零！", typeName(m_type)));
        return true;
    }
    // Each section alone is brought to a worst-case gain of 1, so that products of many of
    // them stay within the range of a double; the filter's constant, log2 |gain|, takes the rest.
    const double sign = gain < 0.0 ? -1.0 : 1.0;
    // log2 of the whole constant; the sign is applied to the last section only.
    double log2Gain = std::log2(std::fabs(gain)) + gainExponent;
    for (design::Biquad& u : units) {
        std::vector<double> h = impulse(impulseLength({Section{u.b, u.a}}));
        runSection(u.b, u.a, h);
        const double alone = sumOfMagnitudes(h);
        // A zero, infinite or NaN worst case means the section passes nothing usable.
        if (!(alone > 0.0) || !std::isfinite(alone)) {
            refuse(Refusal::Silent, FilterText::format("%s量化后滤波器输出恒为零！", typeName(m_type)));
            return true;
        }
        for (double& v : u.b)
            v /= alone;
        // Dividing b by alone moves alone into the constant, so sign·2^log2Gain times the product
        // of the units still equals the filter.
        log2Gain += std::log2(alone);
    }
    // Worst-case gains from the input to each section output, as log2: the response is brought
    // back to a sum of 1 after each section, so that it never sinks into the denormal range. A
    // long cascade delays its response beyond the decay of its slowest pole: the length grows
    // until the last quarter of the response holds next to nothing.
    std::vector<double> unitGain(count);
    // Example: a length of 424 whose last quarter still holds 1e-9 of the response is rerun with
    // 848, then 1696, up to kMaxImpulseLength.
    for (int length = firstLength;; length = std::min(2 * length, kMaxImpulseLength)) {
        std::vector<double> h = impulse(length);
        double log2Sum = 0.0;
        for (size_t j = 0; j < count; ++j) {
            runSection(units[j].b, units[j].a, h);
            const double sum = sumOfMagnitudes(h);
            if (!(sum > 0.0) || !std::isfinite(sum)) {
                refuse(Refusal::Silent, FilterText::format("%s量化后滤波器输出恒为零！", typeName(m_type)));
                return true;
            }
            for (double& v : h)
                v /= sum;
            log2Sum += std::log2(sum);
            // unitGain[j] is log2 of the worst-case gain from the input to the output of unit j,
            // with every b normalised. Dividing h by sum only keeps the running response near 1.
            unitGain[j] = log2Sum;
        }
        double tail = 0.0;
        for (size_t n = h.size() - h.size() / 4; n < h.size(); ++n)
            tail += std::fabs(h[n]);
        m_impulseLength = length;
        if (tail < 1e-12 || length >= kMaxImpulseLength)
            break;
    }
    // Inner node j is brought to target[j] of full scale: at first the whole range, less where
    // the rounded numbers and the rounding errors need room. Gains are handled as log2.
    std::vector<double> target(count, 1.0);
    const int f = fractionBits();
    const double full = f > 0 ? std::ldexp(1.0, f) : 1.0;
    for (int round = 0; round < kScalingRounds; ++round) {
        double previous = 0.0; // log2 of the gain up to the section before
        for (size_t j = 0; j < count; ++j) {
            // To put inner node j at target[j], the gain up to it must be target[j]/2^unitGain[j],
            // while the last section brings the running gain to the filter's constant. Each b gets
            // the ratio of its cumulative gain to the previous one. Example with two sections,
            // unitGain[0] = 1, target 1 and log2Gain −3: section 0 gets 2^−1, and section 1 gets
            // 2^(−3+1) = 0.25 with the sign.
            const double cumulative = j + 1 < count ? std::log2(target[j]) - unitGain[j] : log2Gain;
            const double sectionGain = (j + 1 < count ? 1.0 : sign) * std::exp2(cumulative - previous);
            Section& s = m_sections[j];
            // a is restored from the units each round because quantise overwrote it.
            s.a = units[j].a;
            for (size_t i = 0; i < 3; ++i)
                s.b[i] = units[j].b[i] * sectionGain;
            previous = cumulative;
            if (!quantise(s)) {
                refuse(Refusal::OutOfRange,
                       FilterText::format("%s量化后第%zu节的系数超出范围！", typeName(m_type), j + 1));
                return true;
            }
        }
        if (!checkStable())
            return true;
        // Takes the longer of the rounded filter's own length and the length found above, so
        // neither poles moved by rounding nor a long delay cuts the sums short.
        const int quantisedLength = std::max(impulseLength(m_sections), m_impulseLength);
        const std::vector<double> noise = roundingNoise(quantisedLength);
        std::vector<double> h = impulse(quantisedLength);
        double worst = 0.0;
        bool fits = true;
        for (size_t j = 0; j < count; ++j) {
            runSection(m_sections[j].b, m_sections[j].a, h);
            // The worst case at node j of the rounded cascade, without renormalising, in units of
            // full scale.
            const double level = sumOfMagnitudes(h);
            if (j + 1 == count) {
                m_outputWorstDb = toDb(level);
                break;
            }
            // Measured in fixed-point steps: the signal's worst case plus the rounding errors
            // carried to this node. For double and float, full is 1 and noise is zero.
            const double used = level * full + noise[j];
            worst = std::max(worst, used / full);
            // Example Q15: level 1.01 and noise 3 give used ≈ 33098 > 32767. room is 32764 and
            // shrink ≈ 0.99, so the target drops to about 0.99 and the round repeats. The target
            // never falls below 0.25, and a node already at 0.25 no longer stops the loop.
            if (fixedPoint() && used > full - 1.0 && target[j] > kSmallestTarget) {
                const double room = full - 1.0 - noise[j];
                // With no room left, the target is halved.
                const double shrink = room > 0.0 ? room / (level * full) : 0.5;
                target[j] = std::max(kSmallestTarget, target[j] * std::min(shrink * (1.0 - 1e-9), 0.999));
                fits = false;
            }
        }
        // 0 dB stands for a single section, which has no inner node.
        m_innerWorstDb = m_hasInnerNodes ? toDb(worst) : 0.0;
        // After kScalingRounds rounds without a fit, the last scaling stays in place.
        if (fits)
            break;
    }
    return true;
}

std::vector<double> QuantisedFilter::roundingNoise(int length) const
{
    // Rounding errors, in steps of the output: section j rounds twice (half a step each); its
    // own feedback (1/A) and the sections after it carry that on to node m. For long cascades of
    // slowly decaying sections the sums end early (kNoiseWork): an estimate, not a bound.
    const size_t count = m_sections.size();
    std::vector<double> noise(count, 0.0);
    // Float, double and single-section cascades have no inner fixed-point node to protect.
    if (!fixedPoint() || count < 2)
        return noise;
    // The nested loops run about count²/2 section passes, so each sum is cut to keep the total
    // near kNoiseWork. Example: 10 sections give 4e7/50 = 800000 samples; 200 sections give 2000,
    // raised to 4096.
    const double pairs = 0.5 * static_cast<double>(count) * static_cast<double>(count);
    const int summed = static_cast<int>(std::min<double>(length, std::max(4096.0, kNoiseWork / pairs)));
    for (size_t j = 0; j + 1 < count; ++j) {
        std::vector<double> e = impulse(summed);
        // noise[m] accumulates the unnormalised |e| sums of every section up to m; the output node
        // gets none.
        runSection({1.0, 0.0, 0.0}, m_sections[j].a, e);
        noise[j] += sumOfMagnitudes(e);
        for (size_t m = j + 1; m + 1 < count; ++m) {
            runSection(m_sections[m].b, m_sections[m].a, e);
            noise[m] += sumOfMagnitudes(e);
        }
    }
    return noise;
}

bool QuantisedFilter::buildParallel(const CBasicFilter& filter, std::string& error)
{
    const auto& iir = static_cast<const CIirFilter&>(filter);
    const design::Sections layout = SectionFilterDesign::sectionsOf(iir, true);
    if (layout.a.empty()) {
        error = kNoCoefficients;
        return false;
    }
    std::vector<design::Biquad> branches;
    if (!SectionPairing::parallel(layout, branches, error))
        return false;
    m_structure = Structure::Parallel;
    m_hasInnerNodes = true;
    const size_t count = branches.size();
    m_sections.assign(count, Section{});
    std::vector<double> branchGain(count, 0.0);
    std::vector<int> lengths(count, 0);
    for (size_t i = 0; i < count; ++i) {
        m_sections[i].b = branches[i].b;
        m_sections[i].a = branches[i].a;
        // Each branch alone must be stable before any scaling.
        lengths[i] = impulseLength({m_sections[i]});
        if (lengths[i] < 0) {
            refuse(Refusal::Unstable, std::string("滤波器的极点在单位圆上或单位圆外，滤波器不稳定！"));
            return true;
        }
        std::vector<double> h = impulse(lengths[i]);
        runSection(branches[i].b, branches[i].a, h);
        branchGain[i] = sumOfMagnitudes(h);
    }
    const int f = fractionBits();
    const double full = f > 0 ? std::ldexp(1.0, f) : 1.0;
    // Branch i is scaled by 2^−e[i] so that its worst case fits (fixed point only).
    std::vector<int> e(count, 0);
    if (fixedPoint())
        for (size_t i = 0; i < count; ++i)
            if (branchGain[i] > 0.0)
                std::frexp(branchGain[i], &e[i]); // branchGain < 2^e
    for (int round = 0; round < kScalingRounds; ++round) {
        // The sum is formed in steps of 2^−outFraction; all terms together stay below 2^62.
        m_outFraction = 0;
        // outFraction is the most negative e, so a branch weighted by 2^e still lands on whole
        // steps of 2^−outFraction.
        for (int v : e)
            m_outFraction = std::max(m_outFraction, -v);
        auto sumFits = [&] {
            double total = 0.0;
            for (int v : e)
                total += std::ldexp(1.0, f + v + m_outFraction);
            return total < std::ldexp(1.0, kSumBits);
        };
        // When the total is too large, fewer fraction steps are kept, and branches amplified
        // beyond that are amplified less.
        while (fixedPoint() && m_outFraction > 0 && !sumFits()) {
            --m_outFraction;
            for (int& v : e)
                v = std::max(v, -m_outFraction);
        }
        for (size_t i = 0; i < count; ++i) {
            Section& s = m_sections[i];
            s.a = branches[i].a;
            for (size_t j = 0; j < 3; ++j)
                s.b[j] = std::ldexp(branches[i].b[j], -e[i]);
            s.outShift = e[i];
            if (!quantise(s)) {
                refuse(Refusal::OutOfRange,
                       FilterText::format("%s量化后第%zu节的系数超出范围！", typeName(m_type), i + 1));
                return true;
            }
        }
        if (!checkStable())
            return true;
        bool fits = true;
        double worst = 0.0;
        for (size_t i = 0; i < count; ++i) {
            const int length = impulseLength({m_sections[i]});
            double whole = 0.0, feedback = 0.0;
            sectionGains(m_sections[i], length, whole, feedback);
            // Fixed point adds the branch's own rounding error through its feedback. Float and
            // double keep e at 0, so their first round fits.
            const double used = whole * full + (fixedPoint() ? feedback : 0.0);
            worst = std::max(worst, used / full);
            if (fixedPoint() && used > full - 1.0) {
                // Halves the branch's b and doubles its weight for the next round.
                ++e[i];
                fits = false;
            }
        }
        m_innerWorstDb = toDb(worst);
        if (fits)
            break;
    }
    // The output's worst case: the impulse response of the sum.
    const int length = impulseLength(m_sections);
    std::vector<double> total(static_cast<size_t>(length), 0.0);
    for (const Section& s : m_sections) {
        std::vector<double> h = impulse(length);
        runSection(s.b, s.a, h);
        const double weight = std::ldexp(1.0, s.outShift);
        for (size_t n = 0; n < total.size(); ++n)
            total[n] += weight * h[n];
    }
    m_outputWorstDb = toDb(sumOfMagnitudes(total));
    return true;
}

bool QuantisedFilter::buildAnalog(const CBasicFilter& filter, std::string& error)
{
    // s-domain coefficients have no fixed-point form; this is reported as an error rather than a
    // refusal.
    if (fixedPoint()) {
        error = kAnalogFixed;
        return false;
    }
    const auto& alg = static_cast<const CAlgFilter&>(filter);
    const design::Sections layout = SectionFilterDesign::sectionsOf(alg, false);
    if (layout.a.empty()) {
        error = kNoCoefficients;
        return false;
    }
    std::vector<design::Biquad> sos;
    if (!design::toSecondOrderSections(layout, true, sos)) {
        error = kAnalogSections;
        return false;
    }
    m_structure = Structure::Analog;
    // The upper edge of the frequency grid in magnitudeDb.
    m_analogMax = alg.GetMaxFrequency();
    for (const design::Biquad& q : sos) {
        Section s;
        s.b = q.b;
        s.a = q.a;
        // Double and float quantisation cannot fail, so the result is not needed.
        quantise(s);
        m_sections.push_back(s);
    }
    return true;
}

std::complex<double> QuantisedFilter::responseAt(double omega) const
{
    if (m_structure == Structure::Taps) {
        // FIR: H = Σ h[k]·e^(−jωk), using the rounded taps.
        const Complex step = std::polar(1.0, -omega);
        Complex w = 1.0, sum = 0.0;
        for (double h : m_taps) {
            sum += h * w;
            w *= step;
        }
        return sum;
    }
    const bool analog = m_structure == Structure::Analog;
    // Digital sections are polynomials in z^−1 = e^(−jω), analog ones in s = jω, with b[0] and
    // a[0] as the constant terms.
    const Complex x = analog ? Complex(0.0, omega) : std::polar(1.0, -omega);
    // Parallel branches add, weighted by 2^outShift. Cascade sections multiply, and buildCascade
    // has already put the filter's constant into their b.
    Complex h = m_structure == Structure::Parallel ? 0.0 : 1.0;
    for (const Section& s : m_sections) {
        const Complex n = s.b[0] + x * (s.b[1] + x * s.b[2]);
        const Complex d = s.a[0] + x * (s.a[1] + x * s.a[2]);
        if (m_structure == Structure::Parallel)
            h += std::ldexp(1.0, s.outShift) * n / d;
        else
            h *= n / d;
    }
    return h;
}

void QuantisedFilter::magnitudeDb(int points, std::vector<double>& out) const
{
    // A negative point count gives an empty result.
    out.assign(static_cast<size_t>(std::max(points, 0)), 0.0);
    const double pi = 4.0 * std::atan(1.0);
    for (int t = 0; t < points; ++t) {
        double omega = 0.0;
        // FIR samples 0 … π without π itself, IIR includes both ends, and analog runs from 0 to
        // m_analogMax.
        if (m_structure == Structure::Taps)
            omega = pi * t / points;
        else if (m_structure == Structure::Analog)
            omega = static_cast<double>(static_cast<long long>(t) * m_analogMax / std::max(points - 1, 1));
        else
            omega = pi * t / std::max(points - 1, 1);
        const double m = std::abs(responseAt(omega));
        out[static_cast<size_t>(t)] =
            m > 0.0 && std::isfinite(m) ? 20.0 * std::log10(m) : (m > 0.0 ? 2000.0 : -2000.0);
    }
}

bool QuantisedFilter::compare(const CBasicFilter& designed, Comparison& out) const
{
    constexpr int kPoints = 2048;
    constexpr int kLog2Points = 11;
    out = Comparison{};
    // Analog filters and designs without a sample rate are not compared.
    if (m_structure == Structure::Analog || designed.GetSampleRate() <= 0)
        return false;
    std::vector<double> exact, rounded;
    // 2048 = 2^11 points; any other size from the designed filter would break the index-by-index
    // pairing below.
    if (!designed.GetMagnitudeDb(exact, kPoints, kLog2Points) || exact.size() != kPoints)
        return false;
    magnitudeDb(kPoints, rounded);
    const double fs = designed.GetSampleRate();
    const int f1 = designed.GetF1(), f2 = designed.GetF2(), f3 = designed.GetF3(), f4 = designed.GetF4();
    double deviation = 0.0;
    double stop = -std::numeric_limits<double>::infinity(), designedStop = stop;
    for (int t = 0; t < kPoints; ++t) {
        // The same grid as magnitudeDb, in Hz. Example fs 48000: FIR point 1 is 11.72 Hz, and IIR
        // point 2047 is 24000 Hz.
        const double f =
            m_structure == Structure::Taps ? t * fs / (2.0 * kPoints) : t * (fs / 2.0) / (kPoints - 1);
        bool pass = false, stopband = false;
        // Band types other than 0 … 2 are handled as bandstop.
        switch (designed.GetType()) {
        case 0: // lowpass
            pass = f <= f1;
            stopband = f >= f3;
            break;
        case 1: // highpass
            pass = f >= f3;
            stopband = f <= f1;
            break;
        case 2: // bandpass
            pass = f >= f1 && f <= f2;
            stopband = f <= f3 || f >= f4;
            break;
        default: // bandstop
            pass = f <= f3 || f >= f4;
            stopband = f >= f1 && f <= f2;
            break;
        }
        const size_t i = static_cast<size_t>(t);
        // Passband points where the designed magnitude is −∞ are left out of the deviation.
        if (pass && std::isfinite(exact[i]))
            deviation = std::max(deviation, std::fabs(rounded[i] - exact[i]));
        if (stopband) {
            // Both stopband figures are the highest dB inside the stopband, or −∞ if no point
            // falls in it.
            stop = std::max(stop, rounded[i]);
            designedStop = std::max(designedStop, exact[i]);
        }
    }
    out.passbandDeviationDb = deviation;
    out.stopbandDb = stop;
    out.designedStopbandDb = designedStop;
    return true;
}

void QuantisedFilter::findPeak()
{
    // Analog filters keep the default peak.
    if (m_structure == Structure::Analog)
        return;
    constexpr int kPeakPoints = 16384;
    const double pi = 4.0 * std::atan(1.0);
    double peak = 0.0;
    // 16385 points from 0 to π inclusive; a peak of 0 gives −∞ dB.
    for (int t = 0; t <= kPeakPoints; ++t)
        peak = std::max(peak, std::abs(responseAt(pi * t / kPeakPoints)));
    m_outputPeakDb = toDb(peak);
}

void QuantisedFilter::checkSilent()
{
    if (m_structure == Structure::Analog)
        return;
    // Both −∞ and NaN peaks count as silent.
    bool silent = !(m_outputPeakDb > -std::numeric_limits<double>::infinity());
    if (fixedPoint()) {
        // A largest output below half a step for a full-scale sine rounds to nothing.
        silent = silent || m_outputPeakDb < toDb(std::ldexp(0.5, -fractionBits()));
        // A cascade section whose rounded numerator is all zero stops every signal.
        if (m_structure == Structure::Cascade)
            for (const Section& s : m_sections)
                silent = silent || (s.bFixed[0] == 0 && s.bFixed[1] == 0 && s.bFixed[2] == 0);
    }
    if (silent)
        refuse(Refusal::Silent, FilterText::format("%s量化后滤波器输出恒为零！", typeName(m_type)));
}

} // namespace dsp
