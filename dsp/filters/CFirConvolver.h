#pragma once

#include <vector>

namespace dsp {

// Runs integer sample blocks through FIR taps, keeping the last N − 1 inputs between calls so
// that consecutive blocks are filtered as one signal. Each output is accumulated in double
// precision in tap order (y[i] = Σ_j h[j]·x[i − j], j = 0 … N − 1). Long filters use FFT
// overlap-save on this library's FFT, which agrees with direct summation to rounding.
//
// Copying a convolver copies nothing: the copy starts from rest and rebuilds its caches.
class CFirConvolver
{
public:
    enum class Method { Automatic, Direct, Fft };

    CFirConvolver() = default;
    CFirConvolver(const CFirConvolver&) {}
    CFirConvolver& operator=(const CFirConvolver&);

    // Filters `count` samples with `taps`; returns the `count` outputs (valid until the next
    // call). A change of taps clears the history.
    const double* process(const std::vector<double>& taps, const int* x, int count);
    // Forgets the history: the next block starts from rest.
    void reset();
    // Forces one of the two methods (tests and benchmarks); Automatic picks the faster.
    void setMethod(Method method) { m_method = method; }

    // Whether the automatic choice takes the FFT path for this filter length and block size.
    static bool prefersFft(int taps, int count);
    // Transform size of the overlap-save method for this filter length and block size.
    static int fftSizeFor(int taps, int count);

private:
    void loadTaps(const std::vector<double>& taps);
    void runDirect(int count);
    void runFft(int count);
    void prepareFft(int count);

    Method m_method = Method::Automatic;
    std::vector<double> m_taps;    // h as last used
    std::vector<double> m_history; // last N − 1 inputs, oldest first
    std::vector<double> m_input;   // history followed by the block
    std::vector<double> m_output;  // outputs of the last block

    // Overlap-save: transform size, stages, spectrum of h (unscaled), scratch.
    int m_fftSize = 0;
    int m_fftStages = 0;
    std::vector<double> m_spectrumRe;
    std::vector<double> m_spectrumIm;
    std::vector<double> m_workRe;
    std::vector<double> m_workIm;
};

} // namespace dsp
