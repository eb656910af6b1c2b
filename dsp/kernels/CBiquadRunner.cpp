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
    // Cascade: one section over the whole block at a time keeps its state in registers.
    for (std::size_t j = 0; j < sectionCount; ++j) {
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
