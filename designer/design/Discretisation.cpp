/*
 * Turns a list of analog sections into the sections layout in one of three ways: the bilinear
 * transform as a cascade, impulse invariance as a parallel sum, or the analog sections stored
 * unchanged. Impulse invariance goes through a partial-fraction expansion in long double: the
 * poles of each section, the residue of the whole product at each pole, and a direct term.
 * impulseInvariantResponse evaluates that same expansion directly as a reference. Each builder
 * sizes and zeroes the layout with prepare, fills the used slots, makes the unused ones neutral,
 * and returns false when a section does not fit or any coefficient is not finite.
 */
#include "designer/design/Discretisation.h"

#include "designer/design/AnalogDesign.h"
#include "designer/design/PolyAlgebra.h"
#include "designer/design/RootFinder.h"
#include "dsp/kernels/Polynomial.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>

namespace design {

namespace {

using Complex = std::complex<double>;

// Every element starts at zero, so any slot a builder does not write stays all zero and must be
// set by the caller.
void prepare(Sections& out, int sectionOrder, int count)
{
    out.sectionOrder = sectionOrder;
    out.count = count;
    const size_t size = static_cast<size_t>(count) * static_cast<size_t>(sectionOrder + 1);
    out.a.assign(size, 0.0);
    out.b.assign(size, 0.0);
}

// The builders return this as their last step, so a coefficient overflowed by a high order makes
// the whole design fail.
bool allFinite(const Sections& s)
{
    for (double v : s.a)
        if (!std::isfinite(v))
            return false;
    for (double v : s.b)
        if (!std::isfinite(v))
            return false;
    return true;
}

// Stores z^-1 polynomials (lowest power first, coefficient m of z^(−m)) into slot j: element
// k − m of the slot holds coefficient m.
void storeDigital(Sections& out, int j, const Poly& num, const Poly& den)
{
    // Example with k = 2 and den {1, −0.5}: element 2 gets 1, element 1 gets −0.5 and element 0
    // gets 0, which puts the leading 1 at element k as the layout requires.
    const int k = out.sectionOrder;
    const size_t base = static_cast<size_t>(j) * static_cast<size_t>(k + 1);
    for (int m = 0; m <= k; ++m) {
        out.b[base + static_cast<size_t>(k - m)] =
            m < static_cast<int>(num.size()) ? num[static_cast<size_t>(m)] : 0.0;
        out.a[base + static_cast<size_t>(k - m)] =
            m < static_cast<int>(den.size()) ? den[static_cast<size_t>(m)] : 0.0;
    }
}

// A real term of the parallel form: numerator and denominator in z^-1 of the same length.
struct Term {
    Poly num;
    Poly den;
    // The numerator may be shorter than the denominator; addTerms pads it before adding.
    int order() const { return static_cast<int>(den.size()) - 1; }
};

// Both numerators are padded to their denominator's length because dsp::RationalAdd takes each
// numerator with the same degree as its denominator; two first-order terms thus give one
// second-order term.
Term addTerms(const Term& x, const Term& y)
{
    Poly xn = x.num;
    Poly yn = y.num;
    xn.resize(x.den.size(), 0.0);
    yn.resize(y.den.size(), 0.0);
    const int d1 = x.order();
    const int d2 = y.order();
    // n1/d1 + n2/d2 = (n1·d2 + n2·d1)/(d1·d2), of degree d1 + d2.
    Term out;
    out.num.assign(static_cast<size_t>(d1 + d2) + 1, 0.0);
    out.den.assign(static_cast<size_t>(d1 + d2) + 1, 0.0);
    dsp::RationalAdd(xn.data(), x.den.data(), d1, yn.data(), y.den.data(), d2, out.num.data(),
                     out.den.data());
    return out;
}

} // namespace

// Substitutes s = c·(z − 1)/(z + 1) with c = 2/T and multiplies through by (z + 1)^d, so each s^m
// becomes c^m·(z − 1)^m·(z + 1)^(d − m). Fails when there are more sections than slots, a degree
// lies outside 1 … sectionOrder, or the leading denominator coefficient is zero.
bool bilinearSections(const std::vector<AnalogSection>& analog, double interval, int sectionOrder, int count,
                      Sections& out)
{
    prepare(out, sectionOrder, count);
    out.parallel = false;
    if (static_cast<int>(analog.size()) > count)
        return false;
    const double c = 2.0 / interval;
    const Poly zm1{-1.0, 1.0}; // z − 1
    const Poly zp1{1.0, 1.0};  // z + 1
    for (size_t j = 0; j < analog.size(); ++j) {
        const AnalogSection& s = analog[j];
        const int d = s.degree;
        if (d < 1 || d > sectionOrder)
            return false;
        Poly num(static_cast<size_t>(d) + 1, 0.0), den(static_cast<size_t>(d) + 1, 0.0);
        // cm holds c^m for the current m.
        double cm = 1.0;
        for (int m = 0; m <= d; ++m) {
            // Coefficients of (z − 1)^m·(z + 1)^(d − m), lowest power first; for d = 1 and m = 1
            // this is {−1, 1}.
            const Poly term = polyMultiply(polyPower(zm1, m), polyPower(zp1, d - m));
            for (int i = 0; i <= d; ++i) {
                num[static_cast<size_t>(i)] +=
                    s.num[static_cast<size_t>(m)] * cm * term[static_cast<size_t>(i)];
                den[static_cast<size_t>(i)] +=
                    s.den[static_cast<size_t>(m)] * cm * term[static_cast<size_t>(i)];
            }
            cm *= c;
        }
        // Dividing by the z^d coefficient of the denominator makes element k equal to 1, as the
        // layout requires of digital denominators.
        const double lead = den[static_cast<size_t>(d)];
        if (lead == 0.0)
            return false;
        // Coefficient of z^i in the slot is element k − d + i (padding at the low powers).
        const size_t base = j * static_cast<size_t>(sectionOrder + 1);
        for (int i = 0; i <= d; ++i) {
            out.b[base + static_cast<size_t>(sectionOrder - d + i)] = num[static_cast<size_t>(i)] / lead;
            out.a[base + static_cast<size_t>(sectionOrder - d + i)] = den[static_cast<size_t>(i)] / lead;
        }
    }
    // Unused slots pass the signal unchanged.
    for (int j = static_cast<int>(analog.size()); j < count; ++j) {
        // Element k of an unused slot gets 1 in both numerator and denominator, giving the
        // transfer function 1.
        const size_t top = static_cast<size_t>(j) * static_cast<size_t>(sectionOrder + 1) +
                           static_cast<size_t>(sectionOrder);
        out.b[top] = 1.0;
        out.a[top] = 1.0;
    }
    return allFinite(out);
}

namespace {

using LongComplex = std::complex<long double>;

// Horner's rule from the highest power, in long double.
LongComplex evaluateLong(const std::array<double, 5>& c, int degree, LongComplex s)
{
    LongComplex acc = 0.0L;
    for (int m = degree; m >= 0; --m)
        acc = acc * s + static_cast<long double>(c[static_cast<size_t>(m)]);
    return acc;
}

// Roots of one analog denominator in extended precision: closed forms for degrees 1 and 2, the
// companion matrix polished by Newton steps for degree 4.
bool sectionPoles(const AnalogSection& s, std::vector<LongComplex>& out)
{
    out.clear();
    const int d = s.degree;
    // A zero leading coefficient means the degree is wrong, so no poles are returned.
    const long double lead = s.den[static_cast<size_t>(d)];
    if (lead == 0.0L)
        return false;
    if (d == 1) {
        out.push_back(-static_cast<long double>(s.den[0]) / lead);
    } else if (d == 2) {
        const long double b = s.den[1] / lead;
        const long double c = s.den[0] / lead;
        // For s² + b·s + c the roots are −b/2 ± √disc.
        const long double disc = b * b / 4.0L - c;
        if (disc >= 0.0L) {
            // The larger root by the formula, the smaller from the product: no cancellation.
            const long double big = -b / 2.0L - std::copysign(std::sqrt(disc), b);
            out.push_back(big);
            out.push_back(big != 0.0L ? c / big : 0.0L);
        } else {
            const long double im = std::sqrt(-disc);
            out.emplace_back(-b / 2.0L, im);
            out.emplace_back(-b / 2.0L, -im);
        }
    } else {
        // Degrees above 2 go to the double-precision root finder, which must return exactly d
        // roots.
        Poly den(s.den.begin(), s.den.begin() + d + 1);
        std::vector<double> re, im;
        if (findPolynomialRoots(den, 100, 1e-14, re, im) != d)
            return false;
        for (size_t i = 0; i < re.size(); ++i) {
            LongComplex z(re[i], im[i]);
            // Four Newton steps in long double; slope accumulates the derivative by the same
            // Horner pass.
            for (int step = 0; step < 4; ++step) {
                LongComplex value = 0.0L, slope = 0.0L;
                for (int m = d; m >= 0; --m) {
                    slope = slope * z + value;
                    value = value * z + static_cast<long double>(s.den[static_cast<size_t>(m)]);
                }
                if (slope == 0.0L)
                    break;
                z -= value / slope;
            }
            out.push_back(z);
        }
    }
    // A non-finite pole fails the whole expansion.
    for (const LongComplex& p : out)
        if (!std::isfinite(static_cast<double>(p.real())) || !std::isfinite(static_cast<double>(p.imag())))
            return false;
    return true;
}

} // namespace

// The residue at a pole p of section j is N_j(p) divided by the leading coefficient times the
// product of (p − other poles of j), multiplied by N_q(p)/D_q(p) of every other section. A
// repeated pole inside a section makes that denominator zero, the residue is then not finite, and
// the function returns false.
bool analogPartialFractions(const std::vector<AnalogSection>& analog, PartialFractions& out)
{
    out = PartialFractions{};
    std::vector<std::vector<LongComplex>> poles(analog.size());
    for (size_t j = 0; j < analog.size(); ++j)
        if (!sectionPoles(analog[j], poles[j]))
            return false;
    // Direct term H(∞): nonzero only when every numerator reaches its denominator's degree.
    long double direct = 1.0L;
    // num[degree] is zero whenever a numerator's degree is lower than its denominator's, which
    // makes the product zero.
    for (const AnalogSection& s : analog)
        direct *= static_cast<long double>(s.num[static_cast<size_t>(s.degree)]) /
                  static_cast<long double>(s.den[static_cast<size_t>(s.degree)]);
    out.direct = direct;
    for (size_t j = 0; j < analog.size(); ++j) {
        const AnalogSection& own = analog[j];
        for (size_t i = 0; i < poles[j].size(); ++i) {
            const LongComplex p = poles[j][i];
            LongComplex r = evaluateLong(own.num, own.degree, p);
            LongComplex den = own.den[static_cast<size_t>(own.degree)];
            for (size_t q = 0; q < poles[j].size(); ++q)
                if (q != i)
                    den *= p - poles[j][q];
            r /= den;
            for (size_t q = 0; q < analog.size(); ++q)
                if (q != j)
                    r *= evaluateLong(analog[q].num, analog[q].degree, p) /
                         evaluateLong(analog[q].den, analog[q].degree, p);
            if (!std::isfinite(static_cast<double>(std::abs(r))))
                return false;
            out.poles.push_back(p);
            out.residues.push_back(r);
        }
    }
    return true;
}

// Computes D + Σ T·r_i/(1 − e^(p_i·T)·e^(−jω)) in long double, with ω in radians per sample, and
// rounds only the final sum to double.
std::complex<double> impulseInvariantResponse(const PartialFractions& f, double interval, double omega)
{
    const LongComplex w = std::polar(1.0L, -static_cast<long double>(omega)); // z^(−1)
    LongComplex sum = f.direct;
    for (size_t i = 0; i < f.poles.size(); ++i) {
        const LongComplex q = std::exp(f.poles[i] * static_cast<long double>(interval));
        sum += static_cast<long double>(interval) * f.residues[i] / (1.0L - q * w);
    }
    return {static_cast<double>(sum.real()), static_cast<double>(sum.imag())};
}

bool impulseInvariantSections(const std::vector<AnalogSection>& analog, double interval, int sectionOrder,
                              int count, Sections& out)
{
    prepare(out, sectionOrder, count);
    out.parallel = true;
    PartialFractions f;
    if (!analogPartialFractions(analog, f))
        return false;
    const long double t = interval;

    // One real term per real pole, one second-order term per conjugate pair (the pole of positive
    // imaginary part stands for both), computed in extended precision and rounded once.
    std::vector<Term> terms;
    for (size_t i = 0; i < f.poles.size(); ++i) {
        const LongComplex p = f.poles[i];
        const LongComplex r = f.residues[i];
        // A pole counts as real when its imaginary part is within 1e-12 of max(1, |p|).
        const long double scale = std::max(1.0L, std::abs(p));
        const bool real = std::fabs(p.imag()) <= 1e-12L * scale;
        if (!real && p.imag() < 0.0L)
            continue; // taken with its partner
        const LongComplex q = std::exp(p * t);
        Term term;
        if (real) {
            // The real term is T·r/(1 − q·z^-1); only the real part of r is used, and the
            // numerator is padded to the denominator's length.
            term.num = {static_cast<double>(t * r.real()), 0.0};
            term.den = {1.0, static_cast<double>(-q.real())};
        } else {
            // r/(1 − q·z^-1) + conj: (2Re r − 2Re(r·conj q)·z^-1)/(1 − 2Re q·z^-1 + |q|²·z^-2).
            term.num = {static_cast<double>(2.0L * t * r.real()),
                        static_cast<double>(-2.0L * t * (r * std::conj(q)).real()), 0.0};
            term.den = {1.0, static_cast<double>(-2.0L * q.real()), static_cast<double>(std::norm(q))};
        }
        terms.push_back(term);
    }
    const double direct = static_cast<double>(f.direct);

    // Pack the terms into the slots, larger terms first (first fit).
    std::stable_sort(terms.begin(), terms.end(),
                     [](const Term& x, const Term& y) { return x.order() > y.order(); });
    std::vector<Term> slots;
    for (const Term& term : terms) {
        bool placed = false;
        for (Term& slot : slots) {
            if (slot.order() + term.order() <= sectionOrder) {
                slot = addTerms(slot, term);
                placed = true;
                break;
            }
        }
        if (!placed)
            slots.push_back(term);
    }
    // Fails when the packed terms need more slots than count, or when no term was produced.
    if (static_cast<int>(slots.size()) > count || slots.empty())
        return false;
    // The direct term joins the first slot: B + D·A over A.
    if (direct != 0.0) {
        Term& first = slots.front();
        first.num.resize(first.den.size(), 0.0);
        for (size_t i = 0; i < first.den.size(); ++i)
            first.num[i] += direct * first.den[i];
    }
    for (size_t j = 0; j < slots.size(); ++j)
        storeDigital(out, static_cast<int>(j), slots[j].num, slots[j].den);
    // Unused slots contribute nothing to the sum.
    for (int j = static_cast<int>(slots.size()); j < count; ++j)
        storeDigital(out, j, {0.0}, {1.0});
    return allFinite(out);
}

// Coefficients are copied lowest power first, so a section of lower degree is padded with zeros at
// the high powers. Unused slots get 1 at element 0 of both numerator and denominator, which gives
// the constant 1 in the cascade.
bool analogLayout(const std::vector<AnalogSection>& analog, int sectionOrder, int count, Sections& out)
{
    prepare(out, sectionOrder, count);
    out.parallel = false;
    if (static_cast<int>(analog.size()) > count)
        return false;
    for (size_t j = 0; j < analog.size(); ++j) {
        const AnalogSection& s = analog[j];
        if (s.degree > sectionOrder)
            return false;
        const size_t base = j * static_cast<size_t>(sectionOrder + 1);
        for (int m = 0; m <= s.degree; ++m) {
            out.b[base + static_cast<size_t>(m)] = s.num[static_cast<size_t>(m)];
            out.a[base + static_cast<size_t>(m)] = s.den[static_cast<size_t>(m)];
        }
    }
    for (int j = static_cast<int>(analog.size()); j < count; ++j) {
        const size_t base = static_cast<size_t>(j) * static_cast<size_t>(sectionOrder + 1);
        out.b[base] = 1.0;
        out.a[base] = 1.0;
    }
    return allFinite(out);
}

} // namespace design
