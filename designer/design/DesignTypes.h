#pragma once

#include <array>
#include <vector>

namespace design {

// Band types, zero-based (the IIR and analog filters store them one-based).
enum Band : int { kLowpass = 0, kHighpass = 1, kBandpass = 2, kBandstop = 3 };

// FIR windows: 0 … 4 are the kernel windows of dsp::WindowValue, 5 is Kaiser.
enum Window : int { kRectangle = 0, kTriangle = 1, kHann = 2, kHamming = 3, kBlackman = 4, kKaiser = 5 };

// Analog prototypes.
enum Prototype : int { kButterworth = 0, kChebyshev1 = 1, kChebyshev2 = 2, kElliptic = 3, kBessel = 4 };

// Where the analog design is heading: the digital methods (values as the IIR filter stores its
// method) or the analog filter itself.
enum class Target : int { ImpulseInvariance = 0, Bilinear = 1, Analog = 2 };

// Limits of the design functions.
constexpr int kMaxFirLength = 1 << 20;      // longest FIR the window method computes
constexpr int kMaxOrder = 1000;             // highest IIR or analog order designed
constexpr int kMaxBesselOrder = 25;         // the Bessel coefficients stay exact up to here
constexpr int kMaxResponsePoints = 1 << 20; // most points of a frequency or time response
constexpr int kMaxRootDegree = 2048;        // largest polynomial handed to the root finder

// What the FIR design needs. Frequencies in Hz; meaning of f1 … f4 per band type:
// lowpass f1 passband edge, f3 stopband edge; highpass f1 stopband, f3 passband edge;
// bandpass f1, f2 passband, f3, f4 stopband edges; bandstop f1, f2 stopband, f3, f4 passband edges.
struct FirParams {
    int band = kLowpass;
    int fs = 0;
    int f1 = 0, f2 = 0, f3 = 0, f4 = 0;
    int attenuation = 0; // minimum stopband attenuation A, dB
};

// Result of the FIR estimate: proposed window, length N and Kaiser beta.
struct FirEstimate {
    int window = kRectangle;
    int length = -1;
    double beta = 0.0;
};

// What the IIR and analog designs need. For Target::Analog the band edges in Hz are the analog
// frequency variable and fs and interval are not used.
struct IirParams {
    int band = kLowpass;
    int prototype = kButterworth;
    Target target = Target::Bilinear;
    int fs = 0;
    int f1 = 0, f2 = 0, f3 = 0, f4 = 0;
    int rp = 0;            // passband maximum attenuation, dB
    int as = 0;            // stopband minimum attenuation, dB
    double interval = 1.0; // design interval T (pre-warping, bilinear transform, impulse invariance)
};

// A filter as sections in the layout of the filter model: `count` sections of order k
// (`sectionOrder`, 2 for lowpass and highpass, 4 for bandpass and bandstop); section j occupies
// elements j·(k + 1) … j·(k + 1) + k of a and b; element m is the coefficient of z^m (s^m for
// analog sections). Digital denominators have element k equal to 1; a section of lower order is
// padded with zeros at the lowest powers (digital) or at the highest powers (analog).
// The transfer function is gain·Π B_j/A_j (cascade) or gain·Σ B_j/A_j (parallel).
struct Sections {
    int order = 0;
    int sectionOrder = 2;
    int count = 0;
    std::vector<double> a;
    std::vector<double> b;
    double gain = 1.0;
    bool parallel = false;
};

// Section order k and section count S of the layout for a band type and order N.
inline int sectionOrderFor(int band)
{
    return band >= kBandpass ? 4 : 2;
}
inline int sectionCountFor(int band, int order)
{
    return band >= kBandpass ? (order / 2 + 1) / 2 : (order + 1) / 2;
}

// One analog section, lowest power first; `degree` is the degree of the denominator, the
// numerator's degree is at most that.
struct AnalogSection {
    int degree = 0;
    std::array<double, 5> num{};
    std::array<double, 5> den{};
};

} // namespace design
