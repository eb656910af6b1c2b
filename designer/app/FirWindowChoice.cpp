#include "designer/app/FirWindowChoice.h"

#include "dsp/filters/CFirFilter.h"

#include <algorithm>
#include <cmath>

namespace designer {

namespace {

const double kPi = 4.0 * std::atan(1.0);
// Transition width constants of the fixed windows, rad.
constexpr std::array<double, 5> kWindowWidth = {5.654866776461622, 13.194689145077119, 19.4778744522567,
                                                20.734511513692613, 34.55751918948769};

} // namespace

double FirWindowChoice::transitionWidth(const dsp::CFirFilter& f)
{
    const int fs = f.GetSampleRate();
    if (fs <= 0)
        return -1.0;
    auto omega = [fs](int hz) { return 2.0 * kPi * hz / fs; };
    switch (f.GetType()) {
    case 0:
    case 1:
        return omega(f.GetF3()) - omega(f.GetF1());
    default:
        return std::min(omega(f.GetF4()) - omega(f.GetF2()), omega(f.GetF1()) - omega(f.GetF3()));
    }
}

double FirWindowChoice::kaiserBeta(int a)
{
    if (a <= 20)
        return 0.0;
    if (a > 50)
        return 0.1102 * (a - 8.7);
    return 0.5842 * std::pow(a - 21.0, 0.4) + 0.07886 * (a - 21.0);
}

int FirWindowChoice::lengthFor(const dsp::CFirFilter& f, int window)
{
    const double dw = transitionWidth(f);
    if (!(dw > 0.0))
        return -1;
    double n;
    if (window >= 0 && window < kKaiser) {
        n = kWindowWidth[static_cast<std::size_t>(window)] / dw + 0.5;
    } else {
        const double df = dw / (2.0 * kPi);
        const int a = f.GetStopAttenuation();
        n = a > 20 ? (a - 7.95) / (14.36 * df) + 0.5 : 0.9 / df + 0.5;
    }
    if (!(n < 1.0e6))
        return -1;
    int length = static_cast<int>(n);
    if ((f.GetType() == 1 || f.GetType() == 3) && length % 2 == 0)
        ++length;
    return length;
}

int FirWindowChoice::attenuationFor(const dsp::CFirFilter& f, int window)
{
    if (window >= 0 && window < kKaiser)
        return kWindowAttenuation[static_cast<std::size_t>(window)];
    return f.GetStopAttenuation();
}

} // namespace designer
