#pragma once

#include "plot/PlotRect.h"

namespace plot {

// The rectangles a plot computes from its client area that are not stored in the axis and title
// records (those hold their own bands).
struct PlotLayout {
    PlotRect client;
    PlotRect plot;    // the divided plot rectangle
    int hSpacing = 0; // width of one horizontal division in pixels (a multiple of 10)
    int vSpacing = 0; // height of one vertical division in pixels
};

// Oscilloscope screen extras: the overview strip of record view and the hold glyph.
struct ScopeLayout {
    PlotRect track;      // overview strip track
    PlotRect leftButton; // end buttons of the strip
    PlotRect rightButton;
    PlotRect marker; // visible-window marker inside the track
    PlotRect holdGlyphBox;
};

} // namespace plot
