#pragma once

#include "dsp/filters/CFirFilter.h"
#include "dsp/filters/CIirFilter.h"

#include <string>
#include <vector>

// Filter files for the analysis tests, written as the designer writes them.
namespace filterfiles {

// A FIR lowpass (Hann window) with its passband edge at f1 and stopband edge at f3, fs in Hz.
inline bool writeFirLowpass(const std::string& path, int fs = 48000, int f1 = 2000, int f3 = 4000)
{
    dsp::CFirFilter f;
    f.SetType(0);
    f.SetSampleRate(fs);
    f.SetF1(f1);
    f.SetF3(f3);
    f.SetStopAttenuation(40);
    if (f.Estimate() < 0)
        return false;
    f.SetWindow(2); // the estimate proposes Kaiser; the user picked Hann
    if (f.Design() < 0)
        return false;
    return f.WriteFile(path);
}

// A FIR that delays by `delay` samples and scales by `gain`: its output is exactly predictable.
inline bool writeFirDelay(const std::string& path, int delay, double gain, int fs = 48000)
{
    dsp::CFirFilter f;
    f.SetType(0);
    f.SetSampleRate(fs);
    f.SetF1(1000);
    f.SetF3(2000);
    f.SetWindow(0);
    std::vector<double> h(size_t(delay) + 1, 0.0);
    h.back() = gain;
    f.SetCoefficients(h);
    return f.WriteFile(path);
}

// A FIR with the taps h[0 … N − 1]: its output is the direct convolution of its input with them.
inline bool writeFirTaps(const std::string& path, const std::vector<double>& taps, int fs = 48000)
{
    dsp::CFirFilter f;
    f.SetType(0);
    f.SetSampleRate(fs);
    f.SetF1(1000);
    f.SetF3(2000);
    f.SetWindow(0);
    f.SetCoefficients(taps);
    return f.WriteFile(path);
}

// An IIR Butterworth lowpass by the bilinear transform.
inline bool writeIirLowpass(const std::string& path, int fs = 48000, int f1 = 2000, int f3 = 6000)
{
    dsp::CIirFilter f;
    f.SetType(0);
    f.SetSampleRate(fs);
    f.SetF1(f1);
    f.SetF3(f3);
    f.SetPassAttenuation(1);
    f.SetStopAttenuation(30);
    f.SetMethod(1);
    f.SetPrototype(0);
    if (f.Estimate() < 0 || f.Design() <= 0)
        return false;
    return f.WriteFile(path);
}

} // namespace filterfiles
