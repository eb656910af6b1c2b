#include "designer/app/CFupindBView.h"

#include "dsp/filters/CBasicFilter.h"
#include "plot/CPfxPlot.h"

#include <algorithm>
#include <climits>

namespace designer {

CFupindBView::CFupindBView(QWidget* parent) : CResponseView(ViewKind::FupindB, parent)
{
    setupPlot(QStringLiteral("幅频特性图(dB)"), QStringLiteral("幅频/dB"), QStringLiteral("频率/Hz"), 100,
              'f', 0);
}

CFupindBView::~CFupindBView() = default;

void CFupindBView::setQuantisation(dsp::CoefficientExport::NumberType type)
{
    if (type == m_quantisation)
        return;
    m_quantisation = type;
    if (m_last)
        drawFilter(*std::unique_ptr<dsp::CBasicFilter>(m_last->Clone()));
}

void CFupindBView::drawFilter(const dsp::CBasicFilter& filter)
{
    m_last = filter.Clone();
    m_plot->SetInfoTextRight(QString(), false);
    std::vector<double> response;
    if (!filter.GetMagnitudeDb(response, kPoints, kLog2Points)) {
        clearCurve();
        return;
    }
    // The range is fixed at -150 … 0 dB (the axis rounds its floor down to a whole step). A zero
    // of the response gives minus infinity: it and anything deeper sit on the axis floor instead
    // of being drawn off the plot.
    const std::vector<std::int32_t> values = toIntegers(response, response.size(), kFactor);
    showCurveInRange(QStringLiteral("FIR_FM"), values, filter.GetMaxFrequency(), kRangeMinimum, 0, true);
    drawOverlay(filter);
}

void CFupindBView::drawOverlay(const dsp::CBasicFilter& filter)
{
    using NumberType = dsp::CoefficientExport::NumberType;
    if (m_quantisation != NumberType::Q15 && m_quantisation != NumberType::Q31)
        return;
    const QString name = m_quantisation == NumberType::Q15 ? QStringLiteral("Q15") : QStringLiteral("Q31");
    std::vector<double> quantised;
    bool poleOutside = false;
    if (!dsp::CoefficientExport::quantisedMagnitudeDb(filter, m_quantisation, kPoints, quantised,
                                                      poleOutside))
        return;
    std::vector<std::int32_t> values = toIntegers(quantised, quantised.size(), kFactor);
    const auto floor =
        static_cast<std::int32_t>(std::max<std::int64_t>(m_plot->leftAxis().minimum, INT32_MIN));
    for (std::int32_t& v : values)
        v = std::max(v, floor);
    m_plot->AddSeries(name, static_cast<int>(values.size()), kQuantisedColour, values.data(), -1);
    m_plot->SetInfoTextRight(poleOutside ? QStringLiteral("%1量化后有极点在单位圆上或单位圆外！").arg(name)
                                         : QStringLiteral("%1量化系数的响应").arg(name));
    m_plot->update();
}

} // namespace designer
