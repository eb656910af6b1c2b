#include "plot/CPfxPlot.h"

#include <QPainter>

namespace plot {

CPfxPlot::CPfxPlot(QWidget* parent) : PlotBase(parent) { RecalcLayout(); }

CPfxPlot::~CPfxPlot() = default;

void CPfxPlot::SetXRange(std::int64_t minimum, std::int64_t maximum)
{
    m_xAxis.setMinimum = minimum;
    m_xAxis.setMaximum = maximum;
    m_xAxis.viewStart = minimum;
    m_xAxis.minimum = minimum;
    m_xAxis.maximum = maximum;
    m_xAxis.zoom = 1;
    update();
}

void CPfxPlot::SetYRange(std::int32_t minimum, std::int32_t maximum)
{
    m_leftAxis.minimum = minimum;
    m_leftAxis.maximum = maximum;
    update();
}

void CPfxPlot::SetY2PhaseRange()
{
    m_rightAxis.stepIndex = 6;
    m_rightAxis.minimum = -500;
    m_rightAxis.maximum = -500 + m_look.verticalDivisions * 100;
    update();
}

void CPfxPlot::SetYTitle(const QString& text, bool redraw)
{
    m_leftAxis.title = text;
    if (redraw)
        update();
}

void CPfxPlot::SetY2Title(const QString& text, bool redraw)
{
    m_rightAxis.title = text;
    if (redraw)
        update();
}

void CPfxPlot::SetXTitle(const QString& text, bool redraw)
{
    m_xAxis.title = text;
    if (redraw)
        update();
}

bool CPfxPlot::AddSeries(const QString& name, int count, Colour colour, const std::int32_t* initialValues,
                         int axis)
{
    if (count < 0)
        return false;
    PlotSeries s;
    s.name = name;
    s.colour = colour;
    s.axis = static_cast<std::int8_t>(axis < 0 ? -1 : (axis > 0 ? 1 : 0));
    s.count = count;
    s.validCount = count;
    s.values.assign(static_cast<std::size_t>(count), 0);
    if (initialValues)
        std::copy(initialValues, initialValues + count, s.values.begin());
    {
        std::lock_guard lock(m_lock);
        m_series.push_back(std::move(s));
        if (m_active.isEmpty())
            m_active = name;
    }
    update();
    return true;
}

void CPfxPlot::setPoleZeroMode(bool on)
{
    m_poleZero = on;
    update();
}

void CPfxPlot::RecalcLayout()
{
    std::lock_guard lock(m_lock);
    m_layout.client = PlotRect{0, 0, width(), height()};
    m_layout.plot = m_layout.client;
}

void CPfxPlot::zoomToCursors() {}
void CPfxPlot::zoomXIn() {}
void CPfxPlot::zoomXOut() {}
void CPfxPlot::zoomYIn() {}
void CPfxPlot::zoomYOut() {}
void CPfxPlot::moveLeft(int) {}
void CPfxPlot::moveRight(int) {}
void CPfxPlot::moveUp() {}
void CPfxPlot::moveDown() {}

void CPfxPlot::compose(QPainter& painter) { drawBackgroundAndGrid(painter); }

void CPfxPlot::axisStripStep(bool, bool) {}
void CPfxPlot::axisWheel(bool, bool) {}

} // namespace plot
