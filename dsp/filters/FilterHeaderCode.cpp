/*
 * Generates a self-contained C header from a QuantisedFilter. It writes a comment block with the
 * description and how to read the numbers, an include guard, then code by structure: an FIR ring
 * buffer, direct-form-I sections in cascade or in parallel, or for analog filters only the
 * coefficient array. Each runnable structure gets a state struct, an init function and a run
 * function. Fixed point adds shift, multiply and saturation helpers and a clip counter. The code
 * is built as a template with "$" keys that render fills once at the end, and numbers come from
 * to_chars, so the text does not depend on the locale.
 */
#include "dsp/filters/FilterHeaderCode.h"

#include "dsp/filters/QuantisedFilter.h"

#include <charconv>
#include <cmath>
#include <initializer_list>
#include <string_view>

namespace dsp {

namespace {

using Structure = QuantisedFilter::Structure;
using NumberType = QuantisedFilter::NumberType;

// The parts one after the other.
std::string concat(std::initializer_list<std::string_view> parts)
{
    std::string text;
    for (std::string_view p : parts)
        text += p;
    return text;
}

// Replaces every "$X" key of the template by its text (keys are matched longest first).
std::string fill(std::string text, const std::vector<std::pair<std::string, std::string>>& keys)
{
    // Each key is replaced throughout the text before the next key. Scanning resumes after each
    // inserted value, so a value holding its own key cannot loop, but later keys do scan earlier
    // values. Putting $N last means the caller's name is never searched for keys.
    for (const auto& [key, value] : keys) {
        size_t at = 0;
        while ((at = text.find(key, at)) != std::string::npos) {
            text.replace(at, key.size(), value);
            at += value.size();
        }
    }
    return text;
}

// Two decimals in fixed notation. 3.14159 gives "+3.14". Both -0.004 and 0.001 give "0.00",
// because the sign is dropped when the value rounds to zero.
std::string dbText(double v)
{
    if (!std::isfinite(v))
        return v < 0 ? "-inf" : "inf";
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, 2).ptr;
    std::string s(buffer, end);
    if (s == "-0.00")
        s = "0.00";
    return (v > 0 && s != "0.00" ? "+" : "") + s;
}

const char* dataType(NumberType t)
{
    switch (t) {
    case NumberType::Float:
        return "float";
    case NumberType::Q15:
        return "int16_t";
    case NumberType::Q31:
        return "int32_t";
    default:
        return "double";
    }
}

// Fixed-point values go through integerText so that the most negative 32-bit value stays a valid C
// int expression.
std::string coefficient(const QuantisedFilter& q, double value, long long fixed)
{
    if (q.fixedPoint())
        return FilterHeaderCode::integerText(fixed, q.fractionBits());
    return q.type() == NumberType::Float ? FilterHeaderCode::floatText(value)
                                         : FilterHeaderCode::doubleText(value);
}

// Emits one row {b0, b1, b2, a0, a1, a2} per section, with no comma after the last row; $T and $N
// are filled in later.
std::string sosArray(const QuantisedFilter& q)
{
    std::string text = "static const $T $N_sos[$N_SECTIONS][6] = {\n";
    const auto& sections = q.sections();
    for (size_t i = 0; i < sections.size(); ++i) {
        const QuantisedFilter::Section& s = sections[i];
        text += "    {";
        for (size_t j = 0; j < 6; ++j) {
            const bool b = j < 3;
            text += j > 0 ? ", " : "";
            text += coefficient(q, b ? s.b[j] : s.a[j - 3], b ? s.bFixed[j] : s.aFixed[j - 3]);
        }
        text += i + 1 < sections.size() ? "},\n" : "}\n";
    }
    return text + "};\n";
}

// One int per section, such as "shift" or "out_shift", declared with $N_SECTIONS entries.
std::string intArray(const char* name, const std::vector<int>& values)
{
    std::string text = "static const int $N_";
    text += name;
    text += "[$N_SECTIONS] = {";
    for (size_t i = 0; i < values.size(); ++i) {
        text += i > 0 ? ", " : "";
        text += std::to_string(values[i]);
    }
    return text + "};\n";
}

// Helpers of the fixed-point headers: products, rounding shifts and saturation.
std::string fixedHelpers(const QuantisedFilter& q)
{
    // floor_shift avoids right-shifting a negative number. Since ~v = -v - 1 is non-negative, for
    // v = -5 and k = 1 it computes ~(4 >> 1) = ~2 = -3 = floor(-2.5). round_shift adds half before
    // flooring: 5 gives 3 and -5 gives -2, so halves round up.
    std::string text = R"(
/* v / 2^k rounded down, also for negative v whatever >> does with them. */
static inline int64_t $N_floor_shift(int64_t v, int k)
{
    return v >= 0 ? v >> k : ~(~v >> k);
}

/* v / 2^k rounded to the nearest integer (halves up), k >= 0. */
static inline int64_t $N_round_shift(int64_t v, int k)
{
    return k > 0 ? $N_floor_shift(v + ((int64_t)1 << (k - 1)), k) : v;
}

)";
    // With guard bits each product is floored by 2^G before summing, and the later shifts use $FG
    // = f - G and $AG = f - 1 - G, so the total scaling stays f or f - 1 bits.
    if (q.guardBits() > 0)
        text += R"(/* A product, divided by 2^$G so that sums of them cannot overflow 64 bits. */
static inline int64_t $N_mul(int32_t c, int32_t v)
{
    return $N_floor_shift((int64_t)c * v, $G);
}
)";
    else
        text += R"(static inline int64_t $N_mul(int32_t c, int32_t v)
{
    return (int64_t)c * v;
}
)";
    // Clips to the INT16 or INT32 limits substituted for $MAX and $MIN, and counts each clip in
    // the caller's state.
    text += R"(
/* v clipped to the range of $T; every clipped value is counted. */
static inline $T $N_saturate($N_state *s, int64_t v)
{
    if (v > $MAX) {
        ++s->saturations;
        return $MAX;
    }
    if (v < $MIN) {
        ++s->saturations;
        return $MIN;
    }
    return ($T)v;
}
)";
    return text;
}

// Each section keeps its own x and y history, and v carries one section's output into the next
// section's input.
std::string cascadeCode(const QuantisedFilter& q)
{
    std::string text = "#define $N_SECTIONS $S\n\n";
    text += sosArray(q);
    if (q.fixedPoint()) {
        std::vector<int> shifts;
        for (const auto& s : q.sections())
            shifts.push_back(s.bShift);
        text += intArray("shift", shifts);
    }
    text += R"(
typedef struct $N_state {
    $T x[$N_SECTIONS][2]; /* each section's x[n-1], x[n-2] */
    $T y[$N_SECTIONS][2]; /* each section's y[n-1], y[n-2] */
)";
    text += q.fixedPoint() ? "    unsigned long saturations; /* values clipped so far */\n" : "";
    text += R"(} $N_state;

static inline void $N_init($N_state *s)
{
    int i;
    for (i = 0; i < $N_SECTIONS; ++i) {
        s->x[i][0] = s->x[i][1] = 0;
        s->y[i][0] = s->y[i][1] = 0;
    }
)";
    text += q.fixedPoint() ? "    s->saturations = 0;\n}\n" : "}\n";
    if (q.fixedPoint())
        text += fixedHelpers(q);
    text += R"(
static inline void $N_run($N_state *s, const $T *in, $T *out, int n)
{
    int k, i;
    for (k = 0; k < n; ++k) {
        $T v = in[k];
        for (i = 0; i < $N_SECTIONS; ++i) {
            const $T *c = $N_sos[i];
)";
    // The feedforward sum is B*x/2^G, where the real b = B * 2^shift / 2^f. Shifting by f - G -
    // shift gives b*x. The feedback shift by f - 1 - G gives a*y, because a is stored with f - 1
    // fraction bits.
    if (q.fixedPoint())
        text +=
            R"(            const int64_t ff = $N_mul(c[0], v) + $N_mul(c[1], s->x[i][0]) + $N_mul(c[2], s->x[i][1]);
            const int64_t fb = $N_mul(c[4], s->y[i][0]) + $N_mul(c[5], s->y[i][1]);
            const $T y = $N_saturate(s, $N_round_shift(ff, $FG - $N_shift[i]) - $N_round_shift(fb, $AG));
)";
    else
        text +=
            R"(            const $T y = c[0] * v + c[1] * s->x[i][0] + c[2] * s->x[i][1] - c[4] * s->y[i][0] - c[5] * s->y[i][1];
)";
    // Index 1 must take the old index 0 before index 0 is overwritten, or x[n-2] would be lost.
    text += R"(            s->x[i][1] = s->x[i][0];
            s->x[i][0] = v;
            s->y[i][1] = s->y[i][0];
            s->y[i][0] = y;
            v = y;
        }
        out[k] = v;
    }
}
)";
    return text;
}

// All sections see the same input, so the x history is shared and advanced only after the section
// loop; each section reads the same x[n-1] and x[n-2]. Only the y history is per section.
std::string parallelCode(const QuantisedFilter& q)
{
    std::string text = "#define $N_SECTIONS $S\n";
    if (q.fixedPoint())
        text += concat({"#define $N_OUT_FRACTION ", std::to_string(q.outFraction()), "\n"});
    text += "\n";
    text += sosArray(q);
    if (q.fixedPoint()) {
        std::vector<int> shifts, outShifts;
        for (const auto& s : q.sections()) {
            shifts.push_back(s.bShift);
            outShifts.push_back(s.outShift);
        }
        text += intArray("shift", shifts) + intArray("out_shift", outShifts);
    }
    text += R"(
typedef struct $N_state {
    $T x[2];              /* x[n-1], x[n-2], shared by the sections */
    $T y[$N_SECTIONS][2]; /* each section's y[n-1], y[n-2] */
)";
    text += q.fixedPoint() ? "    unsigned long saturations; /* values clipped so far */\n" : "";
    text += R"(} $N_state;

static inline void $N_init($N_state *s)
{
    int i;
    s->x[0] = s->x[1] = 0;
    for (i = 0; i < $N_SECTIONS; ++i)
        s->y[i][0] = s->y[i][1] = 0;
)";
    text += q.fixedPoint() ? "    s->saturations = 0;\n}\n" : "}\n";
    if (q.fixedPoint())
        text += fixedHelpers(q);
    text += R"(
static inline void $N_run($N_state *s, const $T *in, $T *out, int n)
{
    int k, i;
    for (k = 0; k < n; ++k) {
        const $T v = in[k];
)";
    // Each section output is scaled by 2^(out_shift + OUT_FRACTION) and rounded once by
    // OUT_FRACTION at the end. With out_shift = -2 and OUT_FRACTION = 3 each y is doubled, and the
    // sum is divided by 8 with a single rounding.
    if (q.fixedPoint())
        text += R"(        int64_t sum = 0;
        for (i = 0; i < $N_SECTIONS; ++i) {
            const $T *c = $N_sos[i];
            const int64_t ff = $N_mul(c[0], v) + $N_mul(c[1], s->x[0]) + $N_mul(c[2], s->x[1]);
            const int64_t fb = $N_mul(c[4], s->y[i][0]) + $N_mul(c[5], s->y[i][1]);
            const $T y = $N_saturate(s, $N_round_shift(ff, $FG - $N_shift[i]) - $N_round_shift(fb, $AG));
            s->y[i][1] = s->y[i][0];
            s->y[i][0] = y;
            sum += (int64_t)y * ((int64_t)1 << ($N_out_shift[i] + $N_OUT_FRACTION));
        }
        s->x[1] = s->x[0];
        s->x[0] = v;
        out[k] = $N_saturate(s, $N_round_shift(sum, $N_OUT_FRACTION));
    }
}
)";
    else
        text += R"(        $T sum = 0;
        for (i = 0; i < $N_SECTIONS; ++i) {
            const $T *c = $N_sos[i];
            const $T y = c[0] * v + c[1] * s->x[0] + c[2] * s->x[1] - c[4] * s->y[i][0] - c[5] * s->y[i][1];
            s->y[i][1] = s->y[i][0];
            s->y[i][0] = y;
            sum += y;
        }
        s->x[1] = s->x[0];
        s->x[0] = v;
        out[k] = sum;
    }
}
)";
    return text;
}

// A ring buffer with the newest input at pos. j walks backward with wrap-around, so h[t]
// multiplies x[n-t]. With 4 taps and pos = 1, j visits 1, 0, 3, 2.
std::string tapsCode(const QuantisedFilter& q)
{
    std::string text = concat({"#define $N_TAPS ", std::to_string(q.taps().size()), "\n"});
    if (q.fixedPoint())
        text += concat({"#define $N_SHIFT (", std::to_string(q.tapShift()), ")\n"});
    text += "\nstatic const $T $N_h[$N_TAPS] = {\n";
    for (size_t i = 0; i < q.taps().size(); ++i) {
        text += "    ";
        text += coefficient(q, q.taps()[i], q.fixedPoint() ? q.fixedTaps()[i] : 0);
        text += i + 1 < q.taps().size() ? ",\n" : "\n";
    }
    text += R"(};

typedef struct $N_state {
    $T x[$N_TAPS]; /* the last inputs, x[pos] the newest */
    int pos;
)";
    text += q.fixedPoint() ? "    unsigned long saturations; /* values clipped so far */\n" : "";
    text += R"(} $N_state;

static inline void $N_init($N_state *s)
{
    int t;
    for (t = 0; t < $N_TAPS; ++t)
        s->x[t] = 0;
    s->pos = 0;
)";
    text += q.fixedPoint() ? "    s->saturations = 0;\n}\n" : "}\n";
    if (q.fixedPoint())
        text += fixedHelpers(q);
    text += R"(
static inline void $N_run($N_state *s, const $T *in, $T *out, int n)
{
    int k, t, j;
    for (k = 0; k < n; ++k) {
)";
    // Fixed point accumulates in 64 bits; floating point accumulates in the sample type itself.
    text += q.fixedPoint() ? "        int64_t acc = 0;\n" : "        $T acc = 0;\n";
    text += R"(        s->x[s->pos] = in[k];
        j = s->pos;
        for (t = 0; t < $N_TAPS; ++t) {
)";
    text += q.fixedPoint() ? "            acc += $N_mul($N_h[t], s->x[j]);\n"
                           : "            acc += $N_h[t] * s->x[j];\n";
    text += R"(            j = j == 0 ? $N_TAPS - 1 : j - 1;
        }
        s->pos = s->pos + 1 == $N_TAPS ? 0 : s->pos + 1;
)";
    // The real h = H * 2^SHIFT / 2^f and the products are already divided by 2^G, so rounding by f
    // - G - SHIFT yields the filtered sample.
    text += q.fixedPoint() ? "        out[k] = $N_saturate(s, $N_round_shift(acc, $FG - $N_SHIFT));\n"
                           : "        out[k] = acc;\n";
    return text + "    }\n}\n";
}

// Only the coefficient array is emitted for an analog filter: no state struct and no run function.
std::string analogCode(const QuantisedFilter& q)
{
    return concat({"#define $N_SECTIONS $S\n\n", sosArray(q)});
}

// What the numbers are and how the structure runs, for the comment header.
std::string structureComment(const QuantisedFilter& q)
{
    // fa is the denominator scale, one bit less than the numerator's f; the $ keys in this text
    // are filled in by render.
    const int f = q.fractionBits();
    const std::string fs = std::to_string(f), fa = std::to_string(f - 1);
    std::string text;
    switch (q.structure()) {
    case Structure::Analog:
        return " * H(s) = product over the sections of (b0 + b1*s + b2*s^2) / (a0 + a1*s + a2*s^2),\n"
               " * $N_sos[i] = {b0, b1, b2, a0, a1, a2}.\n";
    case Structure::Taps:
        text = " * y[n] = sum of h[k]*x[n-k], k = 0 ... $N_TAPS - 1";
        text += q.fixedPoint() ? concat({", h[k] = $N_h[k] * 2^$N_SHIFT / 2^", fs, ".\n"}) : ".\n";
        break;
    case Structure::Cascade:
        text = " * $S second-order sections in cascade (direct form I), each feeding the next:\n"
               " *   y[n] = b0*x[n] + b1*x[n-1] + b2*x[n-2] - a1*y[n-1] - a2*y[n-2]\n"
               " * with $N_sos[i] = {b0, b1, b2, a0, a1, a2}";
        text += q.fixedPoint()
                    ? concat({", in fixed point\n *   b = $N_sos[i][0..2] * 2^$N_shift[i] / 2^", fs,
                              ",\n *   a = $N_sos[i][3..5] / 2^", fa, " (a0 = 2^", fa, " is 1).\n"})
                    : " (a0 = 1).\n";
        text += " * The gain is spread over the sections: for any input within full scale no\n"
                " * section output but the last exceeds full scale.\n";
        break;
    case Structure::Parallel:
        text = " * $S second-order sections in parallel (direct form I), each fed by the input:\n"
               " *   y_i[n] = b0*x[n] + b1*x[n-1] + b2*x[n-2] - a1*y_i[n-1] - a2*y_i[n-2]\n"
               " * with $N_sos[i] = {b0, b1, b2, a0, a1, a2}";
        text += q.fixedPoint()
                    ? concat({", in fixed point\n *   b = $N_sos[i][0..2] * 2^$N_shift[i] / 2^", fs,
                              ",\n *   a = $N_sos[i][3..5] / 2^", fa, " (a0 = 2^", fa,
                              " is 1);\n"
                              " * the output is the sum of y_i[n] * 2^$N_out_shift[i]. Each section is\n"
                              " * scaled so that its output cannot exceed full scale.\n"})
                    : " (a0 = 1);\n * the output is the sum of the y_i[n].\n";
        break;
    }
    // The fixed-point lines state the sample type, the full scale and the QuantisedFilter's
    // worst-case and peak levels; the inner-node level appears only when hasInnerNodes.
    if (q.fixedPoint()) {
        text += concat({" * Q", fs, ": samples are $T, full scale 2^", fs,
                        "; products are summed in 64 bits, rounded\n"
                        " * and saturated; $N_state.saturations counts the clipped values.\n"});
        text += " * Worst case for any input within full scale:";
        if (q.hasInnerNodes())
            text += concat({" inner nodes ", dbText(q.innerWorstCaseDb()), " dB,"});
        text += concat({" output ", dbText(q.outputWorstCaseDb()), " dB;\n * for sines the output peaks at ",
                        dbText(q.outputPeakDb()), " dB (re full scale).\n"});
    }
    // In-place use holds because each generated run reads in[k] before it writes out[k].
    text += " * Use: $N_state s; $N_init(&s); then $N_run(&s, in, out, n) for each block\n"
            " * (in and out may be the same array).\n";
    return text;
}

} // namespace

// to_chars gives the shortest text that reads back as the same double. v == 0.0 is also true for
// -0.0, and assigning +0.0 avoids "-0". ".0" is added only when the text has no '.' or 'e', so 2
// becomes "2.0" and C reads it as a double.
std::string FilterHeaderCode::doubleText(double v)
{
    if (v == 0.0)
        v = 0.0; // no "-0.0"
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
    std::string s(buffer, end);
    if (s.find_first_of(".e") == std::string::npos)
        s += ".0";
    return s;
}

// Rounds to float first, so the digits are the shortest that read back as that float; 0.1 gives
// "0.1f" and 3 gives "3.0f".
std::string FilterHeaderCode::floatText(double v)
{
    if (v == 0.0)
        v = 0.0;
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(v)).ptr;
    std::string s(buffer, end);
    if (s.find_first_of(".e") == std::string::npos)
        s += ".0";
    return s + "f";
}

std::string FilterHeaderCode::integerText(long long v, int bits)
{
    // A literal such as 2147483648 does not fit in int, so "-2147483648" would not have type int.
    // With bits = 31 the value -2^31 is written as "(-2147483647 - 1)".
    if (bits >= 31 && v == -(1LL << bits))
        return concat({"(-", std::to_string((1LL << bits) - 1), " - 1)"});
    return std::to_string(v);
}

std::string FilterHeaderCode::render(const QuantisedFilter& q, const std::string& name,
                                     const std::vector<std::string>& description)
{
    // The comment block opens with a fixed first line and the non-empty description lines, then
    // the structure text.
    std::string text = "/*\n * Sorvane\n";
    for (const std::string& line : description)
        if (!line.empty())
            text += concat({" * ", line, "\n"});
    text += concat({" *\n", structureComment(q), " */\n"});
    text += "#ifndef $N_H\n#define $N_H\n\n";
    // Only fixed-point code uses int16_t, int32_t and int64_t, so only it includes stdint.h.
    if (q.fixedPoint())
        text += "#include <stdint.h>\n\n";
    switch (q.structure()) {
    case Structure::Taps:
        text += tapsCode(q);
        break;
    case Structure::Cascade:
        text += cascadeCode(q);
        break;
    case Structure::Parallel:
        text += parallelCode(q);
        break;
    case Structure::Analog:
        text += analogCode(q);
        break;
    }
    text += "\n#endif\n";
    const int f = q.fractionBits();
    const bool q15 = q.type() == NumberType::Q15;
    // $FG and $AG are the shifts left after the guard division; with f = 15 and 2 guard bits they
    // become 13 and 12.
    return fill(text, {
                          {"$MAX", q15 ? "INT16_MAX" : "INT32_MAX"},
                          {"$MIN", q15 ? "INT16_MIN" : "INT32_MIN"},
                          {"$FG", std::to_string(f - q.guardBits())},
                          {"$AG", std::to_string(f - 1 - q.guardBits())},
                          {"$G", std::to_string(q.guardBits())},
                          {"$S", std::to_string(q.sections().size())},
                          {"$T", dataType(q.type())},
                          {"$N", name},
                      });
}

} // namespace dsp
