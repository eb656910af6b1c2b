#pragma once

#include "instrument/scope/engine/CAnalysisPlotSink.h"

namespace plot {
class CPfxPlot;
}

namespace scope {

// The analysis plot as the analyses' sink: curves, axis divisors and the three info texts.
class CPlotAnalysisSink : public CAnalysisPlotSink
{
public:
    explicit CPlotAnalysisSink(plot::CPfxPlot* plot) : m_plot(plot) {}

    void setSeriesData(const std::string& name, const int32_t* values, int count) override;
    void setLeftDivisor(int divisor) override;
    void setRightDivisor(int divisor) override;
    void setInfoTextLeft(const std::string& text) override;
    void setInfoTextRight(const std::string& text) override;
    void setInfoTextCenter(const std::string& text) override;

private:
    plot::CPfxPlot* m_plot;
};

} // namespace scope
