/*
 * Checks IIR and analog filter parameters, estimates a minimum order and builds the design as
 * sections. validateIir runs its checks in a fixed order and returns 0 or a negative code with a
 * message; estimateIir and designIir both call it first. designIir then calls designAt, which
 * makes the prototype, moves it to the band, discretises it by the chosen target and checks the
 * result. When that check reports a numerical fault, designIir bisects over lower orders for the
 * largest one that passes and appends it to the message.
 */
#include "designer/design/IirDesign.h"

#include "designer/design/AnalogDesign.h"
#include "designer/design/DesignCheck.h"
#include "designer/design/DesignMessages.h"
#include "designer/design/Discretisation.h"
#include "designer/design/Validation.h"

#include <climits>
#include <cmath>

namespace design {

// The order of the checks decides which message wins when several parameters are wrong: a zero fs
// is reported as a zero parameter before any edge check, while a negative fs is reported only
// after the edges are found given.
int validateIir(const IirParams& s, std::string& error)
{
    // An analog target has no sampling rate or interval, so the fs, T and Nyquist tests are
    // skipped for it.
    const bool analog = s.target == Target::Analog;
    const BandEdges edges{s.band, s.f1, s.f2, s.f3, s.f4};
    if (s.band < kLowpass || s.band > kBandstop || s.prototype < kButterworth || s.prototype > kBessel) {
        error = msg::kDesignFailed;
        return -1;
    }
    if ((!analog && s.fs == 0) || s.rp == 0 || s.as == 0) {
        error = msg::kZeroParameter;
        return -1;
    }
    if (!checkEdgesGiven(edges, error))
        return -1;
    if ((!analog && s.fs < 0) || s.rp < 0 || s.as < 0) {
        error = msg::kNegativeParameter;
        return -1;
    }
    if (!analog && !(s.interval > 0.0 && std::isfinite(s.interval)))
        return -1; // fails silently, as the estimate always did for a negative T
    if (!analog && !checkBelowNyquist(edges, s.fs, error))
        return -1;
    if (!checkEdgeOrder(edges, error))
        return -1;
    if (s.target == Target::ImpulseInvariance && (s.band == kHighpass || s.band == kBandstop)) {
        error = msg::kImpulseNoHighpass;
        return -2;
    }
    // Equal values fail as well: As must be strictly above Rp.
    if (s.as <= s.rp) {
        error = msg::kStopNotAbovePass;
        return -1;
    }
    if (s.prototype == kElliptic && s.as > 160) {
        error = msg::kEllipticLimit;
        return -3;
    }
    return 0;
}

int estimateIir(const IirParams& params, std::string& error)
{
    const int code = validateIir(params, error);
    if (code < 0)
        return code;
    // A negative Bessel order becomes -1, keeping whatever besselOrder wrote to error; band forms
    // double the prototype order, so n = 3 gives 6.
    if (params.prototype == kBessel) {
        const int n = besselOrder(params, error);
        return n < 0 ? -1 : (params.band == kBandpass || params.band == kBandstop ? 2 * n : n);
    }
    const double n = orderEstimate(params);
    if (n < 0.0) {
        error = msg::kDesignFailed;
        return -1;
    }
    if (n > kMaxOrder) {
        error = msg::kOrderTooHigh;
        return -1;
    }
    // The cast truncates toward zero, so any fraction in the estimate is dropped.
    return static_cast<int>(n);
}

namespace {

// Designs order N of validated parameters and checks the result; the fault (None on success)
// with its cause in `error`. `out` holds the sections with the gain.
DesignFault designAt(const IirParams& params, int order, Sections& out, std::string& error)
{
    out = Sections{};
    const bool bandForm = params.band == kBandpass || params.band == kBandstop;
    // Integer division: an odd band-form order such as 7 gives a prototype of order 3.
    const int n = bandForm ? order / 2 : order; // prototype order
    PrototypeSections prototype;
    if (!makePrototype(params, n, prototype, error))
        return DesignFault::NotFinite;
    const std::vector<AnalogSection> analog = transformToBand(params, n, prototype);

    const int k = sectionOrderFor(params.band);
    const int count = sectionCountFor(params.band, order);
    bool ok = false;
    switch (params.target) {
    case Target::Bilinear:
        ok = bilinearSections(analog, params.interval, k, count, out);
        break;
    case Target::ImpulseInvariance:
        ok = impulseInvariantSections(analog, params.interval, k, count, out);
        break;
    default:
        ok = analogLayout(analog, k, count, out);
        break;
    }
    // A false return from the discretiser and a zero, negative, NaN or infinite prototype gain all
    // count as a failed step; the negated comparison also catches NaN.
    if (!ok || !(prototype.gain > 0.0) || !std::isfinite(prototype.gain)) {
        out = Sections{};
        error = msg::kDesignFailed;
        return DesignFault::NotFinite;
    }
    out.order = order;
    out.gain = prototype.gain;
    // The final check may still report a fault with its message; the caller then discards out.
    return checkDesignFault(params, out, analog, prototype.gain, error);
}

} // namespace

double designIir(const IirParams& params, int order, Sections& out, std::string& error)
{
    out = Sections{};
    if (order <= 0) {
        error = msg::kZeroOrder;
        return -1.0;
    }
    const int code = validateIir(params, error);
    // Only -2 passes through as is; -3 and every other negative code become -1.
    if (code < 0)
        return code == -2 ? -2.0 : -1.0;
    if (order > kMaxOrder) {
        error = msg::kOrderTooHigh;
        return -1.0;
    }
    const bool bandForm = params.band == kBandpass || params.band == kBandstop;
    const int n = bandForm ? order / 2 : order; // prototype order
    // A band-form order of 1 leaves a prototype order of 0 and is refused.
    if (n < 1) {
        error = msg::kZeroOrder;
        return -1.0;
    }
    if (params.prototype == kBessel && n > kMaxBesselOrder) {
        error = msg::kDialogBesselLimit;
        return -1.0;
    }

    std::string cause;
    const DesignFault fault = designAt(params, order, out, cause);
    if (fault == DesignFault::None)
        return out.gain;
    out = Sections{};
    error = cause;
    // Only numerical faults whose cause is not the generic failure get the order search; every
    // other fault returns its cause alone.
    if (isNumericalFault(fault) && cause != msg::kDesignFailed) {
        // The largest order that works (rounding grows with the order): a bisection below it.
        const int step = bandForm ? 2 : 1;
        // Bisection in units of step: good = 0 stands for no working order and bad for the order
        // that failed, and a trial with a non-numerical fault counts as good. Example: bandpass
        // order 10, step 2, bad = 5; mid 2 (order 4) passes so good = 2; mid 3 (order 6) fails so
        // bad = 3; the loop stops and reports 4.
        int good = 0;
        int bad = order / step;
        while (bad - good > 1) {
            const int mid = (good + bad) / 2;
            Sections trial;
            std::string ignored;
            if (isNumericalFault(designAt(params, mid * step, trial, ignored)))
                bad = mid;
            else
                good = mid;
        }
        char text[256];
        if (good > 0)
            std::snprintf(text, sizeof text,
                          params.target == Target::ImpulseInvariance ? msg::kCheckLargestOrderImpulse
                                                                     : msg::kCheckLargestOrder,
                          good * step);
        else
            std::snprintf(text, sizeof text, "%s", msg::kCheckNoOrder);
        error += text;
    }
    return -1.0;
}

// Computed in long long so that 5·edge of any int edge fits; above INT_MAX it saturates and a
// negative edge gives 0. Lowpass with f3 = 1000 gives 5000.
int analogMaxFrequency(const IirParams& params)
{
    const long long edge = (params.band == kBandpass || params.band == kBandstop) ? params.f4 : params.f3;
    const long long f = 5LL * edge;
    if (f > INT_MAX)
        return INT_MAX;
    if (f < 0)
        return 0;
    return static_cast<int>(f);
}

} // namespace design
