#pragma once

#include "dsp/kernels/CBiquadRunner.h"

#include <vector>

namespace dsp {

// Runs samples through the section structure of an IIR filter (layout of CIirFilter: section j has
// coefficients b[j·(k + 1) + m], a[j·(k + 1) + m] of z^m). Cascade: each section filters the
// previous one's output; parallel: every section filters the input and the outputs are summed.
// The gain is applied to the result. The section states are kept between calls.
//
// The sections run as second-order sections (design::runningSections, dsp::CBiquadRunner): a
// section of order 4 is split in two, which keeps the rounding of narrow bands and high orders
// small. Only sections that cannot be split (hand-made files) run as they are, computing
//   y[i] = Σ_{m=0…k} b[k − m]·x[i − m] − Σ_{m=1…k} a[k − m]·y[i − m]
// (element k of each denominator is 1).
//
// Copying a runner copies nothing: the copy starts from rest.
class CSectionRunner
{
public:
    CSectionRunner() = default;
    CSectionRunner(const CSectionRunner&) {}
    CSectionRunner& operator=(const CSectionRunner&);

    // Filters `count` values in place. Coefficients that differ from the last call clear the
    // state. A value that is not finite clears the state after it (the caller sees it).
    void run(const std::vector<double>& b, const std::vector<double>& a, int order, bool parallel,
             double gain, double* x, int count);
    void reset();

    // The same from a zero state, leaving no state behind.
    static void runFromRest(const std::vector<double>& b, const std::vector<double>& a, int order,
                            bool parallel, double gain, double* x, int count);

private:
    void configure(const std::vector<double>& b, const std::vector<double>& a, int order, bool parallel);
    void process(double gain, double* x, int count, bool resetOnOverflow);
    template <int K> void processWith(double gain, double* x, int count, bool resetOnOverflow);

    dsp::CBiquadRunner m_biquads;
    bool m_useBiquads = false;
    std::vector<double> m_b;
    std::vector<double> m_a;
    int m_order = 0;
    bool m_parallel = false;
    std::vector<double> m_inputs;  // per section: x[i − 1] … x[i − k]
    std::vector<double> m_outputs; // per section: y[i − 1] … y[i − k]
    std::vector<double> m_input;   // the block's input while it runs through the biquads
};

} // namespace dsp
