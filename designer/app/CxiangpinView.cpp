#include "designer/app/CxiangpinView.h"

#include "dsp/filters/CBasicFilter.h"
#include "plot/CPfxPlot.h"

#include <algorithm>

namespace designer {

CxiangpinView::CxiangpinView(QWidget* parent)
    : CResponseView(ViewKind::Xiangpin, parent)
{
    setupPlot(QStringLiteral("相频特性图"), QStringLiteral("相频/rad"), QStringLiteral("频率/Hz"), 1000, 'f', 2);
}

void CxiangpinView::drawFilter(const dsp::CBasicFilter& filter)
{
    std::vector<double> response;
    if (!filter.GetPhase(response, kPoints, kLog2Points)) {
        m_plot->RemoveAllSeries();
        return;
    }
    std::vector<std::int32_t> values(response.size());
    for (std::size_t i = 0; i < response.size(); ++i)
        values[i] = toInteger(response[i], kFactor);
    showCurve(QStringLiteral("AM"), values, filter.GetMaxFrequency());
}

} // namespace designer
