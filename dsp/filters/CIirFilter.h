#pragma once

#include "dsp/filters/CBasicFilter.h"
#include "dsp/filters/CSectionRunner.h"

namespace dsp {

// Digital IIR filter from an analog prototype, stored as sections.
//
// Section layout: S sections of order k (CBasicFilter::SectionOrder/SectionCount); section j
// occupies elements j·(k + 1) … j·(k + 1) + k of a and b; element m is the coefficient of z^m,
// element k multiplies the current sample and is 1 in every denominator. A first-order section
// is padded with zeros at the lowest power. Bilinear filters are the cascade (product) of the
// sections, impulse-invariance filters their parallel sum; both times the gain.
class CIirFilter : public CBasicFilter
{
public:
    // Largest order accepted from a file (the designer's orders stay far below it).
    static constexpr int kMaxOrder = 1000;
    // File layout: "IIR", type (1 … 4), method, prototype, fs, f1 … f4, Rp, As, T, gain, N
    // (54 bytes), then b[t], a[t] interleaved for t = 0 … S·(k + 1) − 1.
    static constexpr int kFileHeaderSize = 54;

    enum Method { ImpulseInvariance = 0, Bilinear = 1 };
    enum Prototype { Butterworth = 0, ChebyshevI = 1, ChebyshevII = 2, Elliptic = 3, Bessel = 4 };

    CIirFilter() = default;

    std::unique_ptr<CBasicFilter> Clone() const override;

    // Estimate → order N or -1/-2/-3; Design → gain (> 0) or -1/-2.
    int Estimate() override;
    double Design() override;

    bool GetMagnitude(std::vector<double>& out, int points, int log2points) const override;
    bool GetMagnitudeDb(std::vector<double>& out, int points, int log2points) const override;
    bool GetPhase(std::vector<double>& out, int points, int log2points) const override;
    bool GetGroupDelay(std::vector<double>& out, int points, int log2points) const override;
    bool GetStepResponse(std::vector<double>& out, int& length) const override;
    bool GetImpulseResponse(std::vector<double>& out, int& length) const override;
    int GetRootCount() const override; // S·k
    int GetZeros(std::vector<double>& re, std::vector<double>& im) const override;
    int GetPoles(std::vector<double>& re, std::vector<double>& im) const override;

    bool WriteFile(const std::string& path) override;
    bool ReadFile(const std::string& path) override;
    bool ExportText(const std::string& path, int width, int precision, char format,
                    int multiplier) const override;
    std::string Describe() const override;

    void FilterSamples(int* x, int count) override;
    void ResetHistory() override;
    // Runs `count` doubles in place through the section structure from a zero state, times the
    // gain, without integer conversion (step and impulse responses).
    void FilterFromRest(double* x, int count) const;

    int GetType() const override { return m_type - 1; }
    void SetType(int zeroBasedType) override { m_type = static_cast<std::int8_t>(zeroBasedType + 1); }
    int GetLength() const override { return m_order; }
    int GetVariant() const override { return m_prototype; }
    int GetMethod() const override { return m_method; }
    int GetMaxFrequency() const override { return m_sampleRate / 2; }
    int GetRootScale() const override { return 1000000; }

    int GetOrder() const { return m_order; }
    void SetOrder(int n) { m_order = n; }
    void SetMethod(int method) { m_method = static_cast<std::uint8_t>(method); }
    int GetPrototype() const { return m_prototype; }
    void SetPrototype(int prototype) { m_prototype = static_cast<std::uint8_t>(prototype); }
    // Passband maximum and stopband minimum attenuation in dB.
    int GetPassAttenuation() const { return m_passAttenuation; }
    void SetPassAttenuation(int dB) { m_passAttenuation = dB; }
    int GetStopAttenuation() const { return m_stopAttenuation; }
    void SetStopAttenuation(int dB) { m_stopAttenuation = dB; }
    // Sampling interval T of the analog design (s); must be > 0.
    double GetInterval() const { return m_interval; }
    void SetInterval(double t) { m_interval = t; }
    double GetGain() const { return m_gain; }
    void SetGain(double gain) { m_gain = gain; }

    // Section numerators b and denominators a, S·(k + 1) elements each (empty before a design).
    const std::vector<double>& numerators() const { return m_b; }
    const std::vector<double>& denominators() const { return m_a; }
    // Sets the sections for the current band type and order (sizes must be S·(k + 1)).
    void SetSections(std::vector<double> b, std::vector<double> a);
    // Overall numerator and denominator of the section structure without the gain, coefficients
    // of z^0 … z^(S·k): the products of the sections (bilinear) or the sum of their fractions
    // (impulse invariance). Empty when the sections do not match the order.
    void OverallPolynomials(std::vector<double>& numerator, std::vector<double>& denominator) const;

protected:
    std::string DefaultFilePrefix() const override;

private:
    std::uint8_t m_method = 0;          // 0 impulse invariance, 1 bilinear
    std::uint8_t m_prototype = 0;       // 0 … 4
    std::int32_t m_passAttenuation = 0; // Rp, dB
    std::int32_t m_stopAttenuation = 0; // As, dB
    std::int32_t m_order = 0;           // N
    double m_interval = 1.0;            // T
    double m_gain = 1.0;
    std::vector<double> m_a; // section denominators
    std::vector<double> m_b; // section numerators

    CSectionRunner m_runner;     // section states of FilterSamples (not copied)
    std::vector<double> m_block; // scratch of FilterSamples
};

} // namespace dsp
