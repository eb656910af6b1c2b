#pragma once

#include "dsp/filters/QuantisedFilter.h"

#include <QString>

namespace dsp {
class CBasicFilter;
}

namespace designer {

// What the user reads about a filter's numbers in one number type: the label of the dB view's
// overlay and the note of the export dialog (the quantised response against the design, the
// headroom, or why the numbers are refused).
class QuantisationNote
{
public:
    // "Q15量化 余量0.1 dB" (of the inner nodes, or of the output of taps), or a short refusal.
    static QString plotLabel(const dsp::QuantisedFilter& q);
    // A few lines for the export dialog: the structure, the response against `designed`, the
    // headroom (fixed point), or the refusal.
    static QString summary(const dsp::QuantisedFilter& q, const dsp::CBasicFilter& designed);
    // "Q15", "Q31", "float" or "double".
    static QString typeName(dsp::QuantisedFilter::NumberType type);
    // Headroom in dB (full scale less the worst case), one decimal, with a true minus sign.
    static QString headroom(double worstCaseDb);
};

} // namespace designer
