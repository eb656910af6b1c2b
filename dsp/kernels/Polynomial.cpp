/*
 * Multiplies and adds real and complex polynomials and rational functions held as coefficient
 * arrays, lowest power first. The rational sums are built from the products: each forms both cross
 * products, adds the second into the first, then multiplies the denominators. ComplexPower raises
 * one complex number to an integer power by repeated multiplication.
 */
#include "dsp/kernels/Polynomial.h"

#include <cstddef>
#include <vector>

namespace dsp {

void PolyMultiply(const double* p, int degP, const double* q, int degQ, double* out)
{
    // Every output coefficient is cleared first, because the loop below only accumulates into it.
    for (int i = 0; i <= degP + degQ; ++i)
        out[i] = 0.0;
    for (int i = 0; i <= degP; ++i)
        for (int j = 0; j <= degQ; ++j)
            out[i + j] += p[i] * q[j];
}

void RationalAdd(const double* n1, const double* d1, int deg1, const double* n2, const double* d2, int deg2,
                 double* outNum, double* outDen)
{
    // Both cross products have degree deg1 + deg2; for example, deg1 = 1 and deg2 = 2 give 4
    // coefficients.
    const int size = deg1 + deg2 + 1;
    std::vector<double> second(static_cast<std::size_t>(size));
    PolyMultiply(n1, deg1, d2, deg2, outNum);
    // The second product needs its own buffer because outNum already holds the first, and
    // PolyMultiply clears its output.
    PolyMultiply(n2, deg2, d1, deg1, second.data());
    for (int i = 0; i < size; ++i)
        outNum[i] += second[static_cast<std::size_t>(i)];
    PolyMultiply(d1, deg1, d2, deg2, outDen);
}

void ComplexPolyMultiply(const double* pr, const double* pi, int degP, const double* qr, const double* qi,
                         int degQ, double* outR, double* outI)
{
    for (int i = 0; i <= degP + degQ; ++i) {
        outR[i] = 0.0;
        outI[i] = 0.0;
    }
    for (int i = 0; i <= degP; ++i) {
        for (int j = 0; j <= degQ; ++j) {
            // (a + ib)(c + id) = (ac − bd) + i(bc + ad), accumulated into coefficient i + j.
            outR[i + j] += pr[i] * qr[j] - pi[i] * qi[j];
            outI[i + j] += pi[i] * qr[j] + pr[i] * qi[j];
        }
    }
}

void ComplexRationalAdd(const double* n1r, const double* n1i, const double* d1r, const double* d1i, int deg1,
                        const double* n2r, const double* n2i, const double* d2r, const double* d2i, int deg2,
                        double* numR, double* numI, double* denR, double* denI)
{
    // As in RationalAdd, the second cross product goes to temporaries so that the first, already
    // in numR/numI, survives.
    const std::size_t size = static_cast<std::size_t>(deg1 + deg2 + 1);
    std::vector<double> secondR(size);
    std::vector<double> secondI(size);
    ComplexPolyMultiply(n1r, n1i, deg1, d2r, d2i, deg2, numR, numI);
    ComplexPolyMultiply(n2r, n2i, deg2, d1r, d1i, deg1, secondR.data(), secondI.data());
    for (std::size_t i = 0; i < size; ++i) {
        numR[i] += secondR[i];
        numI[i] += secondI[i];
    }
    ComplexPolyMultiply(d1r, d1i, deg1, d2r, d2i, deg2, denR, denI);
}

void ComplexPower(double& re, double& im, int n)
{
    if (n <= 1)
        return;
    double wr = re;
    double wi = im;
    // The loop makes n − 1 multiplications by the original value; n = 3 gives z·z·z.
    for (int i = 1; i < n; ++i) {
        const double r = wr * re - wi * im;
        const double s = wr * im + wi * re;
        wr = r;
        wi = s;
    }
    re = wr;
    im = wi;
}

} // namespace dsp
