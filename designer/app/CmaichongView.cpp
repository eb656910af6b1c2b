/*
 * Unit impulse response view. It asks the filter for kLength impulse samples and plots them,
 * scaled by kFactor, over the length the filter returns.
 */
#include "designer/app/CmaichongView.h"

#include "dsp/filters/CBasicFilter.h"
#include "plot/CPfxPlot.h"

#include <algorithm>

namespace designer {

CmaichongView::CmaichongView(QWidget* parent) : CResponseView(ViewKind::Maichong, parent)
{
    // The divisor 1000 is the factor that turns the plotted integers back into response values,
    // shown with two decimals.
    setupPlot(QStringLiteral("单位脉冲响应"), QStringLiteral("单位脉冲响应h(n)"), QStringLiteral("长度/n"),
              1000, 'f', 2);
}

void CmaichongView::drawFilter(const dsp::CBasicFilter& filter)
{
    drawTimeResponse(filter, &dsp::CBasicFilter::GetImpulseResponse, kLength, QStringLiteral("FIR_Hn"),
                     kFactor);
}

} // namespace designer
