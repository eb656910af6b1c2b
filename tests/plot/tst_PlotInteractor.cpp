// The mouse and keyboard of both plots, checked in the plots' own units: what a drag, a key or the
// tracking readout gives is worked out here from the ranges and pixel positions, not taken from the
// plots' rules.
#include "plot/CPfxPlot.h"
#include "plot/CPlot.h"
#include "plot/PlotInteractor.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <cmath>
#include <memory>

using namespace plot;

namespace {

constexpr std::int64_t kMs = 1000000; // ns

void sendMouse(QWidget& w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, QPointF(pos), w.mapToGlobal(QPointF(pos)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

void drag(QWidget& w, QPoint from, QPoint to)
{
    sendMouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    sendMouse(w, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
    sendMouse(w, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    sendMouse(w, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

// A shown plot of either kind with one series, its horizontal range known in the plot's own units:
// the general plot spans 0..10000 over 10000 samples, the oscilloscope screen 1 s (100 ms per
// division) over 4096 samples.
std::unique_ptr<PlotBase> shownPlot(bool screen)
{
    std::unique_ptr<PlotBase> plot;
    if (screen) {
        auto s = std::make_unique<CPlot>();
        s->SetTimeBase(1000 * kMs);
        s->AddSeries(0x00FFFF, -1, QStringLiteral("KA1"), nullptr, 4096);
        plot = std::move(s);
    } else {
        auto p = std::make_unique<CPfxPlot>();
        p->SetXRange(0, 10000);
        p->SetYRange(-37, 100); // step 20: -40..160
        p->AddSeries(QStringLiteral("a"), 10000, 0x00FFFF);
        plot = std::move(p);
    }
    plot->resize(640, 400);
    plot->show();
    if (!QTest::qWaitForWindowExposed(plot.get()))
        return nullptr;
    return plot;
}

// The visible part of the horizontal range in the plot's units: [start, start + span).
struct View {
    double start;
    double span;
};

View viewOf(const PlotBase& plot, bool screen)
{
    const PlotXAxis& x = plot.xAxis();
    if (screen) {
        // The time per division runs 1, 2, 5, 10 ... ns; the time index counts those steps.
        const double mantissa[] = {1, 2, 5};
        const double perDivision = mantissa[x.zoom % 3] * std::pow(10.0, x.zoom / 3);
        return {static_cast<double>(x.viewStart), perDivision * plot.look().horizontalDivisions};
    }
    return {static_cast<double>(x.viewStart), static_cast<double>(x.maximum - x.minimum) / x.zoom};
}

// The value in plot units under a pixel column.
double unitsAt(const PlotBase& plot, bool screen, int column)
{
    const View v = viewOf(plot, screen);
    const PlotRect& r = plot.plotLayout().plot;
    return v.start + v.span * (column - r.left) / r.width();
}

// Whether v lies within a hair of a whole number (of a whole number and a half).
bool nearWhole(double v)
{
    return std::abs(v - std::round(v)) < 1e-6;
}
bool nearHalf(double v)
{
    return nearWhole(v + 0.5);
}

// The first column from `column` on whose place in plot units is clear of the roundings the readout
// makes (down to a whole sample of `samples` over `span` units, to the printed digits), so that the
// expected text does not hinge on the last bit of a floating-point sum; -1 when none is near.
int clearColumn(const PlotBase& plot, bool screen, int column, int samples, double span)
{
    for (int k = 0; k < 20; ++k, ++column) {
        const double at = unitsAt(plot, screen, column);
        const double printed = screen ? at / kMs * 100 : at; // "%.2f ms", "x:%.0f"
        if (!nearWhole(at * samples / span) && !nearHalf(printed))
            return column;
    }
    return -1;
}

} // namespace

class TestPlotInteractor : public QObject
{
    Q_OBJECT

private slots:
    // In area selection a drag marks a box; "区域放大" then shows that box, centred, in a view at
    // most two and a half times as wide (the zoom goes in powers of two, the time base in 1-2-5 steps).
    void dragZoomsToTheDraggedBox_data()
    {
        QTest::addColumn<bool>("screen");
        QTest::addColumn<double>("from"); // fractions of the plot width
        QTest::addColumn<double>("to");
        QTest::newRow("plot, left to right") << false << 0.30 << 0.45;
        QTest::newRow("plot, right to left") << false << 0.80 << 0.52;
        QTest::newRow("plot, narrow") << false << 0.10 << 0.13;
        QTest::newRow("screen, left to right") << true << 0.30 << 0.45;
        QTest::newRow("screen, right to left") << true << 0.80 << 0.52;
        QTest::newRow("screen, narrow") << true << 0.40 << 0.43;
    }
    void dragZoomsToTheDraggedBox()
    {
        QFETCH(bool, screen);
        QFETCH(double, from);
        QFETCH(double, to);
        auto plot = shownPlot(screen);
        QVERIFY(plot);
        plot->setAreaSelectionOn(true);
        const PlotRect& r = plot->plotLayout().plot;
        const int y = r.top + r.height() / 2;
        const QPoint a(r.left + static_cast<int>(from * r.width()), y);
        const QPoint b(r.left + static_cast<int>(to * r.width()), y);
        const double boxStart = unitsAt(*plot, screen, std::min(a.x(), b.x()));
        const double boxEnd = unitsAt(*plot, screen, std::max(a.x(), b.x()));
        const double pixel = viewOf(*plot, screen).span / r.width();
        drag(*plot, a, b);
        plot->run(PlotOperation::ZoomToCursors);

        const View v = viewOf(*plot, screen);
        const double box = boxEnd - boxStart;
        QVERIFY2(v.span >= box && v.span <= 2.5 * box,
                 qPrintable(QStringLiteral("view %1 for a box of %2").arg(v.span).arg(box)));
        QVERIFY(v.start <= boxStart + pixel);
        QVERIFY(v.start + v.span >= boxEnd - pixel);
        QVERIFY(std::abs((v.start + v.span / 2) - (boxStart + boxEnd) / 2) <= pixel);
    }

    // Up and Down move the curves of the left axis (of the right one while Shift is held) by one
    // division; Left and Right move the view by one pixel (five on the oscilloscope screen).
    void keysMoveByOneDivision_data()
    {
        QTest::addColumn<bool>("screen");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<int>("divisions"); // of the curves, upward on the screen
        for (const bool screen : {false, true}) {
            const char* name = screen ? "screen" : "plot";
            QTest::addRow("%s, up", name) << screen << int(Qt::Key_Up) << false << 1;
            QTest::addRow("%s, down", name) << screen << int(Qt::Key_Down) << false << -1;
            QTest::addRow("%s, shift up", name) << screen << int(Qt::Key_Up) << true << 1;
            QTest::addRow("%s, shift down", name) << screen << int(Qt::Key_Down) << true << -1;
        }
    }
    void keysMoveByOneDivision()
    {
        QFETCH(bool, screen);
        QFETCH(int, key);
        QFETCH(bool, shift);
        QFETCH(int, divisions);
        auto plot = shownPlot(screen);
        QVERIFY(plot);
        const PlotAxis& moved = shift ? plot->rightAxis() : plot->leftAxis();
        const PlotAxis& kept = shift ? plot->leftAxis() : plot->rightAxis();
        const std::int64_t division = (moved.maximum - moved.minimum) / plot->look().verticalDivisions;
        const std::int64_t min0 = moved.minimum, max0 = moved.maximum;
        const std::int64_t keptMin = kept.minimum, keptMax = kept.maximum;
        QTest::keyClick(plot.get(), Qt::Key(key), shift ? Qt::ShiftModifier : Qt::NoModifier);
        // The curves move up: the axis' values move down under them.
        QCOMPARE(moved.minimum, min0 - divisions * division);
        QCOMPARE(moved.maximum, max0 - divisions * division);
        QCOMPARE(kept.minimum, keptMin);
        QCOMPARE(kept.maximum, keptMax);
    }

    void arrowKeysMoveTheViewByPixels_data()
    {
        QTest::addColumn<bool>("screen");
        QTest::addColumn<int>("pixels");
        QTest::newRow("plot") << false << 1;
        QTest::newRow("screen") << true << 5;
    }
    void arrowKeysMoveTheViewByPixels()
    {
        QFETCH(bool, screen);
        QFETCH(int, pixels);
        auto plot = shownPlot(screen);
        QVERIFY(plot);
        plot->run(PlotOperation::ZoomXIn); // half the range shown: room to move right
        const View before = viewOf(*plot, screen);
        const double step = before.span * pixels / plot->plotLayout().plot.width();
        QTest::keyClick(plot.get(), Qt::Key_Right);
        QCOMPARE(viewOf(*plot, screen).start, before.start + std::trunc(step));
        QTest::keyClick(plot.get(), Qt::Key_Left);
        QCOMPARE(viewOf(*plot, screen).start, before.start);
    }

    // The readout follows the mouse while the button is held: it names the place under the cursor in
    // the plot's units and the value of the sample there.
    void trackingReadoutAtTheCursor_data()
    {
        QTest::addColumn<bool>("screen");
        QTest::addColumn<int>("press"); // pixels right of the plot's left edge
        QTest::addColumn<int>("dragTo");
        QTest::newRow("plot") << false << 123 << 301;
        QTest::newRow("screen") << true << 77 << 402;
    }
    void trackingReadoutAtTheCursor()
    {
        QFETCH(bool, screen);
        QFETCH(int, press);
        QFETCH(int, dragTo);
        auto plot = shownPlot(screen);
        QVERIFY(plot);
        // A ramp, so that every sample tells its index: sample i of n sits at i * span / n.
        const int n = screen ? 4096 : 7919;
        const double span = screen ? 1000.0 * kMs : 10000.0;
        if (!screen)
            static_cast<CPfxPlot&>(*plot).AddSeries(QStringLiteral("a"), n, 0x00FFFF);
        std::vector<std::int32_t> ramp(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            ramp[static_cast<std::size_t>(i)] = 3 * i - 500;
        plot->SetSeriesData(plot->activeSeries(), ramp);
        const PlotRect& r = plot->plotLayout().plot;
        const int y = r.top + 20;
        const int first = clearColumn(*plot, screen, r.left + press, n, span);
        const int second = clearColumn(*plot, screen, r.left + dragTo, n, span);
        QVERIFY(first > 0 && second > 0);

        auto expected = [&](int column) {
            const double at = unitsAt(*plot, screen, column);
            const auto index = static_cast<std::size_t>(at * n / span);
            const double value = ramp[index];
            if (screen)
                return QString::asprintf("  %.2f ms\n  %.2f mV", at / kMs, value);
            return QString::asprintf("x:%.0f\ny:%.6f", at, value);
        };
        auto shown = [&]() -> std::optional<PlotReadout> {
            if (screen)
                return static_cast<const CPlot&>(*plot).readout();
            return static_cast<const CPfxPlot&>(*plot).readout();
        };

        QVERIFY(!shown());
        sendMouse(*plot, QEvent::MouseButtonPress, QPoint(first, y), Qt::LeftButton, Qt::LeftButton);
        auto readout = shown();
        QVERIFY(readout);
        QCOMPARE(readout->text, expected(first));
        QCOMPARE(readout->mark.x(), first);
        sendMouse(*plot, QEvent::MouseMove, QPoint(second, y), Qt::NoButton, Qt::LeftButton);
        sendMouse(*plot, QEvent::MouseButtonRelease, QPoint(second, y), Qt::LeftButton, Qt::NoButton);
        readout = shown();
        QVERIFY(readout);
        QCOMPARE(readout->text, expected(second));
        QCOMPARE(readout->mark.x(), second);
        // A move without the button leaves the readout where it was released.
        sendMouse(*plot, QEvent::MouseMove, QPoint(first, y), Qt::NoButton, Qt::NoButton);
        QCOMPARE(shown()->text, expected(second));
    }
};

QTEST_MAIN(TestPlotInteractor)
#include "tst_PlotInteractor.moc"
