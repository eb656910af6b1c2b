/*
 * Evaluates a filter stored in section layout: `count` slots of k+1 coefficients in `a` and `b`,
 * highest power of z or s last. From it the code computes the frequency response, magnitude,
 * unwrapped phase, group delay, impulse or step response, and poles or zeros. Digital slots are
 * evaluated through w = e^(−jω), analog ones at s = j·f. Parallel forms sum the section fractions
 * and cascades multiply them, with the gain applied last. Each public function first checks the
 * layout with `usable` and returns 0, false or −1 if it fails. The analog time response goes
 * through impulse invariance and then reuses the digital time response.
 */
#include "designer/design/SectionResponse.h"

#include "designer/design/Discretisation.h"
#include "designer/design/QuotientProduct.h"
#include "designer/design/RootFinder.h"
#include "dsp/kernels/Polynomial.h"

#include <cmath>

namespace design {

namespace {

using Complex = std::complex<double>;
const double kPi = 4.0 * std::atan(1.0);

// Needs at least count·(k+1) coefficients in each array, so every slot read by the evaluators is
// in range; any extra entries are ignored.
bool usable(const Sections& s)
{
    const size_t size = static_cast<size_t>(s.count) * static_cast<size_t>(s.sectionOrder + 1);
    return s.count > 0 && s.sectionOrder > 0 && s.a.size() >= size && s.b.size() >= size;
}

// Σ over m of c[base + m]·w^(k − m) (w = e^(−jω) for digital sections) by Horner on w.
Complex evaluateDigital(const std::vector<double>& c, size_t base, int k, Complex w)
{
    double re = 0.0;
    double im = 0.0;
    // Horner over w with the complex product written out. The result is z^(−k) times the slot's
    // polynomial in z, and that factor is shared by numerator and denominator, so their quotient
    // is the section's response.
    for (int m = 0; m <= k; ++m) {
        const double next = re * w.real() - im * w.imag() + c[base + static_cast<size_t>(m)];
        im = re * w.imag() + im * w.real();
        re = next;
    }
    return {re, im};
}

// Σ over m of c[base + m]·s^m.
Complex evaluateAnalog(const std::vector<double>& c, size_t base, int k, Complex s)
{
    Complex acc = 0.0;
    for (int m = k; m >= 0; --m)
        acc = acc * s + c[base + static_cast<size_t>(m)];
    return acc;
}

Complex combine(const Sections& s, Complex var, bool analog)
{
    const int k = s.sectionOrder;
    Complex sum = 0.0;       // parallel
    QuotientProduct product; // cascade
    for (int j = 0; j < s.count; ++j) {
        const size_t base = static_cast<size_t>(j) * static_cast<size_t>(k + 1);
        Complex num, den;
        if (analog) {
            num = evaluateAnalog(s.b, base, k, var);
            den = evaluateAnalog(s.a, base, k, var);
        } else {
            num = evaluateDigital(s.b, base, k, var);
            den = evaluateDigital(s.a, base, k, var);
        }
        // The cascade value is read from the product only once, after every section has been
        // multiplied in.
        if (s.parallel)
            sum += quotient(num, den);
        else
            product.multiply(num, den);
    }
    return (s.parallel ? sum : product.value()) * s.gain;
}

} // namespace

Complex sectionsResponseAt(const Sections& s, double omega)
{
    if (!usable(s))
        return 0.0;
    return combine(s, Complex(std::cos(omega), -std::sin(omega)), false);
}

Complex analogResponseAt(const Sections& s, double f)
{
    if (!usable(s))
        return 0.0;
    return combine(s, Complex(0.0, f), true);
}

bool sectionsFrequencyResponse(const Sections& s, int analogMax, int points, std::vector<Complex>& out)
{
    out.clear();
    if (!usable(s) || points < 2 || points > kMaxResponsePoints)
        return false;
    out.resize(static_cast<size_t>(points));
    for (int t = 0; t < points; ++t) {
        if (analogMax > 0) {
            // Integer frequencies, truncated: points = 4 and analogMax = 10 give f = 0, 3, 6, 10.
            const long long f = static_cast<long long>(t) * analogMax / (points - 1);
            out[static_cast<size_t>(t)] = combine(s, Complex(0.0, static_cast<double>(f)), true);
        } else {
            // ω runs from 0 to π inclusive; points = 3 gives 0, π/2, π.
            const double w = kPi * t / (points - 1);
            out[static_cast<size_t>(t)] = combine(s, Complex(std::cos(w), -std::sin(w)), false);
        }
    }
    return true;
}

void responseMagnitude(const std::vector<Complex>& h, std::vector<double>& out)
{
    out.resize(h.size());
    for (size_t i = 0; i < h.size(); ++i)
        out[i] = std::abs(h[i]);
}

void responseMagnitudeDb(const std::vector<Complex>& h, std::vector<double>& out)
{
    out.resize(h.size());
    for (size_t i = 0; i < h.size(); ++i) {
        const double m = std::abs(h[i]);
        // A zero magnitude repeats the previous point's dB value; at the first point it becomes
        // 20·log10(1e-100) = −2000 dB.
        if (m == 0.0)
            out[i] = i == 0 ? 20.0 * std::log10(1e-100) : out[i - 1];
        else
            out[i] = 20.0 * std::log10(m);
    }
    size_t run = 0;
    while (run < out.size() && out[run] == -1000.0)
        ++run;
    if (run > 0 && run < out.size())
        for (size_t i = 0; i < run; ++i)
            out[i] = out[run];
}

void responsePhase(const std::vector<Complex>& h, std::vector<double>& out)
{
    const double twoPi = 8.0 * std::atan(1.0);
    out.resize(h.size());
    int turns = 0;
    double previous = 0.0;
    for (size_t i = 0; i < h.size(); ++i) {
        // A zero real part reuses the previous angle. `previous` keeps the raw atan2 value, not
        // the unwrapped one.
        const double phi = h[i].real() == 0.0 ? previous : std::atan2(h[i].imag(), h[i].real());
        if (i > 0) {
            // A jump across ±π of more than 3 rad counts as a turn. For example, previous −3.1 and
            // phi 3.1 give turns = 1 and an output of 3.1 − 2π ≈ −3.18.
            if (phi > 1.5 && previous < -1.5)
                ++turns;
            else if (phi < -1.5 && previous > 1.5)
                --turns;
        }
        out[i] = phi - twoPi * turns;
        previous = phi;
    }
}

bool sectionsFrequencyView(const Sections& s, int analogMax, int points, FrequencyView view,
                           std::vector<double>& out)
{
    std::vector<Complex> h;
    out.clear();
    if (!sectionsFrequencyResponse(s, analogMax, points, h))
        return false;
    switch (view) {
    case FrequencyView::Magnitude:
        responseMagnitude(h, out);
        break;
    case FrequencyView::MagnitudeDb:
        responseMagnitudeDb(h, out);
        break;
    case FrequencyView::Phase:
        responsePhase(h, out);
        break;
    }
    return true;
}

namespace {

// Σ over m of (k − m)·c[base + m]·w^(k − m): the polynomial's ω-derivative is −j times it.
Complex evaluateDigitalWeighted(const std::vector<double>& c, size_t base, int k, Complex w)
{
    Complex acc = 0.0;
    for (int m = 0; m <= k; ++m)
        acc = acc * w + static_cast<double>(k - m) * c[base + static_cast<size_t>(m)];
    return acc;
}

// On the unit circle |Σ c·w^i| ≤ Σ|c|, so comparing a value against tiny times this sum makes the
// zero test relative to the coefficient size.
double coefficientScale(const std::vector<double>& c, size_t base, int k)
{
    double sum = 0.0;
    for (int m = 0; m <= k; ++m)
        sum += std::fabs(c[base + static_cast<size_t>(m)]);
    return sum;
}

} // namespace

bool sectionsGroupDelay(const Sections& s, int points, std::vector<double>& out)
{
    out.clear();
    if (!usable(s) || points < 2 || points > kMaxResponsePoints)
        return false;
    const int k = s.sectionOrder;
    const double tiny = 1e-12;
    out.assign(static_cast<size_t>(points), 0.0);
    std::vector<char> valid(static_cast<size_t>(points), 0);
    for (int t = 0; t < points; ++t) {
        const double omega = kPi * t / (points - 1);
        const Complex w(std::cos(omega), -std::sin(omega));
        bool ok = true;
        double delay = 0.0;
        // Group delay is −dφ/dω. With dP/dω = −j·W for P = Σ c_m·w^(k−m) and W its weighted sum,
        // this becomes Re(W_b/B − W_a/A) per section. The z^(−k) factor adds k to both terms and
        // cancels, and the gain never enters.
        if (!s.parallel) {
            for (int j = 0; j < s.count && ok; ++j) {
                const size_t base = static_cast<size_t>(j) * static_cast<size_t>(k + 1);
                const Complex b = evaluateDigital(s.b, base, k, w);
                const Complex a = evaluateDigital(s.a, base, k, w);
                // A point where any section's numerator or denominator is near zero is left
                // invalid rather than divided through.
                ok = std::abs(b) > tiny * coefficientScale(s.b, base, k) &&
                     std::abs(a) > tiny * coefficientScale(s.a, base, k);
                if (ok)
                    delay += (evaluateDigitalWeighted(s.b, base, k, w) / b -
                              evaluateDigitalWeighted(s.a, base, k, w) / a)
                                 .real();
            }
        } else {
            Complex h = 0.0;
            Complex derivative = 0.0;
            double scale = 0.0;
            for (int j = 0; j < s.count && ok; ++j) {
                const size_t base = static_cast<size_t>(j) * static_cast<size_t>(k + 1);
                const Complex b = evaluateDigital(s.b, base, k, w);
                const Complex a = evaluateDigital(s.a, base, k, w);
                ok = std::abs(a) > tiny * coefficientScale(s.a, base, k);
                if (!ok)
                    break;
                h += b / a;
                // By the quotient rule, d(b/a) = (W_b·a − b·W_a)/a², times −j. So the delay of the
                // sum is Re(derivative / h).
                derivative += evaluateDigitalWeighted(s.b, base, k, w) / a -
                              b * evaluateDigitalWeighted(s.a, base, k, w) / (a * a);
                scale += std::abs(b / a);
            }
            // The sum can vanish even when no single section does, so it is tested against the
            // summed section magnitudes.
            ok = ok && std::abs(h) > tiny * scale;
            if (ok)
                delay = (derivative / h).real();
        }
        if (ok && std::isfinite(delay)) {
            out[static_cast<size_t>(t)] = delay;
            valid[static_cast<size_t>(t)] = 1;
        }
    }
    // Points on a zero take the nearest valid value before them (after them at the start).
    int firstValid = -1;
    for (int t = 0; t < points && firstValid < 0; ++t)
        if (valid[static_cast<size_t>(t)])
            firstValid = t;
    if (firstValid < 0)
        return true; // nothing finite: all zero
    for (int t = 0; t < firstValid; ++t)
        out[static_cast<size_t>(t)] = out[static_cast<size_t>(firstValid)];
    for (int t = firstValid + 1; t < points; ++t)
        if (!valid[static_cast<size_t>(t)])
            out[static_cast<size_t>(t)] = out[static_cast<size_t>(t - 1)];
    return true;
}

bool sectionsTimeResponse(const Sections& s, bool step, int length, std::vector<double>& out)
{
    out.clear();
    if (!usable(s) || length < 1 || length > kMaxResponsePoints)
        return false;
    const size_t n = static_cast<size_t>(length);
    const int k = s.sectionOrder;
    // The input is a unit impulse, or a unit step when `step` is set; sample 0 is 1 in both cases.
    std::vector<double> input(n, step ? 1.0 : 0.0);
    input[0] = 1.0;
    std::vector<double> total(n, 0.0);
    std::vector<double> x = input;
    std::vector<double> y(n, 0.0);
    for (int j = 0; j < s.count; ++j) {
        const size_t base = static_cast<size_t>(j) * static_cast<size_t>(k + 1);
        // The z^k coefficient multiplies y[n] in the difference equation, so each output is
        // divided by it. Element k−m of the slot multiplies the sample m steps back.
        const double lead = s.a[base + static_cast<size_t>(k)];
        if (lead == 0.0)
            return false;
        const std::vector<double>& in = s.parallel ? input : x;
        for (size_t i = 0; i < n; ++i) {
            double acc = 0.0;
            // The bound m ≤ i treats samples before time 0 as zero, so every section starts from
            // rest.
            for (int m = 0; m <= k && static_cast<size_t>(m) <= i; ++m)
                acc += s.b[base + static_cast<size_t>(k - m)] * in[i - static_cast<size_t>(m)];
            for (int m = 1; m <= k && static_cast<size_t>(m) <= i; ++m)
                acc -= s.a[base + static_cast<size_t>(k - m)] * y[i - static_cast<size_t>(m)];
            y[i] = acc / lead;
        }
        if (s.parallel) {
            for (size_t i = 0; i < n; ++i)
                total[i] += y[i];
        } else {
            // The output becomes the next section's input. The old input left in `y` is fully
            // overwritten, since each y[i] is written before it is read back as y[i−m].
            x.swap(y);
        }
    }
    out = s.parallel ? total : x;
    for (double& v : out)
        v *= s.gain;
    return true;
}

bool analogTimeResponse(const Sections& s, int analogMax, bool step, int length, std::vector<double>& out)
{
    out.clear();
    if (!usable(s) || analogMax <= 0)
        return false;
    const int k = s.sectionOrder;
    std::vector<AnalogSection> analog;
    for (int j = 0; j < s.count; ++j) {
        const size_t base = static_cast<size_t>(j) * static_cast<size_t>(k + 1);
        AnalogSection a;
        int degree = k;
        // Trailing zero denominator coefficients are trimmed to find the true degree. The section
        // is then scaled to a monic denominator for the analog form.
        while (degree > 0 && s.a[base + static_cast<size_t>(degree)] == 0.0)
            --degree;
        if (degree == 0)
            continue; // a constant section (padding)
        a.degree = degree;
        const double lead = s.a[base + static_cast<size_t>(degree)];
        for (int m = 0; m <= degree; ++m) {
            a.num[static_cast<size_t>(m)] = s.b[base + static_cast<size_t>(m)] / lead;
            a.den[static_cast<size_t>(m)] = s.a[base + static_cast<size_t>(m)] / lead;
        }
        // A numerator term above the trimmed denominator degree would make the section improper,
        // so the whole call fails.
        for (int m = degree + 1; m <= k; ++m)
            if (s.b[base + static_cast<size_t>(m)] != 0.0)
                return false; // improper section
        analog.push_back(a);
    }
    if (analog.empty())
        return false;
    Sections digital;
    // The sampling step is T = π/analogMax, which places the digital Nyquist frequency π/T at
    // analogMax. For example, analogMax = 2000 gives T ≈ 0.00157.
    if (!impulseInvariantSections(analog, kPi / analogMax, k, s.count, digital))
        return false;
    digital.gain = s.gain;
    if (!sectionsTimeResponse(digital, false, length, out))
        return false;
    // The step response is the running sum of the impulse response.
    if (step) {
        double sum = 0.0;
        for (double& v : out) {
            sum += v;
            v = sum;
        }
    }
    return true;
}

int sectionsRoots(const Sections& s, bool poles, std::vector<double>& re, std::vector<double>& im)
{
    re.clear();
    im.clear();
    if (!usable(s))
        return -1;
    const int k = s.sectionOrder;
    const size_t width = static_cast<size_t>(k + 1);
    // An all-zero polynomial contributes no roots but still counts as success. Roots are in z for
    // digital slots and in s for analog ones.
    auto rootsOf = [&](const std::vector<double>& poly) -> bool {
        bool allZero = true;
        for (double v : poly)
            allZero = allZero && v == 0.0;
        if (allZero)
            return true;
        std::vector<double> r, i;
        if (findPolynomialRoots(poly, 100, 1e-12, r, i) < 0)
            return false;
        re.insert(re.end(), r.begin(), r.end());
        im.insert(im.end(), i.begin(), i.end());
        return true;
    };
    // Poles of a parallel form are the union of the section poles and take the per-section path
    // below. Its zeros, however, need the single fraction formed here.
    if (!poles && s.parallel) {
        // Zeros of the sum: numerator of Σ B_j/A_j.
        std::vector<double> num(s.b.begin(), s.b.begin() + static_cast<long>(width));
        std::vector<double> den(s.a.begin(), s.a.begin() + static_cast<long>(width));
        int degree = k;
        for (int j = 1; j < s.count; ++j) {
            const size_t base = static_cast<size_t>(j) * width;
            const std::vector<double> nj(s.b.begin() + static_cast<long>(base),
                                         s.b.begin() + static_cast<long>(base + width));
            const std::vector<double> dj(s.a.begin() + static_cast<long>(base),
                                         s.a.begin() + static_cast<long>(base + width));
            std::vector<double> outNum(static_cast<size_t>(degree + k) + 1),
                outDen(static_cast<size_t>(degree + k) + 1);
            dsp::RationalAdd(num.data(), den.data(), degree, nj.data(), dj.data(), k, outNum.data(),
                             outDen.data());
            num.swap(outNum);
            den.swap(outDen);
            degree += k;
            // Each addition raises the degree by k, so the combined numerator stays within the
            // root finder's limit only for few sections.
            if (degree > kMaxRootDegree)
                return -1;
        }
        return rootsOf(num) ? static_cast<int>(re.size()) : -1;
    }
    const std::vector<double>& c = poles ? s.a : s.b;
    // One failed section clears all roots found so far, so the caller gets either every root or
    // none.
    for (int j = 0; j < s.count; ++j) {
        const size_t base = static_cast<size_t>(j) * width;
        if (!rootsOf(std::vector<double>(c.begin() + static_cast<long>(base),
                                         c.begin() + static_cast<long>(base + width)))) {
            re.clear();
            im.clear();
            return -1;
        }
    }
    return static_cast<int>(re.size());
}

} // namespace design
