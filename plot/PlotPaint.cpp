#include "plot/PlotPaint.h"

#include <QStringList>
#include <algorithm>

namespace plot::paint {

QFont makeFont(const QString& face, int pixelHeight, int weight)
{
    QFont font;
    font.setFamilies({face, QStringLiteral("Times New Roman"), QStringLiteral("DejaVu Serif"),
                      QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC")});
    font.setPixelSize(std::max(1, pixelHeight));
    font.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 100, 900)));
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

Qt::PenStyle penStyle(int style)
{
    switch (style) {
    case 1: return Qt::DashLine;
    case 2: return Qt::DotLine;
    case 3: return Qt::DashDotLine;
    case 4: return Qt::DashDotDotLine;
    case 5: return Qt::NoPen;
    default: return Qt::SolidLine;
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
    const double o = std::clamp(opacity, 0.0, 1.0);
    auto c = [o](int x, int y) { return std::clamp(static_cast<int>(o * x + (1.0 - o) * y), 0, 255); };
    return makeColour(c(redOf(a), redOf(b)), c(greenOf(a), greenOf(b)), c(blueOf(a), blueOf(b)));
}

Colour mix(Colour a, double fa, Colour b, double fb)
{
    auto c = [&](int x, int y) { return std::clamp(static_cast<int>(fa * x + fb * y), 0, 255); };
    return makeColour(c(redOf(a), redOf(b)), c(greenOf(a), greenOf(b)), c(blueOf(a), blueOf(b)));
}

Colour arrowColour(Colour base, Colour background)
{
    auto c = [](double v) { return std::clamp(static_cast<int>(v), 0, 255); };
    return makeColour(c(1.1 * redOf(base) + redOf(background) / 2.0),
                      c(1.3 * greenOf(base) + greenOf(background) / 2.0),
                      c(blueOf(base) + blueOf(background) / 2.0));
}

} // namespace plot::paint
