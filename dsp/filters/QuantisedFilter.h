#pragma once

#include <array>
#include <complex>
#include <string>
#include <vector>

namespace dsp {

class CBasicFilter;

// A designed filter laid out as it runs on a target (a microcontroller, a DSP), in one number
// type: the numbers a coefficient export writes and what they do.
//
// Structures (direct form I throughout, so that the only nodes are the section outputs):
// - Taps (FIR): y[n] = Σ h[k]·x[n−k].
// - Cascade (bilinear IIR): second-order sections in series, zeros paired with their nearest
//   poles and the sections with the poles nearest the unit circle last (SectionPairing). The
//   gain is spread over the sections so that the worst case (L1 norm of the impulse response)
//   from the input to every section output but the last is full scale: no input within full
//   scale makes an inner node overflow, and each uses the whole range. The last output has the
//   filter's own gain.
// - Parallel (impulse-invariance IIR): second-order branches fed by the input and summed; each
//   branch is scaled by a power of two so that its output cannot overflow, and its output is
//   multiplied back by that power in the sum (outShift).
// - Analog: the s-domain sections (double and float only; nothing runs them).
//
// Fixed point with F fraction bits (Q15: F = 15, int16_t; Q31: F = 31, int32_t):
// - numerators b: integers of b·2^(F − bShift), bShift per section (may be negative, so that
//   small numbers keep their precision), |integer| < 2^F;
// - denominators a: their own format Q(F − 1) (|a1| < 2), a0 = 2^(F − 1) meaning 1;
// - taps h: integers of h·2^(F − tapShift), one tapShift for all, the largest using the range;
// - a section computes ff = Σ b·x and fb = Σ a·y with 64-bit sums of the products (for Q31
//   each product first divided by 2^guardBits, so that no sum can overflow), then
//   y = round(ff/2^(F − bShift − guard)) − round(fb/2^(F − 1 − guard)), saturated.
// A fixed-point filter whose rounded denominators are not stable, or that puts out nothing (a
// numerator rounded to zero, or a largest output below half a step), is refused (refusal()).
class QuantisedFilter
{
public:
    enum class NumberType { Double, Float, Q15, Q31 };
    enum class Structure { Taps, Cascade, Parallel, Analog };

    struct Section {
        std::array<double, 3> b{};         // the numerator the file's numbers give (b0, b1, b2)
        std::array<double, 3> a{};         // the denominator, a0 = 1 (analog: as the prototype leaves it)
        std::array<long long, 3> bFixed{}; // fixed point: b·2^(F − bShift), rounded
        std::array<long long, 3> aFixed{}; // fixed point: a·2^(F − 1), rounded; aFixed[0] = 2^(F − 1)
        int bShift = 0;
        int outShift = 0; // parallel: the branch's output counts 2^outShift times in the sum
    };

    // Lays the filter out for `type`. False with a message when it has no coefficients, cannot
    // be factored into sections, or is analog and `type` is fixed point. A filter that is laid
    // out but unusable (unstable or silent once rounded) returns true with refusal() set.
    bool build(const CBasicFilter& filter, NumberType type, std::string& error);

    NumberType type() const { return m_type; }
    Structure structure() const { return m_structure; }
    bool fixedPoint() const { return m_type == NumberType::Q15 || m_type == NumberType::Q31; }
    // F: 15 or 31 (0 for double and float).
    int fractionBits() const;
    // Products are divided by 2^guardBits before they are summed (Q31).
    int guardBits() const { return m_guard; }

    const std::vector<Section>& sections() const { return m_sections; }
    // Parallel: the sum is formed in units of 2^−outFraction of the output's step, then rounded.
    int outFraction() const { return m_outFraction; }
    // Taps as the file's numbers give them, their integers and the shift.
    const std::vector<double>& taps() const { return m_taps; }
    const std::vector<long long>& fixedTaps() const { return m_fixedTaps; }
    int tapShift() const { return m_tapShift; }

    // Empty, or why this layout cannot be used (unstable, silent, numbers out of range).
    enum class Refusal { None, Unstable, Silent, OutOfRange };
    const std::string& refusal() const { return m_refusal; }
    Refusal refusalKind() const { return m_refusalKind; }

    // Headroom, in dB relative to full scale (fixed point; 0 for double and float):
    // the worst case of the inner nodes (section outputs feeding another section, or branch
    // outputs) for any input within full scale, rounding included (≤ 0: they cannot overflow);
    // the worst case of the output (> 0: some inputs within full scale saturate it, as the
    // designed filter itself exceeds full scale there); the output's peak gain for sines.
    bool hasInnerNodes() const { return m_hasInnerNodes; }
    double innerWorstCaseDb() const { return m_innerWorstDb; }
    double outputWorstCaseDb() const { return m_outputWorstDb; }
    double outputPeakDb() const { return m_outputPeakDb; }

    // Response of the numbers as the file holds them at ω (rad/sample; analog: s = j·ω).
    std::complex<double> responseAt(double omega) const;
    // Magnitude in dB at the points of the filter's own dB view (taps: ω = π·k/P; sections:
    // ω = π·t/(P − 1); analog: s = j·F·t/(P − 1) with F the upper plot frequency); a zero gives
    // −2000 dB.
    void magnitudeDb(int points, std::vector<double>& out) const;

    // How far these numbers are from the designed filter, over the band edges of `designed`
    // (the filter they were built from), at 2048 points of its dB view: the largest difference
    // in the passband and the highest stopband level, of these numbers and of the design (dB).
    // False for the analog filter or a filter without responses.
    struct Comparison {
        double passbandDeviationDb = 0.0;
        double stopbandDb = 0.0;
        double designedStopbandDb = 0.0;
    };
    bool compare(const CBasicFilter& designed, Comparison& out) const;

private:
    bool buildTaps(const std::vector<double>& h, std::string& error);
    bool buildCascade(const CBasicFilter& filter, std::string& error);
    bool buildParallel(const CBasicFilter& filter, std::string& error);
    bool buildAnalog(const CBasicFilter& filter, std::string& error);
    // Worst rounding error reaching each section's output, in steps of the output.
    std::vector<double> roundingNoise(int length) const;
    // Rounds b and a of a section to the type (fixed: finds bShift); false when out of range.
    bool quantise(Section& s) const;
    void refuse(Refusal kind, const std::string& text);
    // False, with the refusal set, when a rounded denominator is not stable.
    bool checkStable();
    void findPeak();
    void checkSilent();

    NumberType m_type = NumberType::Double;
    Structure m_structure = Structure::Taps;
    std::vector<Section> m_sections;
    std::vector<double> m_taps;
    std::vector<long long> m_fixedTaps;
    int m_tapShift = 0;
    int m_guard = 0;
    int m_outFraction = 0;
    int m_analogMax = 0;
    int m_impulseLength = 0; // samples that the cascade's worst-case gains sum
    std::string m_refusal;
    Refusal m_refusalKind = Refusal::None;
    bool m_hasInnerNodes = false;
    double m_innerWorstDb = 0.0;
    double m_outputWorstDb = 0.0;
    double m_outputPeakDb = 0.0;
};

} // namespace dsp
