#pragma once

#include <string>

namespace design {

// Band edges in Hz with their band type (zero-based).
struct BandEdges {
    int band = 0;
    int f1 = 0, f2 = 0, f3 = 0, f4 = 0;
};

// True when the band type uses f2 and f4 (bandpass, bandstop).
bool usesOuterEdges(int band);

// Checks shared by the FIR and IIR designs; each returns false with the message in `error`.
// A used edge that is zero (or negative).
bool checkEdgesGiven(const BandEdges& e, std::string& error);
// A used edge at or above fs/2 (integer division).
bool checkBelowNyquist(const BandEdges& e, int fs, std::string& error);
// The ordering of the edges per band type, with its messages in their order.
bool checkEdgeOrder(const BandEdges& e, std::string& error);

// Checks of "设计" before a design runs (the dialogs and the command line alike).
// FIR window length N: at least 2 (a single tap filters nothing), odd for highpass and bandstop,
// at most kMaxDesignLength.
bool checkFirLength(int band, int length, std::string& error);
// IIR or analog order: a Bessel prototype supports at most kMaxBesselOrder.
bool checkIirOrder(int prototype, int order, std::string& error);
// A typed order for bandpass or bandstop should be even; only a warning (the order is kept).
bool isEvenBandOrder(int band, int order);

// Longest FIR window the design dialog accepts (the filter files hold no longer one).
constexpr int kMaxDesignLength = 2000;

} // namespace design
