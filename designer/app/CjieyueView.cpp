#include "designer/app/CjieyueView.h"

#include "dsp/filters/CBasicFilter.h"
#include "plot/CPfxPlot.h"

#include <algorithm>

namespace designer {

CjieyueView::CjieyueView(QWidget* parent)
    : CResponseView(ViewKind::Jieyue, parent)
{
    setupPlot(QStringLiteral("单位阶跃响应"), QStringLiteral(""), QStringLiteral("窗长度/n"), 1000, 'f', 2);
}

void CjieyueView::drawFilter(const dsp::CBasicFilter& filter)
{
    std::vector<double> response;
    int length = kLength;
    if (!filter.GetStepResponse(response, length) || length <= 0) {
        m_plot->RemoveAllSeries();
        return;
    }
    length = std::min<int>(length, static_cast<int>(response.size()));
    std::vector<std::int32_t> values(static_cast<std::size_t>(length));
    for (int i = 0; i < length; ++i)
        values[static_cast<std::size_t>(i)] = toInteger(response[static_cast<std::size_t>(i)], kFactor);
    showCurve(QStringLiteral("FIR_Hn"), values, length);
}

} // namespace designer
