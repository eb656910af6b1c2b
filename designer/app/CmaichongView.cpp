#include "designer/app/CmaichongView.h"

#include "dsp/filters/CBasicFilter.h"
#include "plot/CPfxPlot.h"

#include <algorithm>

namespace designer {

CmaichongView::CmaichongView(QWidget* parent)
    : CResponseView(ViewKind::Maichong, parent)
{
    setupPlot(QStringLiteral("单位脉冲响应"), QStringLiteral("单位脉冲响应h(n)"), QStringLiteral("长度/n"), 1000, 'f', 2);
}

void CmaichongView::drawFilter(const dsp::CBasicFilter& filter)
{
    std::vector<double> response;
    int length = kLength;
    if (!filter.GetImpulseResponse(response, length) || length <= 0) {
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
