#pragma once

#include "instrument/scope/engine/CScreenSink.h"

#include <QString>

#include <functional>

namespace plot {
class CPlot;
}

namespace scope {

// Hands what the channel pipeline draws to the oscilloscope screen (a plot::CPlot).
class CPlotScreenSink : public CScreenSink
{
public:
    explicit CPlotScreenSink(plot::CPlot* screen);

    // Called with each channel's values after they went to the screen (the measurement pane's feed).
    using Observer = std::function<void(const std::string& name, const int32_t* values, int count)>;
    void setObserver(Observer observer) { m_observer = std::move(observer); }

    void setSeriesData(const std::string& name, const int32_t* values, int count) override;
    void showChannel2(bool show) override;
    void setInfoTextLeft(const std::string& text) override;
    void setInfoTextRight(const std::string& text) override;
    void setInfoTextCenter(const std::string& text) override;

private:
    plot::CPlot* m_screen;
    Observer m_observer;
    const QString m_ka1 = QStringLiteral("KA1");
    const QString m_ch2 = QStringLiteral("CH2");
};

} // namespace scope
