#pragma once

#include "instrument/scope/engine/CScreenSink.h"

#include <QString>

namespace plot {
class CPlot;
}

namespace scope {

// Hands what the channel pipeline draws to the oscilloscope screen (a plot::CPlot).
class CPlotScreenSink : public CScreenSink
{
public:
    explicit CPlotScreenSink(plot::CPlot* screen);

    void setSeriesData(const std::string& name, const int32_t* values, int count) override;
    void showChannel2(bool show) override;
    void setInfoTextLeft(const std::string& text) override;
    void setInfoTextRight(const std::string& text) override;
    void setInfoTextCenter(const std::string& text) override;

private:
    plot::CPlot* m_screen;
    const QString m_ka1 = QStringLiteral("KA1");
    const QString m_ch2 = QStringLiteral("CH2");
};

} // namespace scope
