#pragma once

#include <vector>

namespace design {

// Roots of a real polynomial as the eigenvalues of its companion matrix.
//
// The polynomial (degree n, coefficients lowest power first) is divided by its leading
// coefficient; the n × n companion matrix (first row −a(n−1)/a(n) … −a(0)/a(n), ones on the
// subdiagonal) is balanced (a diagonal similarity that changes no eigenvalue) and reduced by the
// double-shift QR iteration for upper Hessenberg matrices. A subdiagonal element counts as zero
// when its magnitude is at most tolerance·(|left diagonal neighbour| + |right diagonal
// neighbour|). Each root may take at most `maxIterations` iterations.
//
// Returns the number of roots (the degree after leading zero coefficients are dropped), with
// real and imaginary parts in re and im, or -1 when the iteration does not converge, the
// polynomial has no nonzero coefficient or its degree exceeds kMaxRootDegree.
int findPolynomialRoots(const std::vector<double>& coefficients, int maxIterations, double tolerance,
                        std::vector<double>& re, std::vector<double>& im);

// Eigenvalues of a real upper Hessenberg matrix (row-major, n × n, overwritten) by the
// double-shift QR iteration with the deflation rule above; false when a root takes more than
// maxIterations iterations.
bool hessenbergEigenvalues(std::vector<double>& h, int n, int maxIterations, double tolerance,
                           std::vector<double>& re, std::vector<double>& im);

} // namespace design
