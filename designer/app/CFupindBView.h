#pragma once

#include "designer/app/CResponseView.h"
#include "dsp/filters/CoefficientExport.h"

#include <memory>
#include <vector>

namespace designer {

// Magnitude in dB, 2048 points, on the fixed range -150 … 0 dB.
// Integers are the response times 100, which is also the axis divisor.
class CFupindBView : public CResponseView
{
    Q_OBJECT

public:
    explicit CFupindBView(QWidget* parent = nullptr);
    ~CFupindBView() override;
    void drawFilter(const dsp::CBasicFilter& filter) override;

    // Overlays the response of the numbers a Q15 or Q31 export writes (QuantisedFilter) in a
    // second colour, labelled with their headroom, or with why they are refused (unstable,
    // silent); double and float show the filter alone. Redraws the last filter.
    void setQuantisation(dsp::CoefficientExport::NumberType type);
    dsp::CoefficientExport::NumberType quantisation() const { return m_quantisation; }
    static constexpr std::uint32_t kQuantisedColour = 0xFF40FF; // violet (0xBBGGRR)

private:
    bool quantisedResponse(const dsp::CBasicFilter& filter, std::vector<double>& out, QString& label) const;
    void drawOverlay(const std::vector<double>& quantised, const QString& label);

    dsp::CoefficientExport::NumberType m_quantisation = dsp::CoefficientExport::NumberType::Double;
    std::unique_ptr<dsp::CBasicFilter> m_last; // the filter drawn last (a copy)
    static constexpr int kPoints = 2048;
    static constexpr int kLog2Points = 11;
    static constexpr std::int32_t kRangeMinimum = -15000;  // -150 dB
    static constexpr std::int32_t kOverlayCeiling = 15000; // +150 dB, the most the axis reaches up
    static constexpr double kFactor = 100;
};

} // namespace designer
