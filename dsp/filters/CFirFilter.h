#pragma once

#include "dsp/filters/CBasicFilter.h"
#include "dsp/filters/CFirConvolver.h"

namespace dsp {

// Window-method FIR filter: h[0 … N − 1] with y[i] = Σ h[j]·x[i − j].
class CFirFilter : public CBasicFilter
{
public:
    // Longest filter the designer makes; longer files are refused.
    static constexpr int kMaxLength = 2000;
    // File layout: "FIR", type, window, fs, f1 … f4, N (29 bytes), then N little-endian doubles.
    static constexpr int kFileHeaderSize = 29;

    CFirFilter() = default;

    std::unique_ptr<CBasicFilter> Clone() const override;

    // Design (window method): Estimate → N or -1; Design → 1, -1 (no length, no memory) or -2.
    int Estimate() override;
    double Design() override;

    // Responses from the zero-padded spectrum of h (frequency views span 0 … fs/2).
    bool GetMagnitude(std::vector<double>& out, int points, int log2points) const override;
    bool GetMagnitudeDb(std::vector<double>& out, int points, int log2points) const override;
    bool GetPhase(std::vector<double>& out, int points, int log2points) const override;
    bool GetGroupDelay(std::vector<double>& out, int points, int log2points) const override;
    bool GetStepResponse(std::vector<double>& out, int& length) const override;
    bool GetImpulseResponse(std::vector<double>& out, int& length) const override;
    int GetRootCount() const override; // N − 1
    int GetZeros(std::vector<double>& re, std::vector<double>& im) const override;
    int GetZerosUnless(const std::atomic<bool>& stop, std::vector<double>& re,
                       std::vector<double>& im) const override;
    int GetPoles(std::vector<double>& re, std::vector<double>& im) const override; // N − 1 at 0

    bool WriteFile(const std::string& path) override;
    bool ReadFile(const std::string& path) override;
    bool ExportText(const std::string& path, int width, int precision, char format,
                    int multiplier) const override;
    std::string Describe() const override;

    // Double accumulation per output, truncated once; long filters use FFT overlap-save. A sum
    // within kWholeTolerance·max(1, Σ|h|) of a whole number counts as that number, so the
    // integers do not depend on the block size or on which path ran.
    void FilterSamples(int* x, int count) override;
    static constexpr double kWholeTolerance = 1e-6;
    // Forces direct summation or overlap-save (tests and benchmarks); automatic by default.
    void setConvolverMethod(CFirConvolver::Method method) { m_convolver.setMethod(method); }
    void ResetHistory() override;

    int GetType() const override { return m_type; }
    void SetType(int zeroBasedType) override { m_type = static_cast<std::int8_t>(zeroBasedType); }
    int GetLength() const override { return m_length; }
    void SetLength(int n) { m_length = n; }
    int GetVariant() const override { return m_window; }
    int GetMethod() const override { return -1; }
    int GetMaxFrequency() const override { return m_sampleRate / 2; }
    int GetRootScale() const override { return 1000000; }

    // Window 0 rectangle, 1 triangle, 2 Hann, 3 Hamming, 4 Blackman, 5 Kaiser.
    int GetWindow() const { return m_window; }
    void SetWindow(int window) { m_window = static_cast<std::int8_t>(window); }
    // Minimum stopband attenuation in dB (not stored in files).
    int GetStopAttenuation() const { return m_stopAttenuation; }
    void SetStopAttenuation(int dB) { m_stopAttenuation = dB; }
    double GetKaiserBeta() const { return m_kaiserBeta; }
    void SetKaiserBeta(double beta) { m_kaiserBeta = beta; }

    // Impulse response h (empty before a design). SetCoefficients also sets the length.
    const std::vector<double>& coefficients() const { return m_h; }
    void SetCoefficients(std::vector<double> h);

protected:
    std::string DefaultFilePrefix() const override;

private:
    std::int8_t m_window = 0;           // 0 … 5
    std::int32_t m_stopAttenuation = 0; // dB
    std::int32_t m_length = 0;          // N
    std::vector<double> m_h;            // h[0 … N − 1]
    double m_kaiserBeta = 2.12;

    CFirConvolver m_convolver; // history and fast path of FilterSamples (not copied)
};

} // namespace dsp
