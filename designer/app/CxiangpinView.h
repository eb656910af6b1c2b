#pragma once

#include "designer/app/CResponseView.h"

namespace designer {

// Phase in radians (unwrapped as the filter does it), 4096 points.
// Integers are the response times 1000, which is also the axis divisor.
class CxiangpinView : public CResponseView
{
    Q_OBJECT

public:
    explicit CxiangpinView(QWidget* parent = nullptr);
    void drawFilter(const dsp::CBasicFilter& filter) override;

private:
    static constexpr int kPoints = 4096;
    static constexpr int kLog2Points = 12;
    static constexpr double kFactor = 1000;
};

} // namespace designer
