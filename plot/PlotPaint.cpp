/*
 * Draws what lies over a plot's grid and curves: the hot axis arrows, the legend, the quick-move
 * marks and the area-selection cursors, each taken from the plot's records. It also holds the
 * font, pen and colour helpers these share. Colours are worked one byte channel at a time and
 * clamped to 0..255 before they are packed back. Each draw function returns at once when its mode
 * or record leaves nothing to show.
 */
#include "plot/PlotPaint.h"

#include <QFontMetrics>
#include <QPaintEngine>
#include <QPainter>
#include <QStringList>
#include <algorithm>

namespace plot::paint {

QFont makeFont(const QString& face, int pixelHeight, int weight)
{
    QFont font;
    // The requested face comes first, then the fallback families; the pixel size is at least 1,
    // and the weight is clamped to QFont's 100..900 scale.
    font.setFamilies({face, QStringLiteral("Times New Roman"), QStringLiteral("DejaVu Serif"),
                      QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC")});
    font.setPixelSize(std::max(1, pixelHeight));
    font.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 100, 900)));
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

int titleWeight(const QString& text, int pixelHeight, int weight)
{
    // Only small titles heavier than normal are checked. At 14 pixels and weight 700, text with
    // any character at or above U+2E80 drops to 400, while other text keeps 700.
    if (pixelHeight >= 16 || weight <= 400)
        return weight;
    const bool chinese =
        std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() >= 0x2E80; });
    return chinese ? 400 : weight;
}

Qt::PenStyle penStyle(int style)
{
    switch (style) {
    case 1:
        return Qt::DashLine;
    case 2:
        return Qt::DotLine;
    case 3:
        return Qt::DashDotLine;
    case 4:
        return Qt::DashDotDotLine;
    case 5:
        return Qt::NoPen;
    default:
        return Qt::SolidLine;
    }
}

QPen makePen(Colour colour, int width, int style)
{
    QPen pen(toQColor(colour));
    pen.setWidth(std::max(0, width));
    pen.setStyle(penStyle(style));
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

Colour blend(Colour a, Colour b, double opacity)
{
    // Each channel is o·a + (1−o)·b after the opacity is clamped: at opacity 0.25, a red of 200
    // over 0 gives 50.
    const double o = std::clamp(opacity, 0.0, 1.0);
    auto c = [o](int x, int y) { return std::clamp(static_cast<int>(o * x + (1.0 - o) * y), 0, 255); };
    return makeColour(c(redOf(a), redOf(b)), c(greenOf(a), greenOf(b)), c(blueOf(a), blueOf(b)));
}

Colour mix(Colour a, double fa, Colour b, double fb)
{
    // Unlike blend, the weights are not normalised, so channels are clamped. A legend channel of
    // 127 at 0.3 over black at 0.5 gives 38.
    auto c = [&](int x, int y) { return std::clamp(static_cast<int>(fa * x + fb * y), 0, 255); };
    return makeColour(c(redOf(a), redOf(b)), c(greenOf(a), greenOf(b)), c(blueOf(a), blueOf(b)));
}

Colour arrowColour(Colour base, Colour background)
{
    // Red is raised by a tenth and green by three tenths, then half the background is added; a
    // base red of 100 on black gives 110.
    auto c = [](double v) { return std::clamp(static_cast<int>(v), 0, 255); };
    return makeColour(c(1.1 * redOf(base) + redOf(background) / 2.0),
                      c(1.3 * greenOf(base) + greenOf(background) / 2.0),
                      c(blueOf(base) + blueOf(background) / 2.0));
}

void drawArrowStrip(QPainter& p, const PlotAxis& axis, Colour background)
{
    if (!axis.enabled || !axis.arrowsEnabled || !axis.hot || axis.arrowStrip.isEmpty())
        return;
    const PlotRect& s = axis.arrowStrip;
    const int L = s.left, T = s.top, R = s.right, B = s.bottom, W = s.width(), H = s.height();
    const Colour c = arrowColour(axis.arrowColour, background);
    p.setPen(makePen(c, 2));
    p.setBrush(toQColor(c));
    // Each arrow is a seven-point outline: tip a sixth of the height in, shoulders H/12 past it,
    // and a shaft a fifth of the width in from each side ending H/5 past the tip. For H = 420 that
    // puts the upper tip at T+70, the shoulders at T+105 and the shaft's end at T+154; the lower
    // arrow mirrors this.
    const int shoulder = T + H / 6 + H / 12;
    const int shaftEnd = T + H / 6 + H / 5;
    const QPoint up[7] = {{L + W / 2, T + H / 6}, {R, shoulder},         {R - W / 5, shoulder},
                          {R - W / 5, shaftEnd},  {L + W / 5, shaftEnd}, {L + W / 5, shoulder},
                          {L, shoulder}};
    p.drawPolygon(up, 7);
    const int dShoulder = B - H / 6 - H / 12;
    const int dShaftEnd = B - H / 6 - H / 5;
    const QPoint down[7] = {{L + W / 2, B - H / 6}, {R, dShoulder},         {R - W / 5, dShoulder},
                            {R - W / 5, dShaftEnd}, {L + W / 5, dShaftEnd}, {L + W / 5, dShoulder},
                            {L, dShoulder}};
    p.drawPolygon(down, 7);
    p.setBrush(Qt::NoBrush);
}

void drawLegend(QPainter& p, const PlotRect& box, const PlotLook& look, const std::vector<PlotSeries>& series,
                const QString& active)
{
    if (!look.legendVisible || look.legendTransparent || series.empty())
        return;
    if (box.isEmpty())
        return;
    if (look.legendBoxDrawn) {
        // The shadow is drawn first and shifted 2 pixels right and down, so only its bottom and
        // right edges show past the box, whose outline is kept inside box by the 1-pixel
        // reduction.
        const Colour shadow = mix(look.backgroundColour, 0.5, look.legendColour, 0.3);
        p.fillRect(box.toQRect().translated(2, 2), toQColor(shadow));
        p.setPen(makePen(look.legendColour, 1));
        p.setBrush(toQColor(look.legendColour));
        p.drawRect(QRect(box.left, box.top, box.width() - 1, box.height() - 1));
        p.setBrush(Qt::NoBrush);
    }
    p.setFont(makeFont(QStringLiteral("Times New Roman"), 15, 100));
    const QFontMetrics fm(p.font());
    const int rows = std::max(1, look.legendRows);
    const int h = box.height() / (rows + 1);
    const int W = box.width();
    std::size_t start = 0;
    // The loop does not stop at a match, so with duplicate names the last one starts the list;
    // with no match the legend starts at the first series.
    for (std::size_t i = 0; i < series.size(); ++i)
        if (series[i].name.compare(active, Qt::CaseInsensitive) == 0)
            start = i;
    // At most legendRows entries are shown, from the active series on, wrapping past the end. A
    // box 63 high with 2 rows puts them 21 pixels apart, at top+21 and top+42.
    const int entries = std::min<int>(rows, static_cast<int>(series.size()));
    for (int k = 1; k <= entries; ++k) {
        const PlotSeries& s = series[(start + k - 1) % series.size()];
        const int y = box.top + k * h;
        const int t = fm.horizontalAdvance(s.name);
        const int c = fm.height();
        p.setPen(makePen(s.colour, 1, s.penStyle));
        p.drawLine(box.right - W / 5 - t, y, box.left + W / 10, y);
        p.setPen(toQColor(s.colour));
        p.drawText(QRect(box.right - W / 10 - t, y - c / 2, t, c), Qt::AlignCenter | Qt::TextSingleLine,
                   s.name);
    }
}

void drawQuickMove(QPainter& p, const PlotInteraction& ia, Colour arrowBase, Colour background)
{
    if (!ia.quickMoveOn || ia.anchorX < 0)
        return;
    const Colour bg = background;
    const Colour base = arrowBase;
    const Colour anchor = arrowColour(base, bg);
    const int x = ia.anchorX, y = ia.anchorY;
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(makePen(anchor, 1));
    p.setBrush(toQColor(anchor));
    p.drawEllipse(QPoint(x, y), 2, 2);
    const QPoint leftTri[3] = {{x - 12, y}, {x - 6, y - 6}, {x - 6, y + 6}};
    const QPoint rightTri[3] = {{x + 12, y}, {x + 6, y - 6}, {x + 6, y + 6}};
    p.drawPolygon(leftTri, 3);
    p.drawPolygon(rightTri, 3);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPoint(x, y), 14, 14);

    // The current-position mark takes twice the base plus half the background, clamped, so it is
    // brighter than the anchor mark.
    const Colour current = mix(base, 2.0, bg, 0.5);
    const int cx = ia.currentX, cy = ia.currentY;
    p.setPen(makePen(current, 1));
    p.setBrush(toQColor(current));
    p.drawEllipse(QPoint(cx, cy), 2, 2);
    if (ia.movingLeft || ia.movingRight) {
        // The arrow points the way the view moves: a 10-pixel shaft, then a head reaching 16
        // pixels from the current point.
        const int d = ia.movingRight ? 1 : -1;
        p.drawLine(cx, cy, cx + d * 10, cy);
        const QPoint head[3] = {{cx + d * 16, cy}, {cx + d * 10, cy - 4}, {cx + d * 10, cy + 4}};
        p.drawPolygon(head, 3);
    }
    p.setBrush(Qt::NoBrush);
    p.setRenderHint(QPainter::Antialiasing, false);
}

void drawCursorBand(QPainter& p, const PlotInteraction& ia, const PlotRect& plot)
{
    if (!ia.cursorBandOn)
        return;
    const int top = plot.top, bottom = plot.bottom;
    const QColor colour = toQColor(ia.cursorColour);
    p.setPen(makePen(ia.cursorColour, 1));
    p.setBrush(colour);
    auto cursorAt = [&](int x) {
        p.drawLine(x, top, x, bottom);
        const QPoint t[3] = {{x - 5, top}, {x + 5, top}, {x, top + 5}};
        const QPoint b[3] = {{x - 5, bottom}, {x + 5, bottom}, {x, bottom - 5}};
        p.drawPolygon(t, 3);
        p.drawPolygon(b, 3);
    };
    const int x1 = ia.cursor1X, x2 = ia.cursor2X;
    // When both cursors share a column, a single cursor is drawn and no band.
    if (x1 == x2) {
        cursorAt(x1);
        p.setBrush(Qt::NoBrush);
        return;
    }
    const int lo = std::min(x1, x2), hi = std::max(x1, x2);
    // After "区域放大" the cursors sit at the plot's edges: the used selection is shown by its two
    // cursors only, not as a band over the whole zoomed plot.
    const bool spansPlot = lo <= plot.left && hi >= plot.right;
    if (!spansPlot) {
        p.save();
        // The band leaves out both cursor columns and fills only between them.
        const QRect band(lo + 1, top, hi - lo - 1, bottom - top);
        if (p.paintEngine() && p.paintEngine()->hasFeature(QPaintEngine::RasterOpModes)) {
            // Exclusive-or with what is already drawn shows the curves through the band in changed
            // colours. The save and restore around it bring back the previous composition mode and
            // opacity.
            p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            p.fillRect(band, toQColor(ia.bandColour));
        } else {
            // A vector picture cannot combine by exclusive-or: the band lies over the curves
            // half transparent.
            p.setOpacity(0.5);
            p.fillRect(band, toQColor(ia.bandColour));
        }
        p.restore();
    }
    cursorAt(x1);
    cursorAt(x2);
    p.setBrush(Qt::NoBrush);
}

} // namespace plot::paint
