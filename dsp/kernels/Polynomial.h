#pragma once

namespace dsp {

// Polynomials are arrays of degree + 1 coefficients, lowest power first. Outputs are cleared
// first and hold degree p + q (or d1 + d2) + 1 coefficients. Outputs must not alias inputs.

// out = P·Q.
void PolyMultiply(const double* p, int degP, const double* q, int degQ, double* out);

// n1/d1 + n2/d2 = (n1·d2 + n2·d1)/(d1·d2); n1, d1 of degree deg1, n2, d2 of degree deg2.
void RationalAdd(const double* n1, const double* d1, int deg1, const double* n2, const double* d2, int deg2,
                 double* outNum, double* outDen);

// Complex product of (pr, pi) of degree degP and (qr, qi) of degree degQ.
void ComplexPolyMultiply(const double* pr, const double* pi, int degP, const double* qr, const double* qi,
                         int degQ, double* outR, double* outI);

// Complex version of RationalAdd.
void ComplexRationalAdd(const double* n1r, const double* n1i, const double* d1r, const double* d1i, int deg1,
                        const double* n2r, const double* n2i, const double* d2r, const double* d2i, int deg2,
                        double* numR, double* numI, double* denR, double* denI);

// z ← z^n by n − 1 repeated products (n ≤ 1 leaves z unchanged).
void ComplexPower(double& re, double& im, int n);

} // namespace dsp
