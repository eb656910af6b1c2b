#pragma once

#include "plot/PlotAxis.h"
#include "plot/PlotColour.h"
#include "plot/PlotInteraction.h"
#include "plot/PlotLook.h"
#include "plot/PlotSeries.h"

#include <QFont>
#include <QPen>
#include <QString>
#include <vector>

class QPainter;

namespace plot {

// Small drawing helpers shared by both controls.
namespace paint {

// A font of the given face and pixel height with fallbacks that show Chinese text; weight as in the
// 100..900 scale (100 thin, 400 normal, 600 semi-bold).
QFont makeFont(const QString& face, int pixelHeight, int weight);

// The weight of a title: the requested one, but normal for Chinese text below 16 pixels, where the
// emboldened strokes of the fallback faces run together and the characters cannot be read.
int titleWeight(const QString& text, int pixelHeight, int weight);

// Pen style numbers of the records: 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 none.
Qt::PenStyle penStyle(int style);

// A pen of the given width (0: one device pixel) with square caps, so both ends of a line are drawn.
QPen makePen(Colour colour, int width, int style = 0);

// Per component: opacity * a + (1 - opacity) * b, truncated.
Colour blend(Colour a, Colour b, double opacity);

// Per component: fa * a + fb * b, each clamped to 0..255.
Colour mix(Colour a, double fa, Colour b, double fb);

// Colours of the arrow glyphs from a base colour and the background: (1.1 r, 1.3 g, b) + background / 2.
Colour arrowColour(Colour base, Colour background);

// Decorations drawn the same way by both controls, from their records.
// The two scroll arrows of an axis' strip, shown while the mouse is over it.
void drawArrowStrip(QPainter& p, const PlotAxis& axis, Colour background);
// The legend box: a shadow, the box, and one line and name per row from the active series on.
void drawLegend(QPainter& p, const PlotRect& box, const PlotLook& look, const std::vector<PlotSeries>& series,
                const QString& active);
// The quick-move indicator: anchor with its circle and arrows, current point with the direction.
void drawQuickMove(QPainter& p, const PlotInteraction& ia, Colour arrowBase, Colour background);
// The area-selection cursors and, between two cursors, the band combined by exclusive-or.
void drawCursorBand(QPainter& p, const PlotInteraction& ia, const PlotRect& plot);

} // namespace paint
} // namespace plot
