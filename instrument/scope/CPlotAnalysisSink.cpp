/*
 * Forwards the analyzer's sink calls to a CPfxPlot and converts std::string to QString. The
 * divisor setters change an axis only when the value differs, and then recompute the layout and
 * repaint. Curves and info texts are passed straight through.
 */
#include "instrument/scope/CPlotAnalysisSink.h"

#include "plot/CPfxPlot.h"

namespace scope {

void CPlotAnalysisSink::setSeriesData(const std::string& name, const int32_t* values, int count)
{
    m_plot->SetSeriesData(QString::fromStdString(name), values, count);
}

void CPlotAnalysisSink::setLeftDivisor(int divisor)
{
    // Skipping an equal value spares a relayout and repaint on every block that sets the same
    // divisor.
    if (m_plot->leftAxis().divisor == divisor)
        return;
    m_plot->leftAxis().divisor = divisor;
    m_plot->RecalcLayout();
    m_plot->update();
}

void CPlotAnalysisSink::setRightDivisor(int divisor)
{
    if (m_plot->rightAxis().divisor == divisor)
        return;
    m_plot->rightAxis().divisor = divisor;
    m_plot->RecalcLayout();
    m_plot->update();
}

void CPlotAnalysisSink::setInfoTextLeft(const std::string& text)
{
    m_plot->SetInfoTextLeft(QString::fromStdString(text));
}

void CPlotAnalysisSink::setInfoTextRight(const std::string& text)
{
    m_plot->SetInfoTextRight(QString::fromStdString(text));
}

void CPlotAnalysisSink::setInfoTextCenter(const std::string& text)
{
    m_plot->SetInfoTextCenter(QString::fromStdString(text));
}

} // namespace scope
