/*
 * Unit step response view. It asks the filter for kLength step samples and plots them, scaled by
 * kFactor, over the length the filter returns.
 */
#include "designer/app/CjieyueView.h"

#include "dsp/filters/CBasicFilter.h"
#include "plot/CPfxPlot.h"

#include <algorithm>

namespace designer {

CjieyueView::CjieyueView(QWidget* parent) : CResponseView(ViewKind::Jieyue, parent)
{
    // A divisor of 1000 matches kFactor, so the labels show true values with two decimals.
    setupPlot(QStringLiteral("单位阶跃响应"), QStringLiteral(""), QStringLiteral("窗长度/n"), 1000, 'f', 2);
}

void CjieyueView::drawFilter(const dsp::CBasicFilter& filter)
{
    drawTimeResponse(filter, &dsp::CBasicFilter::GetStepResponse, kLength, QStringLiteral("FIR_Hn"), kFactor);
}

} // namespace designer
