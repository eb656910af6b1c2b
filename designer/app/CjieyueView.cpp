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
    // The filter answers with the length it has (N for a FIR), at most the length asked for.
    std::vector<double> response;
    int length = kLength;
    const bool computed = filter.GetStepResponse(response, length) && length > 0;
    showResponse(computed, QStringLiteral("FIR_Hn"), response, static_cast<std::size_t>(std::max(length, 0)), kFactor,
                 length);
}

} // namespace designer
