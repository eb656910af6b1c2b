/*
 * Static helpers for the FIR dialog that build the design library's parameters from a filter's
 * fields and pass them to its transition-width, length, attenuation and Kaiser-beta routines, with
 * proposed lengths capped to what the dialog shows.
 */
#include "designer/app/FirWindowChoice.h"

#include "designer/design/FirDesign.h"
#include "dsp/filters/CFirFilter.h"

namespace designer {

namespace {

// Longest length the dialog shows; beyond it the edges are too close to make a filter of.
constexpr int kLongestShown = 1000000;

// Only the band type, rate, four edges and stop attenuation are copied; window, length and beta
// are passed separately where needed.
design::FirParams paramsOf(const dsp::CFirFilter& f)
{
    design::FirParams p;
    p.band = f.GetType();
    p.fs = f.GetSampleRate();
    p.f1 = f.GetF1();
    p.f2 = f.GetF2();
    p.f3 = f.GetF3();
    p.f4 = f.GetF4();
    p.attenuation = f.GetStopAttenuation();
    return p;
}

} // namespace

double FirWindowChoice::transitionWidth(const dsp::CFirFilter& f)
{
    return design::firTransitionWidth(paramsOf(f));
}

double FirWindowChoice::kaiserBeta(int a)
{
    return design::kaiserBeta(a);
}

int FirWindowChoice::lengthFor(const dsp::CFirFilter& f, int window, std::string* error)
{
    const design::FirParams params = paramsOf(f);
    // Written as !(w > 0) so that a NaN width is refused as well as a zero or negative one.
    if (!(design::firTransitionWidth(params) > 0.0))
        return -1;
    const int length = design::firLengthForWindow(params, window, error);
    // A zero, negative or over-one-million length is reported as -1, the same as a missing
    // transition width.
    return length > 0 && length <= kLongestShown ? length : -1;
}

double FirWindowChoice::reachedAttenuation(const dsp::CFirFilter& f)
{
    return design::firReachedAttenuation(paramsOf(f), f.GetWindow(), f.GetLength(), f.GetKaiserBeta());
}

int FirWindowChoice::attenuationFor(const dsp::CFirFilter& f, int window)
{
    // A negative table value means the window has no fixed figure, so the filter's own stop
    // attenuation is shown instead.
    const int fixed = design::windowAttenuation(window);
    return fixed >= 0 ? fixed : f.GetStopAttenuation();
}

} // namespace designer
