#pragma once

#include <complex>
#include <vector>

namespace design {

// Elliptic integrals and Jacobi elliptic functions for the elliptic prototype.
//
// Every function takes the modulus k together with its complement k' = sqrt(1 − k²): near
// k = 1 the complement cannot be recovered from k in double precision, and the elliptic design
// works there (large attenuations).

// Complete elliptic integral of the first kind K(k) by the arithmetic-geometric mean:
// K(0) = π/2, K(1) = the largest double; otherwise (π/2)/AGM(1, k').
double completeEllipticK(double k, double kp);

// Incomplete elliptic integral of the first kind F(φ | k) for real φ: argument reduction to
// (−π/2, π/2] (each half-turn adds 2K) and the AGM with the descending Landen steps on φ.
double incompleteEllipticF(double phi, double k, double kp);

// Descending Landen sequence of moduli v1, v2, … (v_{n+1} = (v_n/(1 + v_n'))²) down to below
// 1e-16 (at most 20 steps).
std::vector<double> landenSequence(double k, double kp);

// Jacobi functions with the argument in units of K(k): cd(u·K, k) and sn(u·K, k), for complex u,
// by the Landen sequence from cos(u·π/2) and sin(u·π/2).
std::complex<double> jacobiCd(std::complex<double> u, double k, double kp);
std::complex<double> jacobiSn(std::complex<double> u, double k, double kp);

} // namespace design
