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
    // The filter answers with the length it has (N for a FIR), at most the length asked for.
    std::vector<double> response;
    int length = kLength;
    const bool computed = filter.GetImpulseResponse(response, length) && length > 0;
    showResponse(computed, QStringLiteral("FIR_Hn"), response, static_cast<std::size_t>(std::max(length, 0)), kFactor,
                 length);
}

} // namespace designer
