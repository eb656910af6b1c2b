// Draws the instrument's tool-bar and window icons as PNG files (each at 1x and @2x).
// Build and run through scripts/make-icons; the PNGs are committed, so a build does not need this.

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdio>
#include <functional>

namespace {

// Every icon is drawn on a 24 x 24 unit grid and scaled to the output size.
using Draw = std::function<void(QPainter&)>;

// Shared palette, reused across icons so that their strokes and fills match.
const QColor kInk(0x33, 0x3d, 0x4a);
const QColor kBlue(0x2f, 0x6d, 0xc4);
const QColor kGreen(0x2e, 0x9d, 0x4f);
const QColor kScreen(0x14, 0x22, 0x1b);
const QColor kTrace(0x5c, 0xf0, 0x7c);
const QColor kGlass(0xd8, 0xea, 0xfb);

// Round caps and joins soften short strokes and corners. The width is in grid units, so it scales
// with the icon.
QPen pen(const QColor& c, double w = 1.6)
{
    QPen p(c, w);
    p.setCapStyle(Qt::RoundCap);
    p.setJoinStyle(Qt::RoundJoin);
    return p;
}

// Renders each icon at its size and at double size into a transparent image. The painter is scaled
// so every draw callback works on the 24-unit grid. Example: size 64 at scale 2 gives 128 px and a
// factor of 128/24 ≈ 5.33. A failed write is reported on stderr and the next file is still tried.
void save(const QString& folder, const QString& name, int size, const Draw& draw)
{
    for (int scale : {1, 2}) {
        QImage image(size * scale, size * scale, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(size * scale / 24.0, size * scale / 24.0);
        draw(p);
        p.end();
        const QString file = folder + QLatin1Char('/') + name +
                             (scale == 2 ? QStringLiteral("@2x.png") : QStringLiteral(".png"));
        if (!image.save(file))
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
    }
}

// Samples 41 points across the rectangle's width and joins them with straight segments. cycles
// sets how many full periods fit, and the amplitude is half the height around the vertical centre.
// Because y grows downward the sine is subtracted, so the wave rises first.
void sine(QPainter& p, QRectF r, double cycles, const QColor& c, double w = 1.5)
{
    QPainterPath path;
    for (int i = 0; i <= 40; ++i) {
        const double t = i / 40.0;
        const QPointF pt(r.left() + t * r.width(),
                         r.center().y() - std::sin(t * cycles * 2 * M_PI) * r.height() / 2);
        if (i == 0)
            path.moveTo(pt);
        else
            path.lineTo(pt);
    }
    p.setPen(pen(c, w));
    // No brush, so the open path is not filled between its ends.
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

// Rounded, outlined panel drawn behind traces; callers draw their content afterwards so it sits on
// top.
void screen(QPainter& p, QRectF r)
{
    p.setPen(pen(kInk, 1.2));
    p.setBrush(kScreen);
    p.drawRoundedRect(r, 1.5, 1.5);
}

// The shaft ends at `to`. The head is a filled triangle whose two back corners sit `head` units
// behind the tip, 0.5 rad either side of the shaft direction.
void arrow(QPainter& p, QPointF from, QPointF to, const QColor& c, double w = 2.0, double head = 3.5)
{
    p.setPen(pen(c, w));
    p.drawLine(from, to);
    const double a = std::atan2(to.y() - from.y(), to.x() - from.x());
    QPolygonF tip;
    tip << to << QPointF(to.x() - head * std::cos(a - 0.5), to.y() - head * std::sin(a - 0.5))
        << QPointF(to.x() - head * std::cos(a + 0.5), to.y() - head * std::sin(a + 0.5));
    p.setBrush(c);
    // A thin outline in the same colour rounds the head's corners.
    p.setPen(pen(c, 1.0));
    p.drawPolygon(tip);
}

// The handle is drawn first so the filled lens covers its inner end. sign 0 gives a plain lens, a
// negative sign a minus, and a positive sign a minus plus a vertical bar.
void magnifier(QPainter& p, QPointF centre, double radius, int sign)
{
    p.setPen(pen(kInk, 2.6));
    const QPointF handle(centre.x() + radius * 0.72, centre.y() + radius * 0.72);
    p.drawLine(handle, QPointF(handle.x() + radius * 0.75, handle.y() + radius * 0.75));
    p.setPen(pen(kInk, 1.5));
    p.setBrush(kGlass);
    p.drawEllipse(centre, radius, radius);
    if (sign != 0) {
        p.setPen(pen(kBlue, 1.8));
        p.drawLine(QPointF(centre.x() - radius * 0.5, centre.y()),
                   QPointF(centre.x() + radius * 0.5, centre.y()));
        if (sign > 0)
            p.drawLine(QPointF(centre.x(), centre.y() - radius * 0.5),
                       QPointF(centre.x(), centre.y() + radius * 0.5));
    }
}

// Draws one right-pointing block arrow about the grid centre, rotated: 0 points right, 90 down,
// 180 left and −90 up, since y grows downward. save/restore keeps the transform from leaking into
// later drawing.
void bigArrow(QPainter& p, double angleDeg)
{
    p.save();
    p.translate(12, 12);
    p.rotate(angleDeg);
    QPolygonF shape;
    shape << QPointF(-8, -3) << QPointF(1, -3) << QPointF(1, -8) << QPointF(9, 0) << QPointF(1, 8)
          << QPointF(1, 3) << QPointF(-8, 3);
    // The gradient runs along the arrow's local height, so it turns with the arrow.
    QLinearGradient g(0, -8, 0, 8);
    g.setColorAt(0, kGreen.lighter(135));
    g.setColorAt(1, kGreen.darker(115));
    p.setBrush(g);
    p.setPen(pen(kGreen.darker(150), 1.0));
    p.drawPolygon(shape);
    p.restore();
}

} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    // The output folder is the only argument; without it the program prints usage and exits with 2
    // before drawing anything.
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_icons FOLDER\n");
        return 2;
    }
    // Decoded with the local 8-bit encoding, as command-line arguments arrive.
    const QString out = QString::fromLocal8Bit(argv[1]);

    save(out, "open", 24, [](QPainter& p) {
        p.setPen(pen(QColor(0x9a, 0x6b, 0x12), 1.2));
        p.setBrush(QColor(0xf0, 0xc0, 0x4a));
        // Back of the folder: the top edge steps up between x 9 and 11, forming a tab at the left.
        QPainterPath back;
        back.moveTo(2.5, 5);
        back.lineTo(9, 5);
        back.lineTo(11, 7);
        back.lineTo(19.5, 7);
        back.lineTo(19.5, 19.5);
        back.lineTo(2.5, 19.5);
        back.closeSubpath();
        p.drawPath(back);
        // The front flap is a quadrilateral whose top edge is shifted right of its bottom. It is
        // drawn over the back in its own fill.
        QPolygonF front;
        front << QPointF(5.5, 10.5) << QPointF(22.5, 10.5) << QPointF(19.5, 19.5) << QPointF(2.5, 19.5);
        p.setBrush(QColor(0xfb, 0xd8, 0x72));
        p.drawPolygon(front);
    });
    // Rounded body with three inner rectangles, the last a small bar in kBlue.darker over the
    // upper one.
    save(out, "save", 24, [](QPainter& p) {
        p.setPen(pen(kBlue.darker(150), 1.2));
        p.setBrush(kBlue);
        p.drawRoundedRect(QRectF(3, 3, 18, 18), 2, 2);
        p.setBrush(Qt::white);
        p.setPen(Qt::NoPen);
        p.drawRect(QRectF(6.5, 3.6, 11, 7));
        p.setBrush(QColor(0xc9, 0xd6, 0xe6));
        p.drawRect(QRectF(7, 14, 10, 6.4));
        p.setBrush(kBlue.darker(140));
        p.drawRect(QRectF(13.5, 4.6, 2.4, 4.6));
    });
    // A sheet above, a body in the middle, and a sheet below with two short lines, plus a small
    // dot on the body.
    save(out, "print", 24, [](QPainter& p) {
        p.setPen(pen(kInk, 1.1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(6.5, 2.5, 11, 7));
        p.setBrush(QColor(0x9a, 0xa5, 0xb1));
        p.drawRoundedRect(QRectF(2.5, 8.5, 19, 9), 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(6.5, 14.5, 11, 7));
        p.setPen(pen(kInk, 0.9));
        p.drawLine(QPointF(8.5, 17), QPointF(15.5, 17));
        p.drawLine(QPointF(8.5, 19.2), QPointF(13.5, 19.2));
        p.setPen(Qt::NoPen);
        p.setBrush(kGreen);
        p.drawEllipse(QPointF(18.5, 11.3), 1, 1);
    });
    // The gradient centre is up and left of the circle's centre. The text is centred in the
    // circle's bounding square.
    save(out, "about", 24, [](QPainter& p) {
        QRadialGradient g(QPointF(9, 8), 14);
        g.setColorAt(0, kBlue.lighter(150));
        g.setColorAt(1, kBlue.darker(110));
        p.setBrush(g);
        p.setPen(pen(kBlue.darker(160), 1.0));
        p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
        // The font is requested by name; where it is missing Qt substitutes another, so glyphs can
        // differ between machines.
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(15);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRectF(2.5, 2.5, 19, 19), Qt::AlignCenter, QStringLiteral("?"));
    });
    // Small screen with four arrows running out from its corners toward the grid corners.
    save(out, "fullscreen", 24, [](QPainter& p) {
        screen(p, QRectF(5.5, 6.5, 13, 11));
        sine(p, QRectF(7, 9, 10, 6), 1, kTrace, 1.2);
        arrow(p, QPointF(5, 5.5), QPointF(1.8, 2.3), kBlue, 1.4, 2.6);
        arrow(p, QPointF(19, 5.5), QPointF(22.2, 2.3), kBlue, 1.4, 2.6);
        arrow(p, QPointF(5, 18.5), QPointF(1.8, 21.7), kBlue, 1.4, 2.6);
        arrow(p, QPointF(19, 18.5), QPointF(22.2, 21.7), kBlue, 1.4, 2.6);
    });
    save(out, "layout-single", 24, [](QPainter& p) {
        screen(p, QRectF(2.5, 3.5, 19, 17));
        sine(p, QRectF(4, 7, 16, 10), 1.5, kTrace);
    });
    save(out, "layout-top-bottom", 24, [](QPainter& p) {
        screen(p, QRectF(2.5, 2.5, 19, 9));
        sine(p, QRectF(4, 4.5, 16, 5), 1.5, kTrace, 1.2);
        screen(p, QRectF(2.5, 12.5, 19, 9));
        p.setPen(pen(QColor(0xf0, 0xd0, 0x50), 1.4));
        // Six bars stand on y 20; bars 1 and 3 are 5.5 and 3.5 units tall, and the rest are 1.5.
        for (int i = 0; i < 6; ++i)
            p.drawLine(QPointF(5 + i * 2.8, 20), QPointF(5 + i * 2.8, 20 - (i == 1   ? 5.5
                                                                            : i == 3 ? 3.5
                                                                                     : 1.5)));
    });
    save(out, "layout-left-right", 24, [](QPainter& p) {
        screen(p, QRectF(1.5, 4.5, 10, 15));
        sine(p, QRectF(2.5, 8, 8, 8), 1, kTrace, 1.2);
        screen(p, QRectF(12.5, 4.5, 10, 15));
        p.setPen(pen(QColor(0xf0, 0xd0, 0x50), 1.4));
        // Four bars stand on y 18, with heights 2, 8, 4 and 2.
        for (int i = 0; i < 4; ++i)
            p.drawLine(QPointF(14.5 + i * 2.2, 18), QPointF(14.5 + i * 2.2, 18 - (i == 1   ? 8
                                                                                  : i == 2 ? 4
                                                                                           : 2)));
    });
    // Dashed, translucent box with a plus magnifier over its lower-right corner.
    save(out, "zoom-area", 24, [](QPainter& p) {
        QPen dash = pen(kBlue, 1.3);
        dash.setDashPattern({2, 1.5});
        p.setPen(dash);
        p.setBrush(QColor(0x2f, 0x6d, 0xc4, 40));
        p.drawRect(QRectF(1.5, 1.5, 12, 10));
        magnifier(p, QPointF(12, 12), 5, 1);
    });
    // Returns one draw callback per variant. The sign chooses plus or minus in the lens, and a
    // pair of arrows below (horizontal) or to the right (vertical) marks the axis. Both arrows
    // start at one point, so together they read as a single two-headed arrow.
    auto zoomAxis = [](int sign, bool horizontal) {
        return [sign, horizontal](QPainter& p) {
            magnifier(p, QPointF(9.5, 9.5), 6.2, sign);
            if (horizontal) {
                arrow(p, QPointF(16, 21.5), QPointF(22.5, 21.5), kGreen, 1.6, 2.8);
                arrow(p, QPointF(16, 21.5), QPointF(10.5, 21.5), kGreen, 1.6, 2.8);
            } else {
                arrow(p, QPointF(21.5, 15), QPointF(21.5, 22.5), kGreen, 1.6, 2.8);
                arrow(p, QPointF(21.5, 15), QPointF(21.5, 9.5), kGreen, 1.6, 2.8);
            }
        };
    };
    save(out, "zoom-in-h", 24, zoomAxis(1, true));
    save(out, "zoom-out-h", 24, zoomAxis(-1, true));
    save(out, "zoom-in-v", 24, zoomAxis(1, false));
    save(out, "zoom-out-v", 24, zoomAxis(-1, false));
    // One arrow shape, rotated for each direction.
    save(out, "move-left", 24, [](QPainter& p) { bigArrow(p, 180); });
    save(out, "move-right", 24, [](QPainter& p) { bigArrow(p, 0); });
    save(out, "move-up", 24, [](QPainter& p) { bigArrow(p, -90); });
    save(out, "move-down", 24, [](QPainter& p) { bigArrow(p, 90); });
    // Rounded box with a vertical gradient and a centred bold letter, drawn in the same way as the
    // about glyph.
    save(out, "auto", 24, [](QPainter& p) {
        QLinearGradient g(0, 3, 0, 21);
        g.setColorAt(0, QColor(0xff, 0xb3, 0x47));
        g.setColorAt(1, QColor(0xe0, 0x7a, 0x10));
        p.setBrush(g);
        p.setPen(pen(QColor(0xa3, 0x55, 0x05), 1.0));
        p.drawRoundedRect(QRectF(2.5, 3.5, 19, 17), 3.5, 3.5);
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(13);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRectF(2.5, 3.5, 19, 17), Qt::AlignCenter, QStringLiteral("A"));
    });
    // The crosshair lines meet at (8.2, 5.3), close to the top of the wave, and a circle marks the
    // crossing.
    save(out, "tracking", 24, [](QPainter& p) {
        sine(p, QRectF(1.5, 5, 21, 14), 1, kBlue, 1.6);
        p.setPen(pen(QColor(0xd0, 0x30, 0x30), 1.1));
        p.drawLine(QPointF(8.2, 1.5), QPointF(8.2, 22.5));
        p.drawLine(QPointF(1.5, 5.3), QPointF(22.5, 5.3));
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(8.2, 5.3), 2, 2);
    });
    // A pointer polygon drawn over the lower right of a dashed, tinted box.
    save(out, "selection", 24, [](QPainter& p) {
        QPen dash = pen(kInk, 1.3);
        dash.setDashPattern({2, 1.5});
        p.setPen(dash);
        p.setBrush(QColor(0x2e, 0x9d, 0x4f, 50));
        p.drawRect(QRectF(2.5, 2.5, 14, 11));
        QPolygonF cursor;
        cursor << QPointF(12, 10) << QPointF(12, 22) << QPointF(15, 19) << QPointF(17.2, 23.2)
               << QPointF(19.2, 22.2) << QPointF(17, 18) << QPointF(21, 18);
        p.setPen(pen(Qt::black, 1.0));
        p.setBrush(Qt::white);
        p.drawPolygon(cursor);
    });
    save(out, "channel-on", 24, [](QPainter& p) {
        QRadialGradient g(QPointF(10, 9), 10);
        g.setColorAt(0, QColor(0x9a, 0xff, 0xa8));
        g.setColorAt(1, QColor(0x1e, 0xa0, 0x3c));
        p.setBrush(g);
        p.setPen(pen(QColor(0x14, 0x6a, 0x28), 1.2));
        p.drawEllipse(QPointF(12, 12), 8.5, 8.5);
    });
    // Same geometry as channel-on; only the gradient and outline colours differ.
    save(out, "channel-off", 24, [](QPainter& p) {
        QRadialGradient g(QPointF(10, 9), 10);
        g.setColorAt(0, QColor(0xe0, 0xe0, 0xe0));
        g.setColorAt(1, QColor(0x80, 0x80, 0x80));
        p.setBrush(g);
        p.setPen(pen(QColor(0x50, 0x50, 0x50), 1.2));
        p.drawEllipse(QPointF(12, 12), 8.5, 8.5);
    });
    // Plain filled disc, smaller than the channel discs (radius 7 against 8.5).
    save(out, "recording", 24, [](QPainter& p) {
        p.setBrush(QColor(0xd8, 0x24, 0x24));
        p.setPen(pen(QColor(0x80, 0x10, 0x10), 1.0));
        p.drawEllipse(QPointF(12, 12), 7, 7);
    });
    // Window icon at 64 px: a body, a screen with a grid, two traces of different periods and
    // heights, three round dots on the right, and a small bar below the screen.
    save(out, "ka1", 64, [](QPainter& p) {
        QLinearGradient body(0, 1, 0, 23);
        body.setColorAt(0, QColor(0x5b, 0x66, 0x73));
        body.setColorAt(1, QColor(0x2c, 0x33, 0x3b));
        p.setBrush(body);
        p.setPen(pen(QColor(0x1c, 0x21, 0x27), 0.6));
        p.drawRoundedRect(QRectF(1, 2.5, 22, 19), 3, 3);
        screen(p, QRectF(3, 4.5, 13.5, 12));
        p.setPen(pen(QColor(0x2c, 0x4a, 0x3a), 0.3));
        // Three interior lines split the 13.5-unit screen width into quarters; one line crosses at
        // y 10.5.
        for (int i = 1; i < 4; ++i)
            p.drawLine(QPointF(3 + i * 13.5 / 4, 4.5), QPointF(3 + i * 13.5 / 4, 16.5));
        p.drawLine(QPointF(3, 10.5), QPointF(16.5, 10.5));
        sine(p, QRectF(3.5, 6.5, 12.5, 8), 1.5, kTrace, 0.9);
        sine(p, QRectF(3.5, 8.5, 12.5, 4), 3, QColor(0xff, 0xd4, 0x4a), 0.7);
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 3; ++i) {
            // The first dot uses the same colour value as kTrace, and the other two share one
            // colour.
            p.setBrush(i == 0 ? QColor(0x5c, 0xf0, 0x7c) : QColor(0xc8, 0xcf, 0xd6));
            p.drawEllipse(QPointF(19.7, 6.5 + i * 4), 1.4, 1.4);
        }
        p.setBrush(QColor(0xe0, 0x7a, 0x10));
        p.drawRoundedRect(QRectF(3, 18, 5, 2), 0.8, 0.8);
    });
    // Returns 0 even when a file could not be written; those failures show only on stderr.
    return 0;
}
