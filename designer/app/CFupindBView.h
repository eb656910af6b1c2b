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

    // Overlays the response of the coefficients quantised to `type` (Q15, Q31) in a second
    // colour and says on the plot when a quantised pole leaves the unit circle; double and float
    // show the filter alone. Redraws the last filter.
    void setQuantisation(dsp::CoefficientExport::NumberType type);
    dsp::CoefficientExport::NumberType quantisation() const { return m_quantisation; }
    static constexpr std::uint32_t kQuantisedColour = 0xFF40FF; // violet (0xBBGGRR)

private:
    bool quantisedResponse(const dsp::CBasicFilter& filter, std::vector<double>& out,
                           bool& poleOutside) const;
    void drawOverlay(const std::vector<double>& quantised, bool poleOutside);

    dsp::CoefficientExport::NumberType m_quantisation = dsp::CoefficientExport::NumberType::Double;
    std::unique_ptr<dsp::CBasicFilter> m_last; // the filter drawn last (a copy)
    static constexpr int kPoints = 2048;
    static constexpr int kLog2Points = 11;
    static constexpr std::int32_t kRangeMinimum = -15000;  // -150 dB
    static constexpr std::int32_t kOverlayCeiling = 15000; // +150 dB, the most the axis reaches up
    static constexpr double kFactor = 100;
    static constexpr double kZeroDb = -2000; // what the quantised response gives for a zero
};

} // namespace designer
