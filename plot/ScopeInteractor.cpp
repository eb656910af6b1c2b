/*
 * Handles presses, moves and releases in the oscilloscope screen's own areas. A press on the
 * overview marker stores the mouse x and the view start. Each later move passes both to
 * DragOverviewMarker, so the drag is measured from the press rather than summed move by move.
 * Release ends the drag.
 */
#include "plot/ScopeInteractor.h"

#include "plot/CPlot.h"

namespace plot {

ScopeInteractor::ScopeInteractor(CPlot& screen) : PlotInteractor(screen), m_screen(screen) {}

ScopeInteractor::~ScopeInteractor() = default;

bool ScopeInteractor::pressOwnArea(int x, int y)
{
    const ScopeLayout& strip = m_screen.scopeLayout();
    if (m_screen.overviewStrip()) {
        if (strip.marker.contains(x, y)) {
            m_markerDragging = true;
            m_markerAnchorX = x;
            m_viewStartAtPress = m_screen.xAxis().viewStart;
            m_screen.setCursor(Qt::ClosedHandCursor);
            return true;
        }
        if (strip.leftButton.contains(x, y)) {
            // Panning needs at least one series, but the press is consumed either way.
            if (m_screen.seriesCount() > 0)
                m_screen.PanTimeLeft(1);
            return true;
        }
        if (strip.rightButton.contains(x, y)) {
            if (m_screen.seriesCount() > 0)
                m_screen.PanTimeRight(1);
            return true;
        }
    }
    // Checked even without an overview strip, so hold can still be switched.
    if (m_screen.holdEnabled() && strip.holdGlyphBox.contains(x, y)) {
        m_screen.setHold(!m_screen.hold());
        return true;
    }
    return false;
}

void ScopeInteractor::moveOwnArea(int x, int)
{
    if (!m_markerDragging)
        return;
    // The marker stands for the window within the whole record: it follows the mouse across the strip.
    m_screen.DragOverviewMarker(m_viewStartAtPress, x - m_markerAnchorX);
}

void ScopeInteractor::releaseOwnArea()
{
    m_markerDragging = false;
    m_markerAnchorX = -1;
}

} // namespace plot
