#pragma once

#include "plot/PlotInteractor.h"

#include <cstdint>

namespace plot {

class CPlot;

// The mouse and keyboard of the oscilloscope screen: those of every plot, and the screen's own areas.
// A press on the overview strip's marker drags the visible window of a replayed record (the marker
// follows the mouse across the strip, the window in proportion to the whole record), a press on an end
// button of the strip moves it by one pixel's time, and a press on the hold glyph switches hold.
// The Left and Right keys move the view by 5 pixels, and the quick move starts without a channel too.
class ScopeInteractor : public PlotInteractor
{
    Q_OBJECT

public:
    explicit ScopeInteractor(CPlot& screen);
    ~ScopeInteractor() override;

protected:
    bool pressOwnArea(int x, int y) override;
    void moveOwnArea(int x, int y) override;
    void releaseOwnArea() override;
    int arrowKeyPixels() const override { return 5; }
    bool quickMoveAllowed() const override { return true; }

private:
    CPlot& m_screen;
    bool m_markerDragging = false;
    int m_markerAnchorX = -1;            // mouse x where the marker drag began
    std::int64_t m_viewStartAtPress = 0; // view start (ns) where the marker drag began
};

} // namespace plot
