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
    const bool computed = filter.GetGroupDelay(response, kPoints, kLog2Points);
    showResponse(computed, QStringLiteral("FIR_Hn"), response, response.size(), kFactor, filter.GetMaxFrequency());
}

} // namespace designer
