#pragma once

#include "designer/design/DesignTypes.h"

#include <string>

namespace design {

// IIR and analog design from the five prototypes.

// Validates the parameters in the order of the design dialogs' checks: parameters given (0 → "设计滤波器
// 的参数不能为0"), T (IIR: T ≤ 0 fails with -1 and no message), edges below fs/2 (IIR), edge
// order, impulse invariance with highpass or bandstop (-2), Rp < As, elliptic As ≤ 160 (-3).
// Returns 0 when the parameters can be designed, else the negative code with the message in `error`.
int validateIir(const IirParams& params, std::string& error);

// Validates and estimates the minimum order N (doubled for bandpass and bandstop): N, or -1, -2,
// -3 with the message in `error`. An estimate above kMaxOrder is refused with kOrderTooHigh.
int estimateIir(const IirParams& params, std::string& error);

// Designs the filter of order N: analog sections from the prototype and the frequency
// transformation, then (IIR) bilinear cascade or impulse-invariant parallel form. Returns the
// overall gain (> 0) stored in `out`, or -1 / -2 with the message in `error` (order ≤ 0:
// kZeroOrder; impulse invariance with highpass or bandstop: kImpulseNoHighpass and -2; Bessel above
// 25 or order above kMaxOrder refused; a failed step: kDesignFailed). The finished design must
// pass checkDesign (finite, stable, the response that was asked for), else -1 with its message.
double designIir(const IirParams& params, int order, Sections& out, std::string& error);

// Upper plot frequency of an analog design: 5 times the largest band edge (f3 for lowpass and
// highpass, f4 for bandpass and bandstop), saturated at the int range.
int analogMaxFrequency(const IirParams& params);

} // namespace design
