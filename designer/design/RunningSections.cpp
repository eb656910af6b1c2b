/*
 * Turns stored filter slots of order 2 or 4 into biquad sections for dsp::CBiquadRunner and
 * evaluates frequency responses from sections and from a runner's state. Each slot's coefficients
 * are read as polynomials in x = z^(−1); order-4 slots are factored through findPolynomialRoots
 * into quadratic factors, then split either into two cascaded sections with zeros matched to poles
 * or, for parallel form, into a partial-fraction sum. runningResponseAt takes the sections
 * runningSections produced; runningTailAt reads sections and states straight from a runner.
 */
#include "designer/design/RunningSections.h"

#include "designer/design/QuotientProduct.h"
#include "designer/design/RootFinder.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>

namespace design {

namespace {

using Complex = std::complex<double>;
using Poly = std::vector<double>; // in x = z^(−1), lowest power first
using Section = dsp::CBiquadRunner::Section;

// The polynomial of slot `base` in x = z^(−1): element m of the slot is the coefficient of z^m,
// so x^m takes element k − m.
Poly slotPolynomial(const std::vector<double>& c, size_t base, int k)
{
    // Example: k = 2 and slot {1, 3, 5} give p = {5, 3, 1}, that is 5 + 3x + x².
    Poly p(static_cast<size_t>(k) + 1);
    for (int m = 0; m <= k; ++m)
        p[static_cast<size_t>(m)] = c[base + static_cast<size_t>(k - m)];
    return p;
}

// Keeps at least one coefficient, so a zero polynomial stays {0}.
void trim(Poly& p)
{
    while (p.size() > 1 && p.back() == 0.0)
        p.pop_back();
}

// Returns 0 for a constant or an all-zero polynomial.
int degreeOf(const Poly& p)
{
    int d = static_cast<int>(p.size()) - 1;
    while (d > 0 && p[static_cast<size_t>(d)] == 0.0)
        --d;
    return d;
}

// Plain convolution; both inputs must be non-empty.
Poly multiply(const Poly& p, const Poly& q)
{
    Poly out(p.size() + q.size() - 1, 0.0);
    for (size_t i = 0; i < p.size(); ++i)
        for (size_t j = 0; j < q.size(); ++j)
            out[i + j] += p[i] * q[j];
    return out;
}

// A polynomial in x as lead·Π factors, each factor 1 + c1·x + c2·x² (or 1 + c1·x) built from
// one conjugate pair or up to two real roots, and a power of x for roots at x = 0.
struct Factored {
    double lead = 1.0; // the constant term once the x power is taken out
    int xPower = 0;
    std::vector<Poly> factors;
    std::vector<std::vector<Complex>> roots; // the roots (in x) of each factor
};

bool factor(Poly p, Factored& out)
{
    out = Factored{};
    trim(p);
    // The zero polynomial has no factorisation.
    if (p.size() == 1 && p[0] == 0.0)
        return false;
    // Each zero constant term is a root at x = 0: {0, 0, 2, 1} gives xPower 2 and p = {2, 1}.
    while (p.size() > 1 && p.front() == 0.0) {
        p.erase(p.begin());
        ++out.xPower;
    }
    // With lead the constant term, each root r contributes a factor 1 − x/r that starts at 1.
    out.lead = p.front();
    if (p.size() == 1)
        return std::isfinite(out.lead);
    std::vector<double> re, im;
    // The root count must equal the degree; anything else fails the factorisation.
    const int n = findPolynomialRoots(p, 200, 1e-15, re, im);
    if (n != static_cast<int>(p.size()) - 1)
        return false;
    std::vector<Complex> roots;
    for (int i = 0; i < n; ++i)
        roots.emplace_back(re[static_cast<size_t>(i)], im[static_cast<size_t>(i)]);
    std::vector<Complex> reals;
    std::vector<char> used(roots.size(), 0);
    // Each root with positive imaginary part takes the unused root with negative imaginary part
    // nearest its conjugate, since computed conjugates need not match exactly; any root left
    // unused fails the factorisation.
    for (size_t i = 0; i < roots.size(); ++i) {
        if (used[i] || roots[i].imag() < 0.0)
            continue;
        if (roots[i].imag() == 0.0) {
            reals.push_back(roots[i]);
            used[i] = 1;
            continue;
        }
        size_t partner = roots.size();
        double best = std::numeric_limits<double>::infinity();
        for (size_t j = 0; j < roots.size(); ++j) {
            if (!used[j] && roots[j].imag() < 0.0 && std::abs(roots[j] - std::conj(roots[i])) < best) {
                best = std::abs(roots[j] - std::conj(roots[i]));
                partner = j;
            }
        }
        if (partner == roots.size())
            return false;
        used[i] = used[partner] = 1;
        const Complex inv = 1.0 / roots[i];
        // (1 − x/r)(1 − x/r̄) = 1 − 2·Re(1/r)·x + |1/r|²·x².
        out.factors.push_back({1.0, -2.0 * inv.real(), std::norm(inv)});
        out.roots.push_back({roots[i], std::conj(roots[i])});
    }
    for (char u : used)
        if (!u)
            return false;
    // Sorted real roots are paired with their neighbours, an odd one left as a first-order factor;
    // roots 2 and 4 give 1 − 0.75x + 0.125x².
    std::sort(reals.begin(), reals.end(), [](Complex a, Complex b) { return a.real() < b.real(); });
    for (size_t i = 0; i < reals.size(); i += 2) {
        const double r1 = reals[i].real();
        if (i + 1 < reals.size()) {
            const double r2 = reals[i + 1].real();
            out.factors.push_back({1.0, -(1.0 / r1 + 1.0 / r2), 1.0 / (r1 * r2)});
            out.roots.push_back({reals[i], reals[i + 1]});
        } else {
            out.factors.push_back({1.0, -1.0 / r1});
            out.roots.push_back({reals[i]});
        }
    }
    return std::isfinite(out.lead);
}

// Divides by the constant denominator term so the section's a0 is 1; coefficients past x² are not
// read and missing ones count as zero.
Section sectionOf(const Poly& num, const Poly& den)
{
    Section s;
    const double a0 = den[0];
    auto at = [](const Poly& p, size_t i) { return i < p.size() ? p[i] : 0.0; };
    s.b0 = at(num, 0) / a0;
    s.b1 = at(num, 1) / a0;
    s.b2 = at(num, 2) / a0;
    s.a1 = at(den, 1) / a0;
    s.a2 = at(den, 2) / a0;
    return s;
}

// Sum over the poles of the distance to the nearest zero; with no zeros each pole counts 1e6.
double nearness(const std::vector<Complex>& zeros, const std::vector<Complex>& poles)
{
    double d = 0.0;
    for (const Complex& p : poles) {
        double best = 1e6;
        for (const Complex& z : zeros)
            best = std::min(best, std::abs(z - p));
        d += best;
    }
    return d;
}

// One cascade slot of order 4 as up to two sections.
bool splitCascade(const Poly& num, const Poly& den, std::vector<Section>& out)
{
    Factored fn, fd;
    if (!factor(den, fd) || fd.xPower != 0)
        return false; // a denominator needs its constant term (the current output)
    bool zeroNumerator = true;
    for (double v : num)
        zeroNumerator = zeroNumerator && v == 0.0;
    // An all-zero numerator gets lead 0 and no factors, giving sections with zero numerators.
    if (zeroNumerator) {
        fn.lead = 0.0;
    } else if (!factor(num, fn)) {
        return false;
    }
    // More than two quadratic factors on either side cannot fit two sections.
    if (fd.factors.size() > 2 || fn.factors.size() > 2)
        return false;
    std::vector<Poly> dens = fd.factors;
    while (dens.size() < 2)
        dens.push_back({1.0});
    std::vector<Poly> nums = fn.factors;
    std::vector<std::vector<Complex>> zeroRoots = fn.roots;
    while (nums.size() < 2) {
        nums.push_back({1.0});
        zeroRoots.push_back({});
    }
    // Each denominator takes the numerator whose zeros lie nearest its poles.
    if (fd.roots.size() == 2 && nearness(zeroRoots[1], fd.roots[0]) + nearness(zeroRoots[0], fd.roots[1]) <
                                    nearness(zeroRoots[0], fd.roots[0]) + nearness(zeroRoots[1], fd.roots[1]))
        std::swap(nums[0], nums[1]);
    // The x power (delays) goes to numerators with room for it.
    for (int p = 0; p < fn.xPower; ++p) {
        // Each delay goes to the numerator of lowest degree below 2; with numerator factors of
        // degree 2 and 0, one delay turns the constant into x. No room fails the slot.
        Poly* room = nullptr;
        for (Poly& n : nums)
            if (degreeOf(n) < 2 && (!room || degreeOf(n) < degreeOf(*room)))
                room = &n;
        if (!room)
            return false;
        room->insert(room->begin(), 0.0);
    }
    // The overall scale fn.lead/fd.lead goes into the first section only, as every factor starts
    // at 1.
    nums[0] = multiply(nums[0], {fn.lead / fd.lead});
    for (int j = 0; j < 2; ++j) {
        trim(nums[static_cast<size_t>(j)]);
        // A numerator beyond x² cannot fit a biquad.
        if (nums[static_cast<size_t>(j)].size() > 3)
            return false;
        out.push_back(sectionOf(nums[static_cast<size_t>(j)], dens[static_cast<size_t>(j)]));
    }
    return true;
}

// Solves the square system m·u = r (row-major, n × n) by elimination with partial pivoting.
bool solve(std::vector<double> m, std::vector<double> r, int n, std::vector<double>& u)
{
    // Works on copies of m and r; a zero pivot after row exchange means a singular system and
    // gives false.
    for (int c = 0; c < n; ++c) {
        int pivot = c;
        for (int i = c + 1; i < n; ++i)
            if (std::fabs(m[static_cast<size_t>(i * n + c)]) >
                std::fabs(m[static_cast<size_t>(pivot * n + c)]))
                pivot = i;
        if (m[static_cast<size_t>(pivot * n + c)] == 0.0)
            return false;
        if (pivot != c) {
            for (int j = 0; j < n; ++j)
                std::swap(m[static_cast<size_t>(c * n + j)], m[static_cast<size_t>(pivot * n + j)]);
            std::swap(r[static_cast<size_t>(c)], r[static_cast<size_t>(pivot)]);
        }
        for (int i = c + 1; i < n; ++i) {
            const double f = m[static_cast<size_t>(i * n + c)] / m[static_cast<size_t>(c * n + c)];
            for (int j = c; j < n; ++j)
                m[static_cast<size_t>(i * n + j)] -= f * m[static_cast<size_t>(c * n + j)];
            r[static_cast<size_t>(i)] -= f * r[static_cast<size_t>(c)];
        }
    }
    u.assign(static_cast<size_t>(n), 0.0);
    // Back substitution on the upper triangle left by the elimination.
    for (int i = n - 1; i >= 0; --i) {
        double v = r[static_cast<size_t>(i)];
        for (int j = i + 1; j < n; ++j)
            v -= m[static_cast<size_t>(i * n + j)] * u[static_cast<size_t>(j)];
        u[static_cast<size_t>(i)] = v / m[static_cast<size_t>(i * n + i)];
    }
    return true;
}

// One parallel slot of order 4 as the sum of up to two sections: num/den = c + N1/D1 + N2/D2.
bool splitParallel(Poly num, const Poly& den, std::vector<Section>& out)
{
    Factored fd;
    if (!factor(den, fd) || fd.xPower != 0 || fd.factors.size() > 2)
        return false;
    trim(num);
    // With fewer than two denominator factors the slot is one section: lead·D1 (or lead alone)
    // over the numerator, if it fits in x².
    if (fd.factors.size() < 2) {
        Poly d = multiply(fd.factors.empty() ? Poly{1.0} : fd.factors[0], {fd.lead});
        if (num.size() > 3)
            return false;
        out.push_back(sectionOf(num, d));
        return true;
    }
    const Poly& d1 = fd.factors[0];
    const Poly& d2 = fd.factors[1];
    // n1 is the degree of D1 and so the number of coefficients of N1 in a proper fraction; n2
    // likewise for D2.
    const int n1 = static_cast<int>(d1.size()) - 1; // numerator of term 1 has n1 coefficients
    const int n2 = static_cast<int>(d2.size()) - 1;
    const Poly whole = multiply(multiply(d1, d2), {fd.lead});
    const int degree = n1 + n2;
    // A numerator as high as deg D1 + deg D2 needs a constant c split off first; a higher one
    // cannot be split.
    const bool polynomialPart = static_cast<int>(num.size()) - 1 >= degree;
    if (static_cast<int>(num.size()) - 1 > degree)
        return false;
    // Columns: x^i·D2 (i < n1), x^i·D1 (i < n2), then the constant c·D when needed.
    const int unknowns = n1 + n2 + (polynomialPart ? 1 : 0);
    // A square system matching the coefficients of x^0 up to x^(unknowns − 1): two quadratic
    // factors and a cubic numerator give 4 unknowns, a quartic numerator 5.
    const int rows = unknowns;
    std::vector<double> m(static_cast<size_t>(rows * unknowns), 0.0);
    // Places p, shifted up by `shift` powers of x, in one column; entries past the last row are
    // dropped.
    auto setColumn = [&](int column, const Poly& p, int shift) {
        for (size_t i = 0; i < p.size(); ++i) {
            const int row = static_cast<int>(i) + shift;
            if (row < rows)
                m[static_cast<size_t>(row * unknowns + column)] = p[i];
        }
    };
    int column = 0;
    for (int i = 0; i < n1; ++i)
        setColumn(column++, d2, i);
    for (int i = 0; i < n2; ++i)
        setColumn(column++, d1, i);
    if (polynomialPart)
        setColumn(column++, whole, 0);
    std::vector<double> r(static_cast<size_t>(rows), 0.0);
    for (size_t i = 0; i < num.size() && static_cast<int>(i) < rows; ++i)
        r[i] = num[i];
    std::vector<double> u;
    if (!solve(m, r, unknowns, u))
        return false;
    Poly p1(u.begin(), u.begin() + n1);
    Poly p2(u.begin() + n1, u.begin() + n1 + n2);
    if (polynomialPart) {
        // c + N1/D1 = (N1 + c·D1)/D1 (D1 taken without the lead, c times the lead).
        const double c = u[static_cast<size_t>(n1 + n2)] * fd.lead;
        p1.resize(d1.size(), 0.0);
        for (size_t i = 0; i < d1.size(); ++i)
            p1[i] += c * d1[i];
        // Both terms are scaled by 1/lead so that they sit over D1 and D2, which start at 1.
        for (double& v : p1)
            v /= fd.lead;
    }
    // N1/D2-weighted columns solved num = N1·D2 + N2·D1 (+ c·D1·D2·lead): the terms are N1/D1
    // and N2/D2 when both are divided by the lead.
    if (!polynomialPart)
        for (double& v : p1)
            v /= fd.lead;
    for (double& v : p2)
        v /= fd.lead;
    out.push_back(sectionOf(p1, d1));
    out.push_back(sectionOf(p2, d2));
    return true;
}

bool finite(const Section& s)
{
    return std::isfinite(s.b0) && std::isfinite(s.b1) && std::isfinite(s.b2) && std::isfinite(s.a1) &&
           std::isfinite(s.a2);
}

// b0 + b1·x + b2·x² (and the denominator alike) at x.
Complex quadratic(double c0, double c1, double c2, Complex x)
{
    // With x = a + jb, c0 + c1·x + c2·x² has real part c0 + a·c1 + (a² − b²)·c2 and imaginary part
    // b·(c1 + 2a·c2).
    return {c0 + x.real() * (c1 + x.real() * c2) - x.imag() * x.imag() * c2,
            x.imag() * (c1 + 2.0 * x.real() * c2)};
}

} // namespace

bool runningSections(const Sections& s, std::vector<Section>& out)
{
    out.clear();
    const int k = s.sectionOrder;
    const size_t width = static_cast<size_t>(k) + 1;
    // Only slot orders 2 and 4 are handled, and a and b must each hold count·(k + 1) coefficients.
    if (s.count <= 0 || (k != 2 && k != 4) || s.a.size() < width * static_cast<size_t>(s.count) ||
        s.b.size() < width * static_cast<size_t>(s.count))
        return false;
    for (int j = 0; j < s.count; ++j) {
        const size_t base = static_cast<size_t>(j) * width;
        const Poly num = slotPolynomial(s.b, base, k);
        const Poly den = slotPolynomial(s.a, base, k);
        // den[0] is the coefficient of z^k, the divisor of every section coefficient; zero refuses
        // the slot.
        if (den[0] == 0.0)
            return (out.clear(), false);
        bool ok = true;
        if (k == 2)
            out.push_back(sectionOf(num, den));
        else if (s.parallel)
            ok = splitParallel(num, den, out);
        else
            ok = splitCascade(num, den, out);
        if (!ok)
            return (out.clear(), false);
    }
    // Every section must be finite, or the whole result is refused.
    for (const Section& q : out)
        if (!finite(q))
            return (out.clear(), false);
    return true;
}

// omega is the angle of z in radians: at 0, x = 1 and each section gives (b0 + b1 + b2)/(1 + a1 +
// a2); the result is scaled by gain.
Complex runningResponseAt(const std::vector<Section>& sections, bool parallel, double gain, double omega)
{
    const Complex x = std::polar(1.0, -omega); // z^(−1)
    Complex sum = 0.0;                         // parallel
    QuotientProduct product;                   // cascade
    for (const Section& q : sections) {
        const Complex num = quadratic(q.b0, q.b1, q.b2, x);
        const Complex den = quadratic(1.0, q.a1, q.a2, x);
        if (parallel)
            sum += quotient(num, den);
        else
            product.multiply(num, den);
    }
    return gain * (parallel ? sum : product.value());
}

// Response of the state the runner holds: each section's x1, x2, y1, y2 form a numerator of degree
// one in x over the section's denominator.
Complex runningTailAt(const dsp::CBiquadRunner& runner, double omega)
{
    const Complex x = std::polar(1.0, -omega);
    const std::vector<Section>& sections = runner.sections();
    const std::vector<dsp::CBiquadRunner::State>& states = runner.states();
    // Cascade: the tail handed to the next section as a numerator over a denominator, one
    // division at the end. Parallel: the sum of the sections' tails.
    Complex num = 0.0, den = 1.0;
    Complex sum = 0.0;
    // Stops at the shorter of the section and state lists.
    for (size_t j = 0; j < sections.size() && j < states.size(); ++j) {
        const Section& q = sections[j];
        const dsp::CBiquadRunner::State& st = states[j];
        const Complex remembered = Complex(q.b1 * st.x1 + q.b2 * st.x2 - q.a1 * st.y1 - q.a2 * st.y2, 0.0) +
                                   (q.b2 * st.x1 - q.a2 * st.y1) * x;
        const Complex a = quadratic(1.0, q.a1, q.a2, x);
        if (runner.parallel()) {
            sum += quotient(remembered, a);
            continue;
        }
        // (B·num/den + C)/A = (B·num + C·den)/(A·den)
        num = times(quadratic(q.b0, q.b1, q.b2, x), num) + times(remembered, den);
        den = times(a, den);
        // Exact power-of-two rescaling every four sections keeps num and den within range.
        if (j % 4 == 3)
            rescale(num, den);
    }
    // The gain scales the tail like the response itself.
    return runner.gain() * (runner.parallel() ? sum : quotient(num, den));
}

} // namespace design
