#pragma once

#include <cstdint>
#include <string>

namespace scope {

// What the per-block analyses draw on: the analysis plot in the view, a recorder of curves in the
// command-line measurement and the tests. Names and texts are UTF-8.
class CAnalysisPlotSink
{
public:
    virtual ~CAnalysisPlotSink() = default;
    // Replaces the values of a curve ("幅频(KA1)" …) with count plotted integers.
    virtual void setSeriesData(const std::string& name, const int32_t* values, int count) = 0;
    // Label divisors of the value axes: n > 1 shows value ÷ n, n < 0 shows value × (−n).
    virtual void setLeftDivisor(int divisor) = 0;
    virtual void setRightDivisor(int divisor) = 0;
    virtual void setInfoTextLeft(const std::string& text) = 0;
    virtual void setInfoTextRight(const std::string& text) = 0;
    virtual void setInfoTextCenter(const std::string& text) = 0;
};

} // namespace scope
