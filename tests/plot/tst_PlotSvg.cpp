// Plots saved as SVG: the document opens in Qt's SVG renderer and draws, is made of vector
// elements (no embedded bitmap), and draws each curve in the colour the screen shows it in.
#include "plot/CPfxPlot.h"
#include "plot/CPlot.h"
#include "plot/CurveMapping.h"
#include "plot/PlotSvg.h"

#include <QPainter>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace plot;

namespace {

// Returns n samples covering `cycles` whole periods of a sine with peak `amplitude`, rounded to
// the nearest integer. For example, n = 100 and cycles = 3 give a period of about 33 samples.
std::vector<std::int32_t> sine(int n, double amplitude, double cycles)
{
    std::vector<std::int32_t> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        v[size_t(i)] = std::int32_t(std::lround(amplitude * std::sin(2 * 3.14159265358979 * cycles * i / n)));
    return v;
}

// Formats a colour as "#rrggbb" in lower case, the form matched against the SVG stroke attribute.
QString hex(QRgb rgb)
{
    return QColor(rgb).name(QColor::HexRgb);
}

} // namespace

class TestPlotSvg : public QObject
{
    Q_OBJECT

    // Checks the document of `plot`, whose flat curve at `row` crosses column `x` on the screen.
    static void checkDocument(PlotBase& plot, int x, int row)
    {
        const QImage screen = plot.renderPicture();
        // The pixel at (2, 2) is taken as the background. The pixel where the flat curve crosses
        // column x must differ from it, or the colour check below would prove nothing.
        const QRgb background = screen.pixel(2, 2);
        const QRgb curve = screen.pixel(x, row);
        QVERIFY(curve != background);

        const QByteArray svg = PlotSvg::render(&plot, QStringLiteral("plot"));
        QSvgRenderer renderer(svg);
        QVERIFY(renderer.isValid());
        // The document's view box must match the widget size, so the SVG maps one to one onto
        // screen pixels.
        QCOMPARE(renderer.viewBox(), QRect(QPoint(0, 0), plot.size()));
        QImage drawn(plot.size(), QImage::Format_ARGB32);
        // The image starts transparent, so pixels that the SVG leaves undrawn have alpha 0 and are
        // skipped in the count.
        drawn.fill(Qt::transparent);
        {
            QPainter p(&drawn);
            renderer.render(&p);
        }
        int backgroundPixels = 0, otherPixels = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int i = 0; i < drawn.width(); ++i) {
                const QRgb px = drawn.pixel(i, y);
                if (qAlpha(px) == 0)
                    continue;
                // Only the RGB channels are compared, so a partly transparent pixel in the
                // background colour still counts as background.
                ++(qRgb(qRed(px), qGreen(px), qBlue(px)) ==
                           qRgb(qRed(background), qGreen(background), qBlue(background))
                       ? backgroundPixels
                       : otherPixels);
            }
        // More than a quarter of the area has to be the background colour, and over 1000 other
        // pixels have to be drawn.
        QVERIFY2(backgroundPixels > drawn.width() * drawn.height() / 4, "the background is drawn");
        QVERIFY2(otherPixels > 1000, "grid, labels and curves are drawn");

        const QString text = QString::fromUtf8(svg);
        QVERIFY(text.contains(QStringLiteral("<path")) || text.contains(QStringLiteral("<polyline")));
        QVERIFY2(!text.contains(QStringLiteral("<image")), "no embedded bitmap");
        // The screen colour of the curve must appear as a stroke value, which ties the SVG curve
        // colour to what is displayed. The failure message shows the colour that was looked for.
        QVERIFY2(text.contains(QStringLiteral("stroke=\"%1\"").arg(hex(curve))), qPrintable(hex(curve)));
    }

private slots:
    void analysisPlot()
    {
        CPfxPlot plot;
        plot.resize(500, 320);
        plot.SetXRange(0, 100);
        plot.SetYRange(-500, 500);
        plot.SetTitle(QStringLiteral("线性频谱"), false);
        // The flat series holds 250 in all 100 samples, so it draws one horizontal line at a known
        // row. The sine series adds a second curve in another colour.
        plot.AddSeries(QStringLiteral("flat"), 100, 0x0000FF, std::vector<std::int32_t>(100, 250).data());
        plot.AddSeries(QStringLiteral("sine"), 100, 0x00FF00, sine(100, 400, 3).data());
        const PlotAxis& a = plot.leftAxis();
        // The row is computed with the same value mapping the plot uses, from the left axis range
        // and the value scale.
        const int row =
            mapping::ValueMap(plot.plotLayout().plot, a.minimum, a.maximum, plot.look().valueScale).row(250);
        // The column 40 pixels inside the left edge of the plot area lies on the flat line.
        checkDocument(plot, plot.plotLayout().plot.left + 40, row);
    }

    void oscilloscopeScreen()
    {
        CPlot plot;
        plot.resize(600, 400);
        // A constant 6000 over 1000 samples gives this plot a flat line as well.
        plot.AddSeries(0xFFFF00, -1, QStringLiteral("KA1"), std::vector<std::int32_t>(1000, 6000).data(),
                       1000);
        const PlotAxis& a = plot.leftAxis();
        const int row =
            mapping::ValueMap(plot.plotLayout().plot, a.minimum, a.maximum, plot.look().valueScale).row(6000);
        checkDocument(plot, plot.plotLayout().plot.left + 40, row);
    }

    // A picture is written whole or not at all.
    void savedWholeOrNotAtAll()
    {
        CPfxPlot plot;
        plot.resize(300, 200);
        // Even an empty plot produces a document to save.
        const QByteArray svg = PlotSvg::render(&plot, QStringLiteral("plot"));
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QString error;
        QVERIFY(PlotSvg::save(svg, dir.filePath(QStringLiteral("a.svg")), error));
        QFile file(dir.filePath(QStringLiteral("a.svg")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), svg);
        // a.svg is a file, so a path beneath it cannot be created and the save fails. The error
        // names the requested file.
        QVERIFY(!PlotSvg::save(svg, dir.filePath(QStringLiteral("a.svg/b.svg")), error));
        QVERIFY(error.contains(QStringLiteral("b.svg")));
        // Hidden files are listed too, so the failed save cannot have left a partial or temporary
        // file next to a.svg.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.svg"});
    }
};

QTEST_MAIN(TestPlotSvg)
#include "tst_PlotSvg.moc"
