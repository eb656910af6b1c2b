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

} // namespace design
