/*
 * Adapts the pipeline's screen sink to a plot::CPlot: each series goes to the KA1 or CH2 trace and
 * is then passed to an optional observer.
 */
#include "instrument/scope/CPlotScreenSink.h"

#include "plot/CPlot.h"

namespace scope {

CPlotScreenSink::CPlotScreenSink(plot::CPlot* screen) : m_screen(screen) {}

void CPlotScreenSink::setSeriesData(const std::string& name, const int32_t* values, int count)
{
    // Any name other than "CH2", including a combination's, is drawn in KA1's trace.
    m_screen->SetSeriesData(name == "CH2" ? m_ch2 : m_ka1, values, count);
    // The observer sees the values after the screen has them; without an observer, nothing more
    // happens.
    if (m_observer)
        m_observer(name, values, count);
}

void CPlotScreenSink::showChannel2(bool show)
{
    m_screen->ShowChannel2(show);
}

void CPlotScreenSink::setInfoTextLeft(const std::string& text)
{
    m_screen->SetInfoTextLeft(QString::fromStdString(text));
}

void CPlotScreenSink::setInfoTextRight(const std::string& text)
{
    m_screen->SetInfoTextRight(QString::fromStdString(text));
}

void CPlotScreenSink::setInfoTextCenter(const std::string& text)
{
    m_screen->SetInfoTextCenter(QString::fromStdString(text));
}

} // namespace scope
