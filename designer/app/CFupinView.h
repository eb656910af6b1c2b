#pragma once

#include "designer/app/CResponseView.h"

namespace designer {

// Magnitude of the frequency response over 0 … the filter's upper frequency, 2048 points.
// Integers are the response times 100000, which is also the axis divisor.
class CFupinView : public CResponseView
{
    Q_OBJECT

public:
    explicit CFupinView(QWidget* parent = nullptr);
    void drawFilter(const dsp::CBasicFilter& filter) override;

private:
    static constexpr int kPoints = 2048;
    static constexpr int kLog2Points = 11;
    static constexpr double kFactor = 100000;
};

} // namespace designer
