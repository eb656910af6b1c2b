#pragma once

#include "designer/app/CResponseView.h"

namespace designer {

// Magnitude in dB, 2048 points, on the fixed range -150 … 0 dB.
// Integers are the response times 100, which is also the axis divisor.
class CFupindBView : public CResponseView
{
    Q_OBJECT

public:
    explicit CFupindBView(QWidget* parent = nullptr);
    void drawFilter(const dsp::CBasicFilter& filter) override;

private:
    static constexpr int kPoints = 2048;
    static constexpr int kLog2Points = 11;
    static constexpr std::int32_t kRangeMinimum = -15000; // -150 dB
    static constexpr double kFactor = 100;
};

} // namespace designer
