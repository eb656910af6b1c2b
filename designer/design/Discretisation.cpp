#include "designer/design/Discretisation.h"

#include "designer/design/AnalogDesign.h"
#include "designer/design/PolyAlgebra.h"
#include "designer/design/RootFinder.h"
#include "dsp/kernels/Polynomial.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace design {

namespace {

using Complex = std::complex<double>;

void prepare(Sections& out, int sectionOrder, int count)
{
    out.sectionOrder = sectionOrder;
    out.count = count;
    const size_t size = static_cast<size_t>(count) * static_cast<size_t>(sectionOrder + 1);
    out.a.assign(size, 0.0);
    out.b.assign(size, 0.0);
}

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
    int order() const { return static_cast<int>(den.size()) - 1; }
};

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
        double cm = 1.0;
        for (int m = 0; m <= d; ++m) {
            const Poly term = polyMultiply(polyPower(zm1, m), polyPower(zp1, d - m));
            for (int i = 0; i <= d; ++i) {
                num[static_cast<size_t>(i)] +=
                    s.num[static_cast<size_t>(m)] * cm * term[static_cast<size_t>(i)];
                den[static_cast<size_t>(i)] +=
                    s.den[static_cast<size_t>(m)] * cm * term[static_cast<size_t>(i)];
            }
            cm *= c;
        }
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
        const size_t top = static_cast<size_t>(j) * static_cast<size_t>(sectionOrder + 1) +
                           static_cast<size_t>(sectionOrder);
        out.b[top] = 1.0;
        out.a[top] = 1.0;
    }
    return allFinite(out);
}

bool impulseInvariantSections(const std::vector<AnalogSection>& analog, double interval, int sectionOrder,
                              int count, Sections& out)
{
    prepare(out, sectionOrder, count);
    out.parallel = true;

    // Poles of every section.
    std::vector<std::vector<Complex>> poles(analog.size());
    for (size_t j = 0; j < analog.size(); ++j) {
        const AnalogSection& s = analog[j];
        Poly den(s.den.begin(), s.den.begin() + s.degree + 1);
        std::vector<double> re, im;
        if (findPolynomialRoots(den, 100, 1e-14, re, im) != s.degree)
            return false;
        for (size_t i = 0; i < re.size(); ++i)
            poles[j].emplace_back(re[i], im[i]);
    }

    // Direct term H(∞): nonzero only when every numerator reaches its denominator's degree.
    double direct = 1.0;
    for (const AnalogSection& s : analog)
        direct *= s.num[static_cast<size_t>(s.degree)] / s.den[static_cast<size_t>(s.degree)];

    // Residues on the factored form, one term per real pole or conjugate pair.
    std::vector<Term> terms;
    for (size_t j = 0; j < analog.size(); ++j) {
        for (size_t i = 0; i < poles[j].size(); ++i) {
            const Complex p = poles[j][i];
            const double scale = std::max(1.0, std::abs(p));
            const bool real = std::fabs(p.imag()) <= 1e-12 * scale;
            if (!real && p.imag() < 0.0)
                continue; // taken with its partner
            Complex r = 1.0;
            for (size_t q = 0; q < analog.size(); ++q) {
                if (q == j)
                    continue;
                r *= evaluateSection(analog[q], p);
            }
            Complex num = 0.0;
            const AnalogSection& own = analog[j];
            for (int m = own.degree; m >= 0; --m)
                num = num * p + own.num[static_cast<size_t>(m)];
            Complex den = own.den[static_cast<size_t>(own.degree)];
            for (size_t q = 0; q < poles[j].size(); ++q) {
                if (q != i)
                    den *= p - poles[j][q];
            }
            r *= num / den;
            if (!std::isfinite(r.real()) || !std::isfinite(r.imag()))
                return false;
            const Complex zp = std::exp(p * interval);
            Term t;
            if (real) {
                t.num = {interval * r.real(), 0.0};
                t.den = {1.0, -zp.real()};
            } else {
                // r/(1 − q·z^-1) + conj: (2Re r − 2Re(r·conj q)·z^-1)/(1 − 2Re q·z^-1 + |q|²·z^-2).
                t.num = {interval * 2.0 * r.real(), -interval * 2.0 * (r * std::conj(zp)).real(), 0.0};
                t.den = {1.0, -2.0 * zp.real(), std::norm(zp)};
            }
            terms.push_back(t);
        }
    }

    // Pack the terms into the slots, larger terms first (first fit).
    std::stable_sort(terms.begin(), terms.end(),
                     [](const Term& x, const Term& y) { return x.order() > y.order(); });
    std::vector<Term> slots;
    for (const Term& t : terms) {
        bool placed = false;
        for (Term& slot : slots) {
            if (slot.order() + t.order() <= sectionOrder) {
                slot = addTerms(slot, t);
                placed = true;
                break;
            }
        }
        if (!placed)
            slots.push_back(t);
    }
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
