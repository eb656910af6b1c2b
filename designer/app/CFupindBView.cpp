#include "designer/app/CFupindBView.h"

#include "designer/app/QuantisationNote.h"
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
    QString label;
    const bool overlay = quantisedResponse(filter, quantised, label);
    // The range is fixed at -150 … 0 dB (the axis rounds its floor down to a whole step). A zero
    // of the response gives minus infinity: it and anything deeper sit on the axis floor instead
    // of being drawn off the plot. Quantised numbers may lift the response far above 0 dB (the
    // rounded poles of a narrow band move towards the unit circle): the axis then reaches up to
    // the overlay's peak, up to kOverlayCeiling, so the user sees how far it is off.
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
        drawOverlay(quantised, label);
}

bool CFupindBView::quantisedResponse(const dsp::CBasicFilter& filter, std::vector<double>& out,
                                     QString& label) const
{
    using NumberType = dsp::CoefficientExport::NumberType;
    if (m_quantisation != NumberType::Q15 && m_quantisation != NumberType::Q31)
        return false;
    dsp::QuantisedFilter q;
    std::string error;
    if (!q.build(filter, m_quantisation, error))
        return false;
    q.magnitudeDb(kPoints, out);
    label = QuantisationNote::plotLabel(q);
    return true;
}

void CFupindBView::drawOverlay(const std::vector<double>& quantised, const QString& label)
{
    const QString name = QuantisationNote::typeName(m_quantisation);
    // Values beyond the axis sit on its edges, so the curve stays whole instead of vanishing
    // (a response that puts out nothing lies on the floor; the label says so).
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
    m_plot->SetInfoTextRight(label);
    m_plot->update();
}

} // namespace designer
