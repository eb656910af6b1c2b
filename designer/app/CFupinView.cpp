/*
 * Draws the filter's linear magnitude response. The constructor sets the titles, a 100000 axis
 * divisor and two decimals, and drawFilter hands GetMagnitude to the shared frequency-response
 * drawing of CResponseView.
 */
#include "designer/app/CFupinView.h"

#include "dsp/filters/CBasicFilter.h"
#include "plot/CPfxPlot.h"

#include <algorithm>

namespace designer {

CFupinView::CFupinView(QWidget* parent) : CResponseView(ViewKind::Fupin, parent)
{
    setupPlot(QStringLiteral("幅频特性图"), QStringLiteral("幅频"), QStringLiteral("频率/Hz"), 100000, 'f',
              2);
}

void CFupinView::drawFilter(const dsp::CBasicFilter& filter)
{
    drawFrequencyResponse(filter, &dsp::CBasicFilter::GetMagnitude, kPoints, kLog2Points,
                          QStringLiteral("FIR_FM"), kFactor);
}

} // namespace designer
