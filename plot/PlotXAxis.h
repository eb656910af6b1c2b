#pragma once

#include "plot/PlotColour.h"
#include "plot/PlotRect.h"

#include <QString>
#include <cstdint>

namespace plot {

// The horizontal axis. In CPfxPlot the values are the caller's units (bins, Hz, samples) and zoom is a
// power-of-two factor; in CPlot they are nanoseconds and zoom holds the index into kTimePerDivTable.
struct PlotXAxis {
    PlotRect area; // band below the plot rectangle (computed)
    bool enabled = true;
    bool titleEnabled = true;
    QString title = QStringLiteral("Time");
    int titleHeight = 18;
    QString titleFace = QStringLiteral("Times New Roman");
    int labelHeight = 15;
    QString labelFace = QStringLiteral("Times New Roman");
    Colour labelColour = 0xFF00FF;
    Colour axisColour = 0x0000FF;
    bool majorTicks = true;
    bool minorTicks = true;
    std::int64_t labelOffset = 0; // added to every label value
    std::int64_t viewStart = 0;   // value at the left edge of the plot while zoomed or panned
    std::int64_t setMinimum = 0;  // as passed to SetXRange (CPlot: 0)
    std::int64_t setMaximum = 0;  // as passed to SetXRange (CPlot: total record time)
    std::int64_t minimum = 0;     // rounded by SetXRange
    std::int64_t maximum = 0;
    std::int16_t zoom = 9;
};

} // namespace plot
