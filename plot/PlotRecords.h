#pragma once

// The plot records and tables shared by CPfxPlot and CPlot.
#include "plot/PlotAxis.h"
#include "plot/PlotColour.h"
#include "plot/PlotInteraction.h"
#include "plot/PlotLayout.h"
#include "plot/PlotLook.h"
#include "plot/PlotRect.h"
#include "plot/PlotSeries.h"
#include "plot/PlotTables.h"
#include "plot/PlotTitle.h"
#include "plot/PlotXAxis.h"
