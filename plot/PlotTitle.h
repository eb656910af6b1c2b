#pragma once

#include "plot/PlotColour.h"
#include "plot/PlotRect.h"

#include <QString>

namespace plot {

// The title band above the plot, and the legend box near the plot's top left corner.
struct PlotTitle {
    PlotRect area; // computed
    bool enabled = true;
    QString text = QStringLiteral("数字示波器");
    int height = 25;
    QString face = QStringLiteral("Times New Roman");
    Colour colour = 0xFF00FF;
    PlotRect legendBox; // computed
};

} // namespace plot
