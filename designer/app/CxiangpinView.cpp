/*
 * Draws a filter's phase in radians as a 4096-point frequency response. Values are scaled by 1000,
 * matching the 1000 given to setupPlot as the axis divisor.
 */
#include "designer/app/CxiangpinView.h"

#include "dsp/filters/CBasicFilter.h"
#include "plot/CPfxPlot.h"

#include <algorithm>

namespace designer {

CxiangpinView::CxiangpinView(QWidget* parent) : CResponseView(ViewKind::Xiangpin, parent)
{
    setupPlot(QStringLiteral("相频特性图"), QStringLiteral("相频/rad"), QStringLiteral("频率/Hz"), 1000, 'f',
              1);
}

void CxiangpinView::drawFilter(const dsp::CBasicFilter& filter)
{
    drawFrequencyResponse(filter, &dsp::CBasicFilter::GetPhase, kPoints, kLog2Points, QStringLiteral("AM"),
                          kFactor);
}

} // namespace designer
