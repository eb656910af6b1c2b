#pragma once

#include "designer/app/CResponseView.h"

namespace designer {

// Unit step response: up to 2048 samples (a FIR filter gives its length).
// Integers are the response times 1000, which is also the axis divisor.
class CjieyueView : public CResponseView
{
    Q_OBJECT

public:
    explicit CjieyueView(QWidget* parent = nullptr);
    void drawFilter(const dsp::CBasicFilter& filter) override;

private:
    static constexpr int kLength = 2048; // samples asked for
    static constexpr double kFactor = 1000;
};

} // namespace designer
