#include "plot/CPlot.h"

#include "plot/PlotTables.h"

#include <QPainter>

namespace plot {

CPlot::CPlot(QWidget* parent) : PlotBase(parent) { RecalcLayout(); }

CPlot::~CPlot() = default;

bool CPlot::AddSeries(Colour colour, int axis, const QString& name, const std::int32_t* initialValues, int count)
{
    if (count < 0)
        return false;
    PlotSeries s;
    s.name = name;
    s.colour = colour;
    s.axis = static_cast<std::int8_t>(axis < 0 ? -1 : 1);
    s.count = count;
    s.validCount = count;
    s.values.assign(static_cast<std::size_t>(count), 0);
    if (initialValues)
        std::copy(initialValues, initialValues + count, s.values.begin());
    if (m_holdEnabled)
        s.frozen = s.values;
    {
        std::lock_guard lock(m_lock);
        m_series.push_back(std::move(s));
        if (m_active.isEmpty())
            m_active = name;
    }
    update();
    return true;
}

void CPlot::SetTimeBase(std::int64_t totalNs, bool redraw)
{
    if (totalNs <= 0)
        return;
    m_xAxis.viewStart = 0;
    m_xAxis.setMinimum = 0;
    m_xAxis.setMaximum = totalNs;
    if (redraw)
        update();
}

void CPlot::ZoomTimeIn() {}
void CPlot::ZoomTimeOut() {}
void CPlot::PanTimeLeft(int) {}
void CPlot::PanTimeRight(int) {}
void CPlot::ZoomTimeToCursors() {}
void CPlot::ZoomVoltsIn(bool) {}
void CPlot::ZoomVoltsOut(bool) {}
void CPlot::ShiftTraceDown(bool) {}
void CPlot::ShiftTraceUp(bool) {}

void CPlot::ShowChannel2(bool show) { ShowSeries(QStringLiteral("CH2"), show); }

void CPlot::SetSeriesColor(const QString& name, Colour colour)
{
    std::lock_guard lock(m_lock);
    if (PlotSeries* s = findSeries(name))
        s->colour = colour;
    update();
}

void CPlot::SetSeriesWidth(const QString& name, int width)
{
    std::lock_guard lock(m_lock);
    if (PlotSeries* s = findSeries(name))
        s->penWidth = width;
    update();
}

int CPlot::GetSeriesWidth(const QString& name) const
{
    std::lock_guard lock(m_lock);
    const PlotSeries* s = findSeries(name);
    return s ? s->penWidth : -1;
}

void CPlot::setHoldEnabled(bool enabled)
{
    m_holdEnabled = enabled;
    update();
}

void CPlot::setHold(bool on)
{
    m_hold = on && m_holdEnabled;
    update();
}

void CPlot::setRecordView(bool on)
{
    m_recordView = on;
    update();
}

void CPlot::setOverviewStrip(bool on)
{
    m_overview = on;
    RecalcLayout();
    update();
}

void CPlot::RecalcLayout()
{
    std::lock_guard lock(m_lock);
    m_layout.client = PlotRect{0, 0, width(), height()};
    m_layout.plot = m_layout.client;
}

void CPlot::zoomToCursors() { ZoomTimeToCursors(); }
void CPlot::zoomXIn() { ZoomTimeIn(); }
void CPlot::zoomXOut() { ZoomTimeOut(); }
void CPlot::zoomYIn() { ZoomVoltsIn(!m_ia.rightAxisKey); }
void CPlot::zoomYOut() { ZoomVoltsOut(!m_ia.rightAxisKey); }
void CPlot::moveLeft(int pixels) { PanTimeLeft(pixels); }
void CPlot::moveRight(int pixels) { PanTimeRight(pixels); }
void CPlot::moveUp() { ShiftTraceUp(!m_ia.rightAxisKey); }
void CPlot::moveDown() { ShiftTraceDown(!m_ia.rightAxisKey); }

void CPlot::compose(QPainter& painter) { drawBackgroundAndGrid(painter); }

void CPlot::storeValues(PlotSeries& series, const std::int32_t* values, int count)
{
    PlotBase::storeValues(series, values, count);
}

void CPlot::seriesRemoved(bool listEmpty) { PlotBase::seriesRemoved(listEmpty); }

void CPlot::resizeEvent(QResizeEvent* event) { PlotBase::resizeEvent(event); }

bool CPlot::handleExtraPress(int, int) { return false; }
bool CPlot::handleExtraMove(int, int) { return false; }
void CPlot::handleExtraRelease() {}
void CPlot::quickMoveStep(int dx) { PlotBase::quickMoveStep(dx); }
void CPlot::axisStripStep(bool, bool) {}
void CPlot::axisWheel(bool, bool) {}

void CPlot::timeBaseChanged() {}
void CPlot::drawScopeAxes(QPainter&) {}
void CPlot::drawTimeAxis(QPainter&) const {}
void CPlot::drawOverviewStrip(QPainter&) const {}
void CPlot::drawHoldGlyph(QPainter&) const {}
void CPlot::drawTraces(QPainter&) const {}
void CPlot::drawReadout(QPainter&) const {}

} // namespace plot
