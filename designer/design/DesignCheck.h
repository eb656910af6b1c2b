#pragma once

#include "designer/design/DesignTypes.h"

#include <string>
#include <vector>

namespace design {

// Checks a finished IIR or analog design before it may become the current filter: the numbers
// must describe the filter that was asked for, not what rounding made of a too high order or a
// method that cannot reach what the user asked for.
//
// 1. Every coefficient and the gain are finite.
// 2. Digital filters: every pole lies strictly inside the unit circle (by the root finder on
//    each section's denominator, with a margin of kPoleMargin).
// 3. Bilinear and analog designs: the magnitude nowhere exceeds the prototype's passband
//    (0 dB) by more than kPeakToleranceDb, checked on a dense grid over 0 … Nyquist (digital) or
//    0 … 5 times the largest edge (analog).
// 4. Impulse invariance: at each passband edge the digital magnitude is within kEdgeToleranceDb
//    of the analog filter's (`analog` with gain `analogGain`, evaluated at Ω = ω/T), and at each
//    stopband edge the loss falls short of As (or of the analog filter's own loss there, when
//    that is smaller) by at most kStopToleranceDb: aliasing fills the stopband of a filter whose
//    analog response does not fall off, and rounding fills that of a long parallel sum.
// Returns true, or false with a message naming the cause and a way out in `error`.
bool checkDesign(const IirParams& params, const Sections& designed, const std::vector<AnalogSection>& analog,
                 double analogGain, std::string& error);

constexpr double kPoleMargin = 1e-10;
constexpr double kPeakToleranceDb = 1.0;
constexpr double kEdgeToleranceDb = 1.0;
constexpr double kStopToleranceDb = 6.0;

} // namespace design
