#pragma once

#include "plot/PlotColour.h"

#include <QString>

namespace plot {

// Plot-wide appearance settings that callers set directly, then call update() on the plot.
struct PlotLook {
    bool legendVisible = false;
    bool legendBoxDrawn = true;
    Colour legendColour = 0x7F7F7F;
    bool legendTransparent = false;
    int legendRows = 2;
    bool gridShown = true;
    Colour backgroundColour = 0x000000;
    Colour gridColour = 0x406040;
    float gridOpacity = 1.0f; // 0..1: blend of grid (and curve) colours with the background / grid colour
    int gridPenStyle = 0;     // as PlotSeries::penStyle
    int horizontalDivisions = 10;
    int verticalDivisions = 10;
    double valueScale = 1.0; // every sample is multiplied by it before it is scaled to its axis
    QString infoLeft;
    QString infoRight;
    QString infoCenter;
    Colour infoColour = 0x00FFFF;
    int infoHeight = 15;
};

} // namespace plot
