#include "dsp/kernels/CBiquadRunner.h"

#include <cstddef>
#include <utility>

namespace dsp {

namespace {

inline double step(const CBiquadRunner::Section& s, double& x1, double& x2, double& y1, double& y2, double in)
{
    const double y = s.b0 * in + s.b1 * x1 + s.b2 * x2 - s.a1 * y1 - s.a2 * y2;
    x2 = x1;
    x1 = in;
    y2 = y1;
    y1 = y;
    return y;
}

// A section with its state, as one step of the wavefront works on it.
struct Lane {
    CBiquadRunner::Section s;
    double x1, x2, y1, y2;
    double step(double in) { return ::dsp::step(s, x1, x2, y1, y2, in); }
};

// Two sections of a cascade as a wavefront: at step t the second section works on sample t − 1
// while the first works on sample t, so neither waits for the other's result (one section after
// the other waits on each sample). Each section's arithmetic is the same as alone. (Four at a
// time run no faster: their coefficients and states no longer fit the registers.)
void runTwo(Lane& first, Lane& second, double* x, int count)
{
    if (count <= 0)
        return;
    double carried = first.step(x[0]);
    for (int t = 1; t < count; ++t) {
        x[t - 1] = second.step(carried);
        carried = first.step(x[t]);
    }
    x[count - 1] = second.step(carried);
}

} // namespace

void CBiquadRunner::configure(std::vector<Section> sections, bool parallel, double gain)
{
    m_sections = std::move(sections);
    m_states.assign(m_sections.size(), State{});
    m_parallel = parallel;
    m_gain = gain;
}

void CBiquadRunner::reset()
{
    m_states.assign(m_sections.size(), State{});
}

void CBiquadRunner::run(double* x, int count)
{
    const std::size_t sectionCount = m_sections.size();
    if (sectionCount == 0) {
        for (int i = 0; i < count; ++i)
            x[i] = 0.0;
        return;
    }
    if (m_parallel) {
        for (int i = 0; i < count; ++i) {
            const double in = x[i];
            double sum = 0.0;
            for (std::size_t j = 0; j < sectionCount; ++j) {
                State& st = m_states[j];
                sum += step(m_sections[j], st.x1, st.x2, st.y1, st.y2, in);
            }
            x[i] = sum * m_gain;
        }
        return;
    }
    // Cascade: two sections at a time over the whole block as a wavefront, a last odd one on
    // its own; the states stay in registers.
    std::size_t j = 0;
    for (; j + 2 <= sectionCount; j += 2) {
        State& a = m_states[j];
        State& b = m_states[j + 1];
        Lane first{m_sections[j], a.x1, a.x2, a.y1, a.y2};
        Lane second{m_sections[j + 1], b.x1, b.x2, b.y1, b.y2};
        runTwo(first, second, x, count);
        a = {first.x1, first.x2, first.y1, first.y2};
        b = {second.x1, second.x2, second.y1, second.y2};
    }
    for (; j < sectionCount; ++j) {
        const Section& s = m_sections[j];
        State st = m_states[j];
        for (int i = 0; i < count; ++i)
            x[i] = step(s, st.x1, st.x2, st.y1, st.y2, x[i]);
        m_states[j] = st;
    }
    for (int i = 0; i < count; ++i)
        x[i] *= m_gain;
}

} // namespace dsp
