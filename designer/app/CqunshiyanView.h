#pragma once

#include "designer/app/CResponseView.h"

namespace designer {

// Group delay in samples, 4096 points.
// Integers are the delay times 1000, which is also the axis divisor: a 2000-tap FIR's
// 999.5 samples stays far inside 32 bits, and the labels read as plain numbers of samples.
class CqunshiyanView : public CResponseView
{
    Q_OBJECT

public:
    explicit CqunshiyanView(QWidget* parent = nullptr);
    void drawFilter(const dsp::CBasicFilter& filter) override;

private:
    static constexpr int kPoints = 4096;
    static constexpr int kLog2Points = 12;
    static constexpr double kFactor = 1000;
};

} // namespace designer
