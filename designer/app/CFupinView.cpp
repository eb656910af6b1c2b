#include "designer/app/CFupinView.h"

#include "dsp/filters/CBasicFilter.h"
#include "plot/CPfxPlot.h"

#include <algorithm>

namespace designer {

CFupinView::CFupinView(QWidget* parent)
    : CResponseView(ViewKind::Fupin, parent)
{
    setupPlot(QStringLiteral("幅频特性图"), QStringLiteral("幅频"), QStringLiteral("频率/Hz"), 100000, 'f', 2);
}

void CFupinView::drawFilter(const dsp::CBasicFilter& filter)
{
    std::vector<double> response;
    const bool computed = filter.GetMagnitude(response, kPoints, kLog2Points);
    showResponse(computed, QStringLiteral("FIR_FM"), response, response.size(), kFactor, filter.GetMaxFrequency());
}

} // namespace designer
