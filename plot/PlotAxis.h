#pragma once

#include "plot/PlotColour.h"
#include "plot/PlotRect.h"

#include <QString>
#include <cstdint>

namespace plot {

// One vertical value axis (a plot has a left and a right one). Values are the plot's integer units
// (CPlot: mV). The step index indexes kStepTable in CPfxPlot and kVoltsPerDivTable in CPlot.
struct PlotAxis {
    PlotRect area;       // band beside the plot rectangle (computed by the layout)
    PlotRect arrowStrip; // narrow strip next to the plot holding the two scroll arrows (computed)
    bool enabled = true;
    QString seriesName; // labels take this series' colour when it exists
    QString title;      // drawn rotated by 90 degrees
    int titleHeight = 13;
    QString titleFace = QStringLiteral("宋体");
    int labelHeight = 15;
    QString labelFace = QStringLiteral("Times New Roman");
    Colour labelColour = 0xFF00FF;
    Colour axisColour = 0x0000FF;
    bool majorTicks = true;
    bool minorTicks = true;
    Colour arrowColour = 0x406040;
    bool arrowsEnabled = true; // the arrow strip takes drags and the wheel, and shows its arrows
    bool hot = false;          // the mouse is over the arrow strip: the arrows are shown
    char numberFormat = 'f';   // 'e': exponent labels, anything else fixed-point
    int labelWidth = 0;        // minimum field width of a label
    int labelPrecision = 0;    // digits after the point
    std::int64_t minimum = -500;
    std::int64_t maximum = 500;
    int stepIndex = 6;
    // Label scale: 1 prints the value, n > 1 prints value / n, n < 0 prints value * (-n), 0 prints nothing.
    int divisor = 1;
};

} // namespace plot
