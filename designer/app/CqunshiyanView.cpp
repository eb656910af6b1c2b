#include "designer/app/CqunshiyanView.h"

#include "dsp/filters/CBasicFilter.h"
#include "plot/CPfxPlot.h"

#include <algorithm>

namespace designer {

CqunshiyanView::CqunshiyanView(QWidget* parent)
    : CResponseView(ViewKind::Qunshiyan, parent)
{
    setupPlot(QStringLiteral("群时延特性图"), QStringLiteral("群时延特性"), QStringLiteral("频率/Hz"), 1000, 'f', 1);
}

void CqunshiyanView::drawFilter(const dsp::CBasicFilter& filter)
{
    std::vector<double> response;
    if (!filter.GetGroupDelay(response, kPoints, kLog2Points)) {
        m_plot->RemoveAllSeries();
        return;
    }
    std::vector<std::int32_t> values(response.size());
    for (std::size_t i = 0; i < response.size(); ++i)
        values[i] = toInteger(response[i], kFactor);
    showCurve(QStringLiteral("FIR_Hn"), values, filter.GetMaxFrequency());
}

} // namespace designer
