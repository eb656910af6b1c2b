/*
 * Validates band edges, FIR lengths and IIR orders before a design runs. Each check returns false
 * with a msg text in `error` and leaves `error` alone on success. The edge checks inspect f2 and
 * f4 only for bandpass and bandstop, as usesOuterEdges decides.
 */
#include "designer/design/Validation.h"

#include "designer/design/DesignMessages.h"
#include "designer/design/DesignTypes.h"

namespace design {

bool usesOuterEdges(int band)
{
    return band == kBandpass || band == kBandstop;
}

bool checkEdgesGiven(const BandEdges& e, std::string& error)
{
    const bool outer = usesOuterEdges(e.band);
    // A zero edge is reported before any negative one, so edges 0 and −5 give the zero message.
    if (e.f1 == 0 || e.f3 == 0 || (outer && (e.f2 == 0 || e.f4 == 0))) {
        error = msg::kZeroParameter;
        return false;
    }
    if (e.f1 < 0 || e.f3 < 0 || (outer && (e.f2 < 0 || e.f4 < 0))) {
        error = msg::kNegativeParameter;
        return false;
    }
    return true;
}

bool checkBelowNyquist(const BandEdges& e, int fs, std::string& error)
{
    // Integer halving: with fs = 44101 half is 22050, so an edge of exactly 22050 already fails.
    const int half = fs / 2;
    const bool outer = usesOuterEdges(e.band);
    if (e.f1 >= half || e.f3 >= half || (outer && (e.f2 >= half || e.f4 >= half))) {
        error = msg::kAboveNyquist;
        return false;
    }
    return true;
}

bool checkEdgeOrder(const BandEdges& e, std::string& error)
{
    switch (e.band) {
    case kLowpass:
        if (e.f1 >= e.f3) {
            error = msg::kLowpassOrder;
            return false;
        }
        return true;
    case kHighpass:
        if (e.f1 >= e.f3) {
            error = msg::kHighpassOrder;
            return false;
        }
        return true;
    // Bandpass and bandstop both accept only f3 < f1 < f2 < f4; the first broken pair, in this
    // order, picks the message.
    case kBandpass:
        if (e.f1 >= e.f2)
            error = msg::kBandpassPassOrder;
        else if (e.f3 >= e.f4)
            error = msg::kBandpassStopOrder;
        else if (e.f3 >= e.f1)
            error = msg::kBandpassLowerEdge;
        else if (e.f2 >= e.f4)
            error = msg::kBandpassUpperEdge;
        else
            return true;
        return false;
    case kBandstop:
        if (e.f1 >= e.f2)
            error = msg::kBandstopStopOrder;
        else if (e.f3 >= e.f4)
            error = msg::kBandstopPassOrder;
        else if (e.f3 >= e.f1)
            error = msg::kBandstopLowerEdge;
        else if (e.f2 >= e.f4)
            error = msg::kBandstopUpperEdge;
        else
            return true;
        return false;
    default:
        // An unknown band type reports the zero-parameter message.
        error = msg::kZeroParameter;
        return false;
    }
}

bool checkFirLength(int band, int length, std::string& error)
{
    if (length < 1) {
        error = msg::kDialogNoLength;
        return false;
    }
    if (length < 2) {
        error = msg::kDialogShortLength;
        return false;
    }
    // Evenness is tested before the upper limit, so 2002 for a highpass reports the even-length
    // message.
    if (length % 2 == 0 && (band == kHighpass || band == kBandstop)) {
        error = msg::kDialogEvenLength;
        return false;
    }
    if (length > kMaxDesignLength) {
        error = msg::kDialogLongLength;
        return false;
    }
    return true;
}

bool checkIirOrder(int prototype, int order, std::string& error)
{
    if (prototype == kBessel && order > kMaxBesselOrder) {
        error = msg::kDialogBesselLimit;
        return false;
    }
    return true;
}

bool isEvenBandOrder(int band, int order)
{
    // Lowpass and highpass pass for any order.
    return !usesOuterEdges(band) || order % 2 == 0;
}

} // namespace design
