#pragma once

#include "designer/design/DesignTypes.h"

#include <string>
#include <vector>

namespace design {

// Checks a finished IIR or analog design before it may become the current filter: the numbers
// must describe the filter that was asked for, and run, not what rounding made of a too high
// order or a method that cannot reach what the user asked for.
//
// 1. Every coefficient and the gain are finite (NotFinite).
// 2. Digital filters: every pole lies strictly inside the unit circle (by the root finder on
//    each section's denominator, with a margin of kPoleMargin) (Unstable).
// 3. Bilinear and analog designs: the magnitude nowhere exceeds the prototype's passband
//    (0 dB) by more than kPeakToleranceDb, checked on a dense grid over 0 … Nyquist (digital) or
//    0 … 5 times the largest edge (analog) (Peak).
// 4. Impulse invariance: the parallel form evaluates to the impulse-invariant transfer function
//    summed in extended precision within kRunToleranceDb wherever the loss is below As, and stays
//    below −As where that is deeper (Inaccurate: the residues of a high order cancel beyond what
//    doubles hold); then at each passband edge the loss is at most Rp (or the analog filter's
//    loss there, when that is more) plus kEdgeToleranceDb, and at each stopband edge at least As
//    (or the analog filter's loss, when that is less) minus kEdgeToleranceDb (Aliasing).
// 5. Digital filters run: as the second-order sections the instrument runs
//    (design::runningSections and dsp::CBiquadRunner), their poles lie inside the unit circle,
//    their response matches the design, and an impulse run through them (its tail, once the run
//    has taken long enough, added from the sections' states) has a spectrum within
//    kRunToleranceDb of the designed response over the passband and at least As − kRunToleranceDb
//    deep wherever the designed response is (DoesNotRun).
enum class DesignFault { None, NotFinite, Unstable, Peak, Inaccurate, DoesNotRun, Aliasing };

// True for the faults of rounding, which a lower order cures.
bool isNumericalFault(DesignFault fault);

// Returns the fault with a message naming its cause in `error` (no way out added for the
// numerical faults: the design adds the largest order that works).
DesignFault checkDesignFault(const IirParams& params, const Sections& designed,
                             const std::vector<AnalogSection>& analog, double analogGain, std::string& error);

// The same as a yes or no.
bool checkDesign(const IirParams& params, const Sections& designed, const std::vector<AnalogSection>& analog,
                 double analogGain, std::string& error);

// What a digital design reaches at its band edges (the response of its sections): the largest
// loss at a passband edge and the smallest at a stopband edge, in dB.
struct EdgeLosses {
    double pass = 0.0;
    double stop = 0.0;
};
EdgeLosses edgeLosses(const IirParams& params, const Sections& designed);

constexpr double kPoleMargin = 1e-10;
constexpr double kPeakToleranceDb = 1.0;
constexpr double kEdgeToleranceDb = 0.1;
constexpr double kRunToleranceDb = 0.1;
// Longest impulse run of the run check (a filter still ringing after it has its tail added from
// the sections' states).
constexpr int kMaxRunLength = 1 << 21;

} // namespace design
