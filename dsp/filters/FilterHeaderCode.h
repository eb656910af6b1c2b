#pragma once

#include <string>
#include <vector>

namespace dsp {

class QuantisedFilter;

// The C header of a filter laid out by QuantisedFilter: its numbers and, for a digital filter,
// the filter ready to call, for the base name NAME of the file:
//   NAME_state; static inline void NAME_init(NAME_state *s);
//   static inline void NAME_run(NAME_state *s, const T *in, T *out, int n);
// with T = double, float, int16_t (Q15) or int32_t (Q31). Fixed-point headers saturate every
// node and count the clipped values in NAME_state.saturations. The text is UTF-8, C99 and C++
// alike, and uses no locale: numbers come from std::to_chars.
class FilterHeaderCode
{
public:
    // `name` must be a C identifier; `description` the lines of the filter's description.
    static std::string render(const QuantisedFilter& q, const std::string& name,
                              const std::vector<std::string>& description);

    // Shortest text that reads back as the same double ("0.25", "-7.1794886088816684e-05",
    // "1.0"), always with a point or an exponent; floatText the same for the float nearest to v,
    // with the suffix "f".
    static std::string doubleText(double v);
    static std::string floatText(double v);
    // A fixed-point integer as a C constant of its type (the most negative one written so that
    // no compiler reads an out-of-range literal).
    static std::string integerText(long long v, int bits);
};

} // namespace dsp
