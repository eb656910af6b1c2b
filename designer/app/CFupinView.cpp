#include "designer/app/CFupinView.h"

#include "dsp/filters/CBasicFilter.h"
#include "plot/CPfxPlot.h"

#include <algorithm>

namespace designer {

CFupinView::CFupinView(QWidget* parent)
    : CResponseView(ViewKind::Fupin, parent)
{
    setupPlot(QStringLiteral("幅频特性图"), QStringLiteral("幅频"), QStringLiteral("频率/Hz"), 100000, 'f', 2);
}

void CFupinView::drawFilter(const dsp::CBasicFilter& filter)
{
    std::vector<double> response;
    if (!filter.GetMagnitude(response, kPoints, kLog2Points)) {
        m_plot->RemoveAllSeries();
        return;
    }
    std::vector<std::int32_t> values(response.size());
    for (std::size_t i = 0; i < response.size(); ++i)
        values[i] = toInteger(response[i], kFactor);
    showCurve(QStringLiteral("FIR_FM"), values, filter.GetMaxFrequency());
}

} // namespace designer
