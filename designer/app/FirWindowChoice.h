#pragma once

#include <array>
#include <string>

namespace dsp {
class CFirFilter;
}

namespace designer {

// The FIR dialog's proposals for a window the user picks: the window length for that window by
// the estimate's own rule, and the window's minimum stopband attenuation, taken from the design
// library on the filter's fields; the filter's Estimate proposes the window itself.
class FirWindowChoice
{
public:
    static constexpr int kKaiser = 5;
    static constexpr std::array<const char*, 6> kWindowNames = {
        "矩形窗(Rectangle)", "三角窗(Bartlertt)",    "汉宁窗(Hanning)",
        "海明窗(Haiming)",   "布莱克曼窗(Blackman)", "凯塞窗(Kaiser-Beasel)"};

    // Transition width in rad for the filter's band type and edges; <= 0 when the edges do not
    // make one.
    static double transitionWidth(const dsp::CFirFilter& filter);
    // Smallest window length at which `window` reaches the filter's stop attenuation (odd for
    // highpass and bandstop); -1 without a transition width or when no length offered reaches it,
    // with the reason in `error` when given.
    static int lengthFor(const dsp::CFirFilter& filter, int window, std::string* error = nullptr);
    // The attenuation (dB) the filter's window, length and beta really reach over the stopband.
    static double reachedAttenuation(const dsp::CFirFilter& filter);
    // Kaiser beta for the stop attenuation A.
    static double kaiserBeta(int attenuation);
    // The attenuation shown for a window: the table value, A for Kaiser.
    static int attenuationFor(const dsp::CFirFilter& filter, int window);
};

} // namespace designer
