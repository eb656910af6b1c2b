#pragma once

namespace dsp {

// Window types of WindowValue.
enum WindowType {
    WindowRectangle = 0,
    WindowTriangle = 1,
    WindowHann = 2,
    WindowHamming = 3,
    WindowBlackman = 4
};

// Weight of sample n of an L-point symmetric window (x = 2πn/(L − 1)); any other type is 1.
double WindowValue(int n, int type, int L);

// Instrument magnitude: out[k] = 0.5·|X[k]|, or with `db` 20·log10 of it. A bin below 1e-9
// repeats the dB value of the bin before it; bin 0 below 1e-9 reads kMagnitudeFloorDb.
constexpr double kMagnitudeFloorDb = -180.0; // 20·log10(1e-9)
void SpectrumMagnitudeHalf(int n, const double* re, const double* im, double* out, bool db);

// Designer magnitude: out[k] = |X[k]|, or with `db` 20·log10 of it (no floor: 0 gives −inf).
void SpectrumMagnitudePlain(int n, const double* re, const double* im, double* out, bool db);

// Phase per bin in radians, folded into (−π, π]; 0 for a weak bin, one whose modulus is at
// most 0.01 of the modulus of the reference bin `refBin` (the spectrum's peak, chosen by the
// caller).
void SpectrumPhase(const double* re, const double* im, double* out, int n, int refBin);

} // namespace dsp
