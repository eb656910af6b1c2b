#pragma once

#include <string>
#include <vector>

namespace dsp {

class CBasicFilter;

// Code-ready coefficients of a designed filter: C headers and CSV of second-order sections (IIR
// and analog filters) or of taps (FIR filters), as double, float or fixed point, and the
// designer's own coefficient text (ExportText).
//
// Sections are those of design::toSecondOrderSections (SciPy's sos layout b0, b1, b2, a0 = 1,
// a1, a2; the gain folded into the first section; analog filters keep their s-domain sections).
// Fixed point: each section (or the whole tap set) is scaled by 2^−shift so that its largest
// coefficient fits, then rounded to Q15 (int16_t) or Q31 (int32_t); the shift is written beside
// the numbers, and the true coefficient is value·2^shift/2^15 (or /2^31).
class CoefficientExport
{
public:
    enum class Format { SosC, TapsC, Csv, Text };
    enum class NumberType { Double, Float, Q15, Q31 };

    // One exported row: the numbers in double and, for fixed point, their integers and shift.
    struct Row {
        std::vector<double> values;
        std::vector<long long> fixed;
        int shift = 0;
    };

    // The rows of a filter: one per section (six numbers) for IIR and analog filters, one per
    // tap for FIR filters. False with a message when the filter has no coefficients.
    static bool rows(const CBasicFilter& filter, NumberType type, std::vector<Row>& out, std::string& error);

    // The whole file's text (UTF-8) for a format; false with a message (a FIR filter has no
    // sections, an IIR filter no taps, the analog filter no text export).
    static bool render(const CBasicFilter& filter, Format format, NumberType type, std::string& text,
                       std::string& error);

    // Renders and writes the file atomically (GBK like every text the programs write); false
    // with a message when the filter cannot be exported or the file cannot be written.
    static bool write(const CBasicFilter& filter, Format format, NumberType type, const std::string& path,
                      std::string& error);

    // Magnitude in dB of the coefficients as `type` quantises them (double: the exact ones), at
    // the points of the filter's own dB view (FIR: ω = π·k/P; IIR: ω = π·t/(P − 1)); a zero gives
    // −2000 dB. `poleOutside` tells when a quantised pole lies on or outside the unit circle.
    // False for the analog filter (no digital numbers) and for a filter without coefficients.
    static bool quantisedMagnitudeDb(const CBasicFilter& filter, NumberType type, int points,
                                     std::vector<double>& out, bool& poleOutside);

    // Fixed point: the shift that makes the largest magnitude fit (|v|·2^−shift < 1), and the
    // rounded, saturated integer of v at that shift with `bits` fraction bits (15 or 31).
    static int shiftFor(double largest);
    static long long toFixed(double value, int shift, int bits);
};

} // namespace dsp
