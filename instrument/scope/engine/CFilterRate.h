#pragma once

#include <optional>
#include <string>

namespace dsp {
class CBasicFilter;
}

namespace scope {

// Whether a designed filter fits the rate its channel runs at. A filter is designed for one sample
// rate (its file's): at another its band edges move with the rate (a 3000 Hz edge designed for
// 48000 Hz lies at 689 Hz at 11025 Hz), so such a filter is marked wherever it is listed and runs
// only when the user agrees; the command line refuses it. Texts are UTF-8.
class CFilterRate
{
public:
    // The filter was designed for this rate.
    static bool Fits(const dsp::CBasicFilter& filter, int rate);
    // The mark of a filter that does not fit: "设计采样率 48000 Hz".
    static std::string Mark(int designRate);
    // Nothing when the filter fits the rate (or there is no filter); otherwise what is wrong:
    // "滤波器“lp”的设计采样率为 48000 Hz，与采样率 11025 Hz 不符".
    static std::optional<std::string> Mismatch(const dsp::CBasicFilter* filter, int rate);
    // The question before a filter that does not fit runs: the mismatch, what it does to the
    // filter, and whether to filter anyway.
    static std::string Question(const dsp::CBasicFilter& filter, int rate);
};

} // namespace scope
