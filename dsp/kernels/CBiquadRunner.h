#pragma once

#include <vector>

namespace dsp {

// Runs samples through second-order sections, the running structure of every IIR filter: a
// cascade (each section filters the previous one's output) or a parallel sum (every section
// filters the input, the outputs are added). Each section computes, in direct form I,
//   y[i] = b0·x[i] + b1·x[i − 1] + b2·x[i − 2] − a1·y[i − 1] − a2·y[i − 2]
// (a0 = 1). The result is multiplied by the gain. The states are kept between calls.
class CBiquadRunner
{
public:
    struct Section {
        double b0 = 1.0, b1 = 0.0, b2 = 0.0;
        double a1 = 0.0, a2 = 0.0;
    };

    void configure(std::vector<Section> sections, bool parallel, double gain);
    // Filters `count` values in place.
    void run(double* x, int count);
    void reset();

    // What each section remembers: its last two inputs and outputs (x1 the last input).
    struct State {
        double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
    };

    const std::vector<Section>& sections() const { return m_sections; }
    const std::vector<State>& states() const { return m_states; }
    bool parallel() const { return m_parallel; }
    double gain() const { return m_gain; }

private:
    std::vector<Section> m_sections;
    std::vector<State> m_states;
    bool m_parallel = false;
    double m_gain = 1.0;
};

} // namespace dsp
