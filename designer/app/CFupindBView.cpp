#include "designer/app/CFupindBView.h"

#include "dsp/filters/CBasicFilter.h"
#include "plot/CPfxPlot.h"

#include <algorithm>
#include <climits>
#include <cmath>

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
    m_plot->look().infoColour = kSeriesColour;
    std::vector<double> response;
    if (!filter.GetMagnitudeDb(response, kPoints, kLog2Points)) {
        clearCurve();
        return;
    }
    std::vector<double> quantised;
    bool poleOutside = false;
    const bool overlay = quantisedResponse(filter, quantised, poleOutside);
    // The range is fixed at -150 … 0 dB (the axis rounds its floor down to a whole step). A zero
    // of the response gives minus infinity: it and anything deeper sit on the axis floor instead
    // of being drawn off the plot. Quantised numbers may lift the response far above 0 dB (a
    // narrow band's sections lose their small coefficients): the axis then reaches up to the
    // overlay's peak, up to kOverlayCeiling, so the user sees how far it is off.
    std::int32_t top = 0;
    if (overlay) {
        double peak = 0.0;
        for (double v : quantised)
            if (std::isfinite(v))
                peak = std::max(peak, v);
        top = static_cast<std::int32_t>(
            std::min(std::ceil(peak / 10.0) * 10.0 * kFactor, double(kOverlayCeiling)));
    }
    const std::vector<std::int32_t> values = toIntegers(response, response.size(), kFactor);
    showCurveInRange(QStringLiteral("FIR_FM"), values, filter.GetMaxFrequency(), kRangeMinimum, top, true);
    if (overlay)
        drawOverlay(quantised, poleOutside);
}

bool CFupindBView::quantisedResponse(const dsp::CBasicFilter& filter, std::vector<double>& out,
                                     bool& poleOutside) const
{
    using NumberType = dsp::CoefficientExport::NumberType;
    if (m_quantisation != NumberType::Q15 && m_quantisation != NumberType::Q31)
        return false;
    return dsp::CoefficientExport::quantisedMagnitudeDb(filter, m_quantisation, kPoints, out, poleOutside);
}

void CFupindBView::drawOverlay(const std::vector<double>& quantised, bool poleOutside)
{
    const QString name = m_quantisation == dsp::CoefficientExport::NumberType::Q15 ? QStringLiteral("Q15")
                                                                                   : QStringLiteral("Q31");
    // Values beyond the axis sit on its edges, so the curve stays whole instead of vanishing.
    std::vector<std::int32_t> values = toIntegers(quantised, quantised.size(), kFactor);
    const auto floor =
        static_cast<std::int32_t>(std::clamp<std::int64_t>(m_plot->leftAxis().minimum, INT32_MIN, INT32_MAX));
    const auto ceiling =
        static_cast<std::int32_t>(std::clamp<std::int64_t>(m_plot->leftAxis().maximum, floor, INT32_MAX));
    for (std::int32_t& v : values)
        v = std::clamp(v, floor, ceiling);
    m_plot->AddSeries(name, static_cast<int>(values.size()), kQuantisedColour, values.data(), -1);
    // The label is written in the overlay's colour: it names the second curve.
    m_plot->look().infoColour = kQuantisedColour;
    // A deep, narrow filter's first section carries the whole gain: its numerator may round to
    // zero, and the exported numbers then put out silence. Its curve lies on the axis floor,
    // where the user could not tell it from the frame, so the label says it.
    const bool silent =
        std::all_of(quantised.begin(), quantised.end(), [](double v) { return v <= kZeroDb; });
    m_plot->SetInfoTextRight(poleOutside ? QStringLiteral("%1量化后有极点在单位圆上或单位圆外！").arg(name)
                             : silent ? QStringLiteral("%1量化后输出恒为零！").arg(name)
                                      : QStringLiteral("%1量化系数的响应").arg(name));
    m_plot->update();
}

} // namespace designer
