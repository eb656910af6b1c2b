/*
 * Executes the section structure of an IIR filter on blocks of doubles. configure caches the
 * coefficients, sizes one delay line per section, and tries to rewrite the sections as
 * second-order stages for CBiquadRunner. process then takes the biquad path or a direct
 * per-section recursion, with compile-time loops for orders 2 and 4. run keeps its state across
 * calls and restarts from rest after a non-finite output. runFromRest uses a throwaway runner and
 * passes non-finite values through unchanged.
 */
#include "dsp/filters/CSectionRunner.h"

#include "designer/design/RunningSections.h"

#include <algorithm>
#include <cmath>

namespace dsp {

CSectionRunner& CSectionRunner::operator=(const CSectionRunner&)
{
    // Assignment discards the coefficients and the state, so the next configure call with a real
    // design rebuilds everything from zero.
    m_b.clear();
    m_a.clear();
    m_order = 0;
    m_useBiquads = false;
    m_biquads = {};
    m_inputs.clear();
    m_outputs.clear();
    return *this;
}

void CSectionRunner::reset()
{
    std::fill(m_inputs.begin(), m_inputs.end(), 0.0);
    std::fill(m_outputs.begin(), m_outputs.end(), 0.0);
    m_biquads.reset();
}

void CSectionRunner::configure(const std::vector<double>& b, const std::vector<double>& a, int order,
                               bool parallel)
{
    // Identical coefficients keep the running state. Any change reallocates the delay lines as
    // zeros, which is what clears the state on new coefficients.
    if (order == m_order && parallel == m_parallel && b == m_b && a == m_a)
        return;
    m_b = b;
    m_a = a;
    m_order = order;
    m_parallel = parallel;
    // Example: order 2 with 9-element b and a gives 3 sections and delay lines of 6 values each.
    // Trailing elements beyond whole sections are ignored.
    const size_t sections = order > 0 ? std::min(b.size(), a.size()) / static_cast<size_t>(order + 1) : 0;
    m_inputs.assign(sections * static_cast<size_t>(std::max(order, 0)), 0.0);
    m_outputs.assign(m_inputs.size(), 0.0);

    design::Sections layout;
    layout.sectionOrder = order;
    layout.count = static_cast<int>(sections);
    layout.a = a;
    layout.b = b;
    layout.parallel = parallel;
    std::vector<CBiquadRunner::Section> biquads;
    // The biquad path is used only when the split into second-order stages succeeds; otherwise the
    // direct recursion below runs.
    m_useBiquads = sections > 0 && design::runningSections(layout, biquads);
    // The biquads get a gain of 1 because process applies the gain itself after they run.
    m_biquads.configure(m_useBiquads ? std::move(biquads) : std::vector<CBiquadRunner::Section>{}, parallel,
                        1.0);
}

namespace {

// One step of one section; xs/ys hold x[i − 1 … i − k] and y[i − 1 … i − k] and are shifted.
// K is the section order when known at compile time (2 or 4), else 0 and k is used.
template <int K>
inline double step(const double* b, const double* a, int k, double* xs, double* ys, double in)
{
    const int order = K > 0 ? K : k;
    // Element k of b weights the current input, and element k − m weights x[i − m]. The
    // denominator's element k is taken as 1, never divided by.
    double y = b[order] * in;
    for (int m = 1; m <= order; ++m)
        y += b[order - m] * xs[m - 1];
    for (int m = 1; m <= order; ++m)
        y -= a[order - m] * ys[m - 1];
    // The delay lines shift by one place, dropping the oldest value, before the newest input and
    // output go in at index 0.
    for (int m = order - 1; m > 0; --m) {
        xs[m] = xs[m - 1];
        ys[m] = ys[m - 1];
    }
    xs[0] = in;
    ys[0] = y;
    return y;
}

} // namespace

void CSectionRunner::run(const std::vector<double>& b, const std::vector<double>& a, int order, bool parallel,
                         double gain, double* x, int count)
{
    configure(b, a, order, parallel);
    process(gain, x, count, true);
}

void CSectionRunner::runFromRest(const std::vector<double>& b, const std::vector<double>& a, int order,
                                 bool parallel, double gain, double* x, int count)
{
    CSectionRunner runner;
    runner.configure(b, a, order, parallel);
    // Responses keep non-finite values as they come.
    runner.process(gain, x, count, false);
}

void CSectionRunner::process(double gain, double* x, int count, bool resetOnOverflow)
{
    if (m_useBiquads) {
        if (resetOnOverflow)
            m_input.assign(x, x + count);
        int start = 0;
        while (start < count) {
            m_biquads.run(x + start, count - start);
            int bad = count;
            for (int i = start; i < count; ++i) {
                // The gain is applied after the biquads. The scan records the first non-finite
                // result, and only when restarts are wanted.
                x[i] *= gain;
                if (bad == count && resetOnOverflow && !std::isfinite(x[i]))
                    bad = i;
            }
            if (bad == count)
                break;
            // After a value that is not finite the filter starts again from rest: the rest of
            // the block is filtered again from its input.
            m_biquads.reset();
            // Example: count 100 with a non-finite value at 40. x[40] keeps that value for the
            // caller, while x[41 … 99] is restored from the input and filtered again from rest.
            start = bad + 1;
            std::copy(m_input.begin() + start, m_input.end(), x + start);
        }
        return;
    }
    // Without usable sections, every output becomes 0.
    if (m_order <= 0 || m_inputs.empty()) {
        for (int i = 0; i < count; ++i)
            x[i] = 0.0;
        return;
    }
    switch (m_order) {
    case 2:
        processWith<2>(gain, x, count, resetOnOverflow);
        break;
    case 4:
        processWith<4>(gain, x, count, resetOnOverflow);
        break;
    default:
        processWith<0>(gain, x, count, resetOnOverflow);
        break;
    }
}

template <int K> void CSectionRunner::processWith(double gain, double* x, int count, bool resetOnOverflow)
{
    const int k = m_order;
    // The section count is recovered from the delay-line size set by configure.
    const std::size_t sections = m_inputs.size() / static_cast<std::size_t>(k);
    const std::size_t stride = static_cast<std::size_t>(k + 1);
    const std::size_t width = static_cast<std::size_t>(k);
    for (int i = 0; i < count; ++i) {
        double value;
        if (m_parallel) {
            const double in = x[i];
            value = 0.0;
            // In parallel form each section sees the same input and the outputs are summed; in
            // cascade form each section filters the previous one's output.
            for (std::size_t j = 0; j < sections; ++j)
                value += step<K>(&m_b[j * stride], &m_a[j * stride], k, &m_inputs[j * width],
                                 &m_outputs[j * width], in);
        } else {
            value = x[i];
            for (std::size_t j = 0; j < sections; ++j)
                value = step<K>(&m_b[j * stride], &m_a[j * stride], k, &m_inputs[j * width],
                                &m_outputs[j * width], value);
        }
        value *= gain;
        x[i] = value;
        // The state is cleared after the non-finite value has been written, so the caller sees it
        // and the next sample starts from rest.
        if (resetOnOverflow && !std::isfinite(value))
            reset();
    }
}

} // namespace dsp
