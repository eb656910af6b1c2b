/*
 * Turns a filter's sections (slots of order 2 or 4, with a gain) into second-order sections,
 * either as a cascade or as parallel branches. For the cascade, every slot's numerator and
 * denominator is rewritten as a polynomial in w = z^(−1) and factored into real roots and
 * conjugate pairs. The roots from all slots are pooled, padded with roots at the origin, and
 * paired pole to zero by pairSections, and the net delay is then placed by placeDelay. For
 * parallel branches, each slot is normalised so that a0 = 1, and slots above second order are
 * split by polynomial division and partial-fraction residues. Their polynomial parts are gathered
 * into one direct branch.
 */
#include "dsp/filters/SectionPairing.h"

#include "designer/design/RootFinder.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>

namespace dsp {

namespace {

using Complex = std::complex<double>;
using Poly = std::vector<double>; // lowest power first

// Returned whenever a slot cannot be factored or paired, or the layout arrays are too short.
constexpr const char* kCannotFactor = "无法求出滤波器的零点和极点，不能分解为二阶节！";
// Returned only by parallel, when two poles of one slot coincide and a simple partial-fraction
// expansion does not exist.
constexpr const char* kPolesTooClose = "滤波器有重合的极点，不能分解为并联的二阶节！";
constexpr int kRootIterations = 200;
constexpr double kRootTolerance = 1e-14;

// Roots in z of a section's polynomial in w = z^(−1): poly(w) = constant·w^delay·Π(1 − r·w).
struct Factored {
    // This is the lowest nonzero coefficient of the polynomial in w, which is also q(0).
    double constant = 0.0; // 0 for a polynomial that is all zero
    // This is the number of leading zero coefficients, that is, powers of w factored out before
    // the roots are found.
    int delay = 0;
    std::vector<Complex> reals; // real roots (imaginary part 0)
    std::vector<Complex> pairs; // one root of each conjugate pair, imaginary part > 0
};

// Splits roots into reals and conjugate pairs. A root whose imaginary part is within rounding
// of 0 is real (a double zero at −1 may come back as a pair a hair off the axis).
bool classify(const std::vector<Complex>& roots, std::vector<Complex>& reals, std::vector<Complex>& pairs)
{
    std::vector<char> used(roots.size(), 0);
    for (size_t i = 0; i < roots.size(); ++i) {
        // The test is relative to the root's size, so a root at −1 with an imaginary part of 1e-12
        // counts as real, since 1e-12 ≤ 1e-9.
        if (std::fabs(roots[i].imag()) <= 1e-9 * std::max(1.0, std::abs(roots[i]))) {
            reals.emplace_back(roots[i].real(), 0.0);
            used[i] = 1;
        }
    }
    for (size_t i = 0; i < roots.size(); ++i) {
        // Each pair is anchored on its upper root, and a lower root is only ever taken as a
        // partner.
        if (used[i] || roots[i].imag() < 0.0)
            continue;
        size_t partner = roots.size();
        double best = std::numeric_limits<double>::infinity();
        for (size_t j = 0; j < roots.size(); ++j) {
            if (used[j] || roots[j].imag() >= 0.0)
                continue;
            // The partner is the unused lower root closest to the conjugate of the upper root. A
            // tolerance of 1e-6, relative to the root's size, bounds how far apart they may be.
            const double d = std::abs(roots[j] - std::conj(roots[i]));
            if (d < best) {
                best = d;
                partner = j;
            }
        }
        if (partner == roots.size() || best > 1e-6 * std::max(1.0, std::abs(roots[i])))
            return false;
        used[i] = used[partner] = 1;
        // The two roots are averaged into one exact conjugate pair, so the sections built from it
        // have real coefficients.
        pairs.emplace_back(0.5 * (roots[i].real() + roots[partner].real()),
                           0.5 * (roots[i].imag() - roots[partner].imag()));
    }
    // The result is false if any lower root was left without an upper partner.
    return std::all_of(used.begin(), used.end(), [](char u) { return u != 0; });
}

// The roots in z of a polynomial in w: poly(w) = c·w^d·q(w) with q(0) = c ≠ 0, and
// z^n·q(1/z) = c·Π(z − r) for the n = deg q roots r.
bool factorW(Poly p, Factored& out)
{
    out = Factored{};
    // Trailing zeros are highest powers of w, so removing them lowers the degree without moving
    // any roots.
    while (!p.empty() && p.back() == 0.0)
        p.pop_back();
    if (p.empty())
        return true; // all zero: constant 0
    // Leading zeros become the delay. The loop stops because the trailing strip left a nonzero top
    // coefficient.
    while (p.front() == 0.0) {
        p.erase(p.begin());
        ++out.delay;
    }
    out.constant = p.front();
    if (p.size() == 1)
        return std::isfinite(out.constant);
    // Reversing the coefficients gives z^n·q(1/z), lowest power first, whose roots are the r of
    // the factors (1 − r·w).
    const Poly zPoly(p.rbegin(), p.rend());
    std::vector<double> re, im;
    const int n = design::findPolynomialRoots(zPoly, kRootIterations, kRootTolerance, re, im);
    // A root finder that returns fewer than n roots counts as a failure to factor.
    if (n != static_cast<int>(p.size()) - 1)
        return false;
    std::vector<Complex> roots;
    for (int i = 0; i < n; ++i)
        roots.emplace_back(re[static_cast<size_t>(i)], im[static_cast<size_t>(i)]);
    return classify(roots, out.reals, out.pairs) && std::isfinite(out.constant);
}

// A layout slot (element m of z^m, k the highest) as a polynomial in w, lowest power first.
Poly slotInW(const std::vector<double>& c, size_t base, int k)
{
    // The slot's z^m coefficient becomes the w^(k−m) coefficient. For example, with k = 2, the
    // slot [c0, c1, c2] gives [c2, c1, c0].
    Poly p(static_cast<size_t>(k) + 1);
    for (int m = 0; m <= k; ++m)
        p[static_cast<size_t>(m)] = c[base + static_cast<size_t>(k - m)];
    return p;
}

double distanceToPair(const Complex& to, const Complex& pair)
{
    // A pair is stored by its upper root only, so the distance is measured to whichever root of
    // the pair is nearer.
    return std::min(std::abs(to - pair), std::abs(to - std::conj(pair)));
}

int nearestReal(const std::vector<Complex>& reals, const Complex& to)
{
    // The result is −1 when the list is empty, and callers treat that as a failed pairing.
    int best = -1;
    double d = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < reals.size(); ++i) {
        const double e = std::abs(reals[i] - to);
        if (e < d) {
            d = e;
            best = static_cast<int>(i);
        }
    }
    return best;
}

int nearestPair(const std::vector<Complex>& pairs, const Complex& to)
{
    int best = -1;
    double d = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < pairs.size(); ++i) {
        const double e = distanceToPair(to, pairs[i]);
        if (e < d) {
            d = e;
            best = static_cast<int>(i);
        }
    }
    return best;
}

Complex take(std::vector<Complex>& v, int index)
{
    const Complex c = v[static_cast<size_t>(index)];
    v.erase(v.begin() + index);
    return c;
}

double circleDistance(const Complex& p)
{
    // A value of 0 means the pole lies on the unit circle. Poles with a smaller value are placed
    // in sections that come later in the cascade.
    return std::fabs(1.0 - std::abs(p));
}

design::Biquad sectionOf(const Complex& z1, const Complex& z2, const Complex& p1, const Complex& p2)
{
    design::Biquad q;
    // Expands (1 − z1·w)(1 − z2·w). Taking the real part is exact for reals or conjugates, and a
    // root of 0 leaves that factor as 1.
    q.b = {1.0, -(z1 + z2).real(), (z1 * z2).real()};
    q.a = {1.0, -(p1 + p2).real(), (p1 * p2).real()};
    return q;
}

// Pairs poles and zeros into sections, the poles nearest the unit circle first; the list is
// then reversed so that those sections come last. Counts must be equal and even (the caller
// pads with roots at the origin, factors 1 in w).
bool pairSections(std::vector<Complex> zr, std::vector<Complex> zc, std::vector<Complex> pr,
                  std::vector<Complex> pc, std::vector<design::Biquad>& out)
{
    // Every section takes two poles (a pair, or two reals) or one lone real, so with even counts
    // this is the number of sections.
    const size_t sections = (pr.size() + 2 * pc.size()) / 2;
    std::vector<design::Biquad> made;
    for (size_t s = 0; s < sections; ++s) {
        // The remaining pole nearest the unit circle.
        int realIndex = -1, pairIndex = -1;
        double best = std::numeric_limits<double>::infinity();
        for (size_t i = 0; i < pr.size(); ++i)
            if (circleDistance(pr[i]) < best) {
                best = circleDistance(pr[i]);
                realIndex = static_cast<int>(i);
            }
        for (size_t i = 0; i < pc.size(); ++i)
            if (circleDistance(pc[i]) < best) {
                best = circleDistance(pc[i]);
                pairIndex = static_cast<int>(i);
                realIndex = -1;
            }
        const bool realPole = pairIndex < 0;
        if (realPole && realIndex < 0)
            return false;
        const Complex p1 = realPole ? take(pr, realIndex) : take(pc, pairIndex);
        Complex p2, z1, z2;
        // A real pole with no other real pole left makes a first-order section.
        if (realPole && pr.empty()) {
            // A first-order section: the nearest real zero.
            const int iz = nearestReal(zr, p1);
            if (iz < 0)
                return false;
            z1 = take(zr, iz);
            made.push_back(sectionOf(z1, 0.0, p1, 0.0));
            continue;
        }
        bool realZero = false;
        // A complex pole takes a complex pair of zeros here. Otherwise it would use up the only
        // real zero, and the next real zero it needs would be missing.
        if (!realPole && zr.size() == 1) {
            // Keep the lone real zero for a later real pole.
            const int iz = nearestPair(zc, p1);
            if (iz < 0)
                return false;
            z1 = take(zc, iz);
        } else {
            const int ir = nearestReal(zr, p1);
            const int ic = nearestPair(zc, p1);
            const double dr = ir < 0 ? std::numeric_limits<double>::infinity() : std::abs(zr[ir] - p1);
            const double dc = ic < 0 ? std::numeric_limits<double>::infinity() : distanceToPair(p1, zc[ic]);
            if (ir < 0 && ic < 0)
                return false;
            // On a tie the real zero is preferred.
            realZero = dr <= dc;
            z1 = realZero ? take(zr, ir) : take(zc, ic);
        }
        if (!realPole) {
            p2 = std::conj(p1);
            if (!realZero) {
                z2 = std::conj(z1);
            } else {
                // A complex pole that took a real zero needs a second real zero. If none is left,
                // the pairing fails.
                const int iz = nearestReal(zr, p1);
                if (iz < 0)
                    return false;
                z2 = take(zr, iz);
            }
        } else if (!realZero) {
            z2 = std::conj(z1);
            // A complex zero pair sitting on a real pole needs a second real pole, taken as the
            // one nearest the zero.
            const int ip = nearestReal(pr, z1);
            if (ip < 0)
                return false;
            p2 = take(pr, ip);
        } else {
            // Two real poles: the next one nearest the unit circle, with its nearest real zero.
            int ip = -1;
            double d = std::numeric_limits<double>::infinity();
            for (size_t i = 0; i < pr.size(); ++i)
                if (circleDistance(pr[i]) < d) {
                    d = circleDistance(pr[i]);
                    ip = static_cast<int>(i);
                }
            if (ip < 0)
                return false;
            p2 = take(pr, ip);
            const int iz = nearestReal(zr, p2);
            if (iz < 0)
                return false;
            z2 = take(zr, iz);
        }
        made.push_back(sectionOf(z1, z2, p1, p2));
    }
    // Any root left over means the counts were uneven, so the factoring is refused.
    if (!zr.empty() || !zc.empty() || !pr.empty() || !pc.empty())
        return false;
    // The sections were made with the poles nearest the circle first, so the list is reversed to
    // put them last.
    out.assign(made.rbegin(), made.rend());
    return true;
}

// Multiplies the product of the sections by w^delay, using numerators that have room.
void placeDelay(std::vector<design::Biquad>& sections, int delay)
{
    for (; delay > 0; --delay) {
        bool placed = false;
        for (design::Biquad& q : sections) {
            // A numerator with no w² term is shifted up by one power of w. For example, {1, −0.5,
            // 0} becomes {0, 1, −0.5}. The scan starts at the front, among the sections whose
            // poles are farthest from the circle.
            if (q.b[2] == 0.0) {
                q.b = {0.0, q.b[0], q.b[1]};
                placed = true;
                break;
            }
        }
        if (!placed) {
            // When no numerator has room, a section whose numerator is just w is appended.
            design::Biquad q;
            q.b = {0.0, 1.0, 0.0};
            sections.push_back(q);
        }
    }
}

Complex evaluate(const Poly& p, const Complex& w)
{
    Complex v = 0.0;
    // Horner's rule, applied from the highest coefficient down because of the lowest-first
    // storage.
    for (size_t i = p.size(); i-- > 0;)
        v = v * w + p[i];
    return v;
}

// Polynomial division by the highest powers: n = q·d + r with deg r < deg d (d's top nonzero).
void divide(Poly n, const Poly& d, Poly& q, Poly& r)
{
    const size_t m = d.size() - 1;
    // When n is shorter than d, q is empty and r is n itself.
    q.assign(n.size() > m ? n.size() - m : 0, 0.0);
    for (size_t i = q.size(); i-- > 0;) {
        // The top coefficient of d must be nonzero. The callers strip trailing zeros before
        // dividing.
        const double c = n[i + m] / d[m];
        q[i] = c;
        for (size_t j = 0; j <= m; ++j)
            n[i + j] -= c * d[j];
    }
    n.resize(std::min(n.size(), m));
    r = n;
}

} // namespace

bool SectionPairing::cascade(const design::Sections& s, std::vector<design::Biquad>& out, double& gain,
                             int& exponent, std::string& error)
{
    out.clear();
    exponent = 0;
    // The gain is kept as a mantissa in [0.5, 1) times 2^exponent, so that multiplying in one
    // constant ratio per slot cannot overflow or underflow. A gain of 0 gives a mantissa of 0 and
    // an exponent of 0.
    gain = std::frexp(s.gain, &exponent);
    const int k = s.sectionOrder;
    const size_t width = static_cast<size_t>(k) + 1;
    if (s.count <= 0 || (k != 2 && k != 4) || s.a.size() < width * static_cast<size_t>(s.count) ||
        s.b.size() < width * static_cast<size_t>(s.count)) {
        error = kCannotFactor;
        return false;
    }
    std::vector<Complex> zr, zc, pr, pc;
    int delay = 0;
    for (int j = 0; j < s.count; ++j) {
        const size_t base = static_cast<size_t>(j) * width;
        Factored num, den;
        // An all-zero denominator has a constant of 0, so it is refused.
        if (!factorW(slotInW(s.b, base, k), num) || !factorW(slotInW(s.a, base, k), den) ||
            den.constant == 0.0) {
            error = kCannotFactor;
            return false;
        }
        int e = 0;
        // Each slot contributes the ratio of its lowest nonzero numerator and denominator
        // coefficients. The product is renormalised every time.
        gain = std::frexp(gain * (num.constant / den.constant), &e);
        exponent += e;
        delay += num.delay - den.delay;
        zr.insert(zr.end(), num.reals.begin(), num.reals.end());
        zc.insert(zc.end(), num.pairs.begin(), num.pairs.end());
        pr.insert(pr.end(), den.reals.begin(), den.reals.end());
        pc.insert(pc.end(), den.pairs.begin(), den.pairs.end());
    }
    // A negative net delay would need a power of z^(+1), which no section can hold.
    if (delay < 0 || !std::isfinite(gain)) {
        error = kCannotFactor;
        return false;
    }
    // Equal, even counts: missing roots are at the origin (factors 1 in w).
    auto count = [](const std::vector<Complex>& reals, const std::vector<Complex>& pairs) {
        return reals.size() + 2 * pairs.size();
    };
    // Padding with origin roots adds factors of 1 in w, which leaves the response unchanged. For
    // example, a slot with a constant numerator over two poles gains two zeros at 0.
    while (count(zr, zc) < count(pr, pc))
        zr.emplace_back(0.0, 0.0);
    while (count(pr, pc) < count(zr, zc))
        pr.emplace_back(0.0, 0.0);
    // An odd total is made even by adding a matching zero and pole at the origin, whose factors
    // cancel.
    if (count(pr, pc) % 2 != 0) {
        zr.emplace_back(0.0, 0.0);
        pr.emplace_back(0.0, 0.0);
    }
    if (!pairSections(zr, zc, pr, pc, out)) {
        out.clear();
        error = kCannotFactor;
        return false;
    }
    // When there are no roots at all, one default section is added, so that a successful return
    // always leaves at least one section to hold the delay.
    if (out.empty())
        out.emplace_back();
    placeDelay(out, delay);
    return true;
}

bool SectionPairing::parallel(const design::Sections& s, std::vector<design::Biquad>& out, std::string& error)
{
    out.clear();
    const int k = s.sectionOrder;
    const size_t width = static_cast<size_t>(k) + 1;
    if (s.count <= 0 || (k != 2 && k != 4) || s.a.size() < width * static_cast<size_t>(s.count) ||
        s.b.size() < width * static_cast<size_t>(s.count)) {
        error = kCannotFactor;
        return false;
    }
    // Every branch numerator and the direct terms are multiplied by the gain, since a sum of
    // branches cannot carry one shared factor the way a cascade can.
    const double g = s.gain;
    Poly direct(3, 0.0);
    auto addDirect = [&](const Poly& q) {
        for (size_t i = 0; i < q.size(); ++i) {
            if (i >= direct.size())
                return q[i] == 0.0;
            direct[i] += g * q[i];
        }
        return true;
    };
    for (int j = 0; j < s.count; ++j) {
        const size_t base = static_cast<size_t>(j) * width;
        Poly num = slotInW(s.b, base, k);
        Poly den = slotInW(s.a, base, k);
        while (!den.empty() && den.back() == 0.0)
            den.pop_back();
        while (!num.empty() && num.back() == 0.0)
            num.pop_back();
        if (den.empty() || den.front() == 0.0) {
            error = kCannotFactor;
            return false;
        }
        const double d0 = den.front();
        // Dividing by den[0] makes a0 = 1, so the denominator equals Π(1 − p·w) with a constant of
        // 1, which the residue formula relies on.
        for (double& v : den)
            v /= d0;
        for (double& v : num)
            v /= d0;
        if (num.empty())
            continue; // a section that passes nothing
        // A constant denominator makes the slot pure FIR, so it goes into the direct branch.
        if (den.size() == 1) {
            if (!addDirect(num)) {
                error = kCannotFactor;
                return false;
            }
            continue;
        }
        if (den.size() <= 3 && num.size() <= 3) {
            // Already a second-order branch.
            design::Biquad q;
            q.b = {0.0, 0.0, 0.0};
            q.a = {1.0, 0.0, 0.0};
            for (size_t i = 0; i < num.size(); ++i)
                q.b[i] = g * num[i];
            for (size_t i = 0; i < den.size(); ++i)
                q.a[i] = den[i];
            out.push_back(q);
            continue;
        }
        // Partial fractions: num/den = q(w) + Σ r_i/(1 − p_i·w).
        Poly quotient, rest;
        // Division leaves a remainder of lower degree than den, which is what a proper
        // partial-fraction expansion needs.
        divide(num, den, quotient, rest);
        if (!addDirect(quotient)) {
            error = kCannotFactor;
            return false;
        }
        Factored poles;
        if (!factorW(den, poles) || poles.delay != 0) {
            error = kCannotFactor;
            return false;
        }
        std::vector<Complex> all = poles.reals;
        for (const Complex& p : poles.pairs) {
            all.push_back(p);
            all.push_back(std::conj(p));
        }
        double largest = 0.0;
        for (const Complex& p : all)
            largest = std::max(largest, std::abs(p));
        auto residue = [&](const Complex& p) {
            // The residue is rest(1/p) divided by Π(1 − other/p) over the other poles, because
            // den(1/p) loses only the factor (1 − p·w).
            Complex r = evaluate(rest, 1.0 / p);
            for (const Complex& other : all)
                if (other != p)
                    r /= 1.0 - other / p;
            return r;
        };
        // This check runs before any residue is computed. Nearly equal poles would make a factor 1
        // − other/p close to zero, and repeated poles have no simple expansion.
        for (size_t a = 0; a < all.size(); ++a)
            for (size_t b = a + 1; b < all.size(); ++b)
                if (std::abs(all[a] - all[b]) <= 1e-9 * largest) {
                    error = kPolesTooClose;
                    return false;
                }
        for (const Complex& p : poles.pairs) {
            const Complex r = residue(p);
            design::Biquad q;
            // Combining r/(1 − p·w) with its conjugate term gives the numerator 2·Re r −
            // 2·Re(r·p̄)·w over 1 − 2·Re p·w + |p|²·w².
            q.b = {g * 2.0 * r.real(), -g * 2.0 * (r * std::conj(p)).real(), 0.0};
            q.a = {1.0, -2.0 * p.real(), std::norm(p)};
            out.push_back(q);
        }
        for (size_t i = 0; i < poles.reals.size(); i += 2) {
            const double p1 = poles.reals[i].real();
            const double r1 = residue(poles.reals[i]).real();
            design::Biquad q;
            if (i + 1 < poles.reals.size()) {
                const double p2 = poles.reals[i + 1].real();
                const double r2 = residue(poles.reals[i + 1]).real();
                // Two real terms share one section: r1(1 − p2·w) + r2(1 − p1·w) over (1 − p1·w)(1
                // − p2·w). An odd remaining pole becomes a first-order branch.
                q.b = {g * (r1 + r2), -g * (r1 * p2 + r2 * p1), 0.0};
                q.a = {1.0, -(p1 + p2), p1 * p2};
            } else {
                q.b = {g * r1, 0.0, 0.0};
                q.a = {1.0, -p1, 0.0};
            }
            out.push_back(q);
        }
    }
    if (direct[0] != 0.0 || direct[1] != 0.0 || direct[2] != 0.0) {
        design::Biquad q;
        q.b = {direct[0], direct[1], direct[2]};
        q.a = {1.0, 0.0, 0.0};
        out.push_back(q);
    }
    for (const design::Biquad& q : out)
        for (int i = 0; i < 3; ++i)
            if (!std::isfinite(q.b[static_cast<size_t>(i)]) || !std::isfinite(q.a[static_cast<size_t>(i)])) {
                out.clear();
                error = kCannotFactor;
                return false;
            }
    // A filter that passes nothing still gets one branch, with an all-zero numerator.
    if (out.empty()) {
        design::Biquad q;
        q.b = {0.0, 0.0, 0.0};
        out.push_back(q);
    }
    return true;
}

} // namespace dsp
