/*
 * Runs with QT_SCALE_FACTOR set to 2 and checks that the CPfxPlot's off-screen picture and its
 * grabbed pixmap are built at twice the logical size. A flat series must come out one device pixel
 * thick.
 */
#include "plot/CPfxPlot.h"
#include "plot/CurveMapping.h"

#include <QApplication>
#include <QTest>

using namespace plot;

// The off-screen picture follows the screen's device-pixel ratio, so curves stay one device pixel thin.
class TestPlotHighDpi : public QObject
{
    Q_OBJECT

private slots:
    void pictureHasTheScreensPixelDensity()
    {
        CPfxPlot plot;
        plot.resize(400, 300);
        plot.show();
        QVERIFY(QTest::qWaitForWindowExposed(&plot));
        // This ratio holds only because main sets the scale factor before the application is
        // built.
        QCOMPARE(plot.devicePixelRatioF(), 2.0);
        plot.SetXRange(0, 100);
        plot.SetYRange(-500, 500);
        plot.AddSeries("a", 100, 0x0000FF, std::vector<std::int32_t>(100, 50).data());
        const QImage img = plot.renderPicture();
        QCOMPARE(img.size(), QSize(800, 600));
        QCOMPARE(img.devicePixelRatio(), 2.0);
        const PlotRect& r = plot.plotLayout().plot;
        // A logical column seven pixels into the plot, doubled to device pixels.
        const int column = 2 * (r.left + 7);
        int red = 0;
        for (int y = 2 * r.top + 4; y < 2 * r.bottom - 4; ++y) // inside the red axis lines
            if (img.pixel(column, y) == qRgb(255, 0, 0))
                ++red;
        // A flat line of 50 crosses this column in exactly one device pixel.
        QCOMPARE(red, 1);
        const QPixmap shown = plot.grab();
        QCOMPARE(shown.devicePixelRatio(), 2.0);
        // The grabbed widget shows the curve at the doubled row that the -500..500 mapping at
        // scale 1.0 gives for 50.
        QCOMPARE(shown.toImage().pixel(column, 2 * mapping::ValueMap(r, -500, 500, 1.0).row(50)),
                 qRgb(255, 0, 0));
    }
};

int main(int argc, char** argv)
{
    // Set before QApplication is constructed, since Qt reads it at startup.
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    TestPlotHighDpi test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_PlotHighDpi.moc"
