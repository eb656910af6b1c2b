/*
 * Draws a filter's group delay in samples as a 4096-point frequency response. Values are scaled by
 * 1000, the same number given to setupPlot as the axis divisor.
 */
#include "designer/app/CqunshiyanView.h"

#include "dsp/filters/CBasicFilter.h"
#include "plot/CPfxPlot.h"

#include <algorithm>

namespace designer {

CqunshiyanView::CqunshiyanView(QWidget* parent) : CResponseView(ViewKind::Qunshiyan, parent)
{
    setupPlot(QStringLiteral("群时延特性图"), QStringLiteral("群时延特性"), QStringLiteral("频率/Hz"), 1000,
              'f', 1);
}

void CqunshiyanView::drawFilter(const dsp::CBasicFilter& filter)
{
    drawFrequencyResponse(filter, &dsp::CBasicFilter::GetGroupDelay, kPoints, kLog2Points,
                          QStringLiteral("FIR_Hn"), kFactor);
}

} // namespace designer
