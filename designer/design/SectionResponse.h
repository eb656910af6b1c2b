#pragma once

#include "designer/design/DesignTypes.h"

#include <complex>
#include <vector>

namespace design {

// Responses of filters held as sections (IIR and analog), cascade or parallel, times the gain.

// Frequency response at P points (2 … kMaxResponsePoints). Digital: ω_t = π·t/(P − 1), section m
// element weighted by e^(−j(k − m)ω). Analog (`analogMax` > 0): s = j·f with
// f = (t·analogMax)/(P − 1) in 64-bit integer arithmetic (band edges in Hz are the frequency
// variable). False for an empty filter or P out of range.
bool sectionsFrequencyResponse(const Sections& s, int analogMax, int points,
                               std::vector<std::complex<double>>& out);

// Response at one digital frequency ω (rad/sample) or one analog frequency f (s = j·f).
std::complex<double> sectionsResponseAt(const Sections& s, double omega);
std::complex<double> analogResponseAt(const Sections& s, double f);

// Modulus of each point.
void responseMagnitude(const std::vector<std::complex<double>>& h, std::vector<double>& out);

// 20·log10 of the modulus; a modulus of exactly 0 repeats the previous value (−2000 at the first
// point), then a leading run of values of exactly −1000 takes the value of the first point after it.
void responseMagnitudeDb(const std::vector<std::complex<double>>& h, std::vector<double>& out);

// atan2 phase (a real part of exactly 0 repeats the previous phase, 0 at the first point),
// unwrapped by counting jumps across ±1.5 rad.
void responsePhase(const std::vector<std::complex<double>>& h, std::vector<double>& out);

// The three frequency views of a section filter at P points (arguments as for
// sectionsFrequencyResponse): the modulus, the dB values of responseMagnitudeDb or the unwrapped
// phase of responsePhase. False (with `out` empty) when the response cannot be formed.
enum class FrequencyView { Magnitude, MagnitudeDb, Phase };
bool sectionsFrequencyView(const Sections& s, int analogMax, int points, FrequencyView view,
                           std::vector<double>& out);

// Group delay −dφ/dω in samples of a digital filter at the P points ω_t = π·t/(P − 1), from the
// derivative of the transfer function itself: −dφ/dω = Re(H_d/H) with H_d = Σ (k − m)·c_m·w^(k − m)
// taken through the cascade (Σ B_d/B − A_d/A) or the parallel sum. A zero on the unit circle
// adds its constant half sample instead of the ±π jump a phase difference would turn into a
// spike; a point that falls on a zero (or a damaged section) repeats its neighbour's value.
bool sectionsGroupDelay(const Sections& s, int points, std::vector<double>& out);

// Step or impulse response of `length` samples (1 … kMaxResponsePoints) through the digital
// structure from rest, times the gain.
bool sectionsTimeResponse(const Sections& s, bool step, int length, std::vector<double>& out);

// Step or impulse response of an analog filter, sampled: the impulse-invariant form with
// T = π/analogMax (Nyquist at the upper plot frequency), so the impulse response is T·h(nT) and
// the step response its running sum.
bool analogTimeResponse(const Sections& s, int analogMax, bool step, int length, std::vector<double>& out);

// Roots of every section's denominator (poles) or numerator (zeros) in the layout's powers;
// for a parallel form the zeros are those of the combined numerator Σ B_j·Π_(i≠j) A_i. Count
// (sections whose polynomial is all zero contribute none), or -1 when the root finder fails.
int sectionsRoots(const Sections& s, bool poles, std::vector<double>& re, std::vector<double>& im);

} // namespace design
