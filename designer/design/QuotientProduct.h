#pragma once

#include <algorithm>
#include <cmath>
#include <complex>

namespace design {

// Complex arithmetic of the high-order responses, written out: the library's general complex
// multiplication and division (which guard against overflow, infinities and NaN) take most of the
// time of a response of hundreds of sections.

inline std::complex<double> times(std::complex<double> x, std::complex<double> y)
{
    return {x.real() * y.real() - x.imag() * y.imag(), x.real() * y.imag() + x.imag() * y.real()};
}

// num/den by the conjugate; the general division for a denominator whose squared modulus is not
// an ordinary number (zero, tiny or huge).
inline std::complex<double> quotient(std::complex<double> num, std::complex<double> den)
{
    const double c = den.real();
    const double e = den.imag();
    const double d = c * c + e * e;
    if (!(d > 1e-300 && d < 1e300))
        return num / den;
    const double inverse = 1.0 / d;
    return {(num.real() * c + num.imag() * e) * inverse, (num.imag() * c - num.real() * e) * inverse};
}

// Scales a numerator and a denominator by the same power of two, bringing the denominator near 1
// (exact: only exponents change).
inline void rescale(std::complex<double>& num, std::complex<double>& den)
{
    const double largest = std::max(std::fabs(den.real()), std::fabs(den.imag()));
    if (!(largest > 0.0) || !std::isfinite(largest))
        return;
    const int exponent = std::ilogb(largest);
    num = {std::scalbn(num.real(), -exponent), std::scalbn(num.imag(), -exponent)};
    den = {std::scalbn(den.real(), -exponent), std::scalbn(den.imag(), -exponent)};
}

// A product of quotients Π n_j/d_j kept as one numerator and one denominator, rescaled every four
// factors so that neither overflows (analog sections reach 1e37 at the highest plot frequencies):
// one division at the end instead of one per factor.
class QuotientProduct
{
public:
    void multiply(std::complex<double> num, std::complex<double> den)
    {
        m_num = times(m_num, num);
        m_den = times(m_den, den);
        if (++m_factors % 4 == 0)
            rescale(m_num, m_den);
    }
    std::complex<double> value() const { return quotient(m_num, m_den); }

private:
    std::complex<double> m_num{1.0, 0.0};
    std::complex<double> m_den{1.0, 0.0};
    int m_factors = 0;
};

} // namespace design
