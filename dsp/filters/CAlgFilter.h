#pragma once

#include "dsp/filters/CBasicFilter.h"

namespace dsp {

// Analog prototype filter (designer only): sections in s with the layout of CIirFilter
// (element m is the coefficient of s^m); analog sections keep the prototype's normalisation.
// Frequencies are the band edges in Hz used directly as the frequency variable.
class CAlgFilter : public CBasicFilter
{
public:
    CAlgFilter() = default;

    std::unique_ptr<CBasicFilter> Clone() const override;

    // Estimate → order N or negative; Design → gain (> 0) or negative; the design also sets the
    // upper plot frequency.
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

    // The analog filter has no file and no coefficient text.
    bool WriteFile(const std::string& path) override;
    bool ReadFile(const std::string& path) override;
    bool ExportText(const std::string& path, int width, int precision, char format,
                    int multiplier) const override;
    std::string Describe() const override;

    // No effect: an analog filter does not filter samples.
    void FilterSamples(int* x, int count) override;
    void ResetHistory() override {}

    int GetType() const override { return m_type - 1; }
    void SetType(int zeroBasedType) override { m_type = static_cast<std::int8_t>(zeroBasedType + 1); }
    int GetSampleRate() const override { return -1; }
    int GetLength() const override { return m_order; }
    int GetVariant() const override { return m_prototype; }
    int GetMethod() const override { return -1; }
    int GetMaxFrequency() const override { return m_maxFrequency; }
    int GetRootScale() const override { return 1; }

    int GetOrder() const { return m_order; }
    void SetOrder(int n) { m_order = n; }
    int GetPrototype() const { return m_prototype; }
    void SetPrototype(int prototype) { m_prototype = static_cast<std::uint8_t>(prototype); }
    int GetPassAttenuation() const { return m_passAttenuation; }
    void SetPassAttenuation(int dB) { m_passAttenuation = dB; }
    int GetStopAttenuation() const { return m_stopAttenuation; }
    void SetStopAttenuation(int dB) { m_stopAttenuation = dB; }
    double GetGain() const { return m_gain; }
    void SetGain(double gain) { m_gain = gain; }
    // Upper end of the frequency views in Hz (set by the design).
    void SetMaxFrequency(int hz) { m_maxFrequency = hz; }

    const std::vector<double>& numerators() const { return m_b; }
    const std::vector<double>& denominators() const { return m_a; }
    void SetSections(std::vector<double> b, std::vector<double> a);

protected:
    std::string DefaultFilePrefix() const override;

private:
    std::uint8_t m_prototype = 0;       // 0 … 4
    std::int32_t m_passAttenuation = 0; // Rp, dB
    std::int32_t m_stopAttenuation = 0; // As, dB
    std::int32_t m_order = 0;           // N
    double m_gain = 1.0;
    std::int32_t m_maxFrequency = 0; // upper plot frequency, Hz
    std::vector<double> m_a;         // section denominators (in s)
    std::vector<double> m_b;         // section numerators (in s)
};

} // namespace dsp
