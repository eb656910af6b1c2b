#pragma once

#include "plot/PlotInteractor.h"

namespace plot {

class CPlot;

// The mouse and keyboard of the oscilloscope screen: those of every plot, and the screen's own areas.
// A press on the overview strip's marker drags the visible window of a replayed record, a press on an
// end button of the strip moves it by one pixel's time, and a press on the hold glyph switches hold.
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
    int m_markerLastX = -1; // mouse x at the last step of a marker drag
};

} // namespace plot
