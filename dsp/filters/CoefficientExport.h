#pragma once

#include "dsp/filters/QuantisedFilter.h"

#include <string>

namespace dsp {

class CBasicFilter;

// Code-ready coefficients of a designed filter: a C header of second-order sections (IIR and
// analog filters) or of taps (FIR filters) with the filter ready to call, CSV of the same
// numbers, as double, float, Q15 or Q31 (laid out by QuantisedFilter, written by
// FilterHeaderCode), and the designer's own coefficient text (ExportText).
//
// C headers and CSV are UTF-8 with "\n" line ends; their numbers never depend on the locale.
// CSV: lines starting with "#" say what the rows are and how to read them back, then a row of
// column names, "b0,b1,b2,a0,a1,a2" (sections) or "n,h" (taps); fixed point adds the column
// "shift" (and "out_shift" for sections in parallel).
class CoefficientExport
{
public:
    enum class Format { SosC, TapsC, Csv, Text };
    using NumberType = QuantisedFilter::NumberType;

    // The whole file's text for a format, with C names built on `name` (a C identifier); false
    // with a message when the format does not fit the filter (a FIR filter has no sections, an
    // IIR filter no taps, the analog filter no text export and no fixed point) or the numbers
    // cannot be used (QuantisedFilter::refusal).
    static bool render(const CBasicFilter& filter, Format format, NumberType type, const std::string& name,
                       std::string& text, std::string& error);

    // Renders for the file's base name and writes the file atomically; false with a message
    // when the filter cannot be exported or the file cannot be written.
    static bool write(const CBasicFilter& filter, Format format, NumberType type, const std::string& path,
                      std::string& error);

    // The C identifier for a file: its name without folder and last extension, every character
    // that is not an ASCII letter, digit or '_' turned into '_', and "f_" in front of one that
    // would start with a digit ("out/lp-2.h" → "lp_2").
    static std::string identifierFor(const std::string& path);
};

} // namespace dsp
