#include "designer/app/CFupindBView.h"

#include "dsp/filters/CBasicFilter.h"
#include "plot/CPfxPlot.h"

#include <algorithm>

namespace designer {

CFupindBView::CFupindBView(QWidget* parent) : CResponseView(ViewKind::FupindB, parent)
{
    setupPlot(QStringLiteral("幅频特性图(dB)"), QStringLiteral("幅频/dB"), QStringLiteral("频率/Hz"), 100,
              'f', 0);
}

void CFupindBView::drawFilter(const dsp::CBasicFilter& filter)
{
    std::vector<double> response;
    if (!filter.GetMagnitudeDb(response, kPoints, kLog2Points)) {
        clearCurve();
        return;
    }
    // The range is fixed at -150 … 0 dB (the axis rounds its floor down to a whole step). A zero
    // of the response gives minus infinity: it and anything deeper sit on the axis floor instead
    // of being drawn off the plot.
    const std::vector<std::int32_t> values = toIntegers(response, response.size(), kFactor);
    showCurveInRange(QStringLiteral("FIR_FM"), values, filter.GetMaxFrequency(), kRangeMinimum, 0, true);
}

} // namespace designer
