/*
 * Drives a shown CPfxPlot through its public calls and through synthetic Qt mouse, key, wheel,
 * focus and leave events. Pixels of renderPicture or grab images are checked against the layout
 * and a value mapping the tests compute themselves. Helpers send mouse events straight to the
 * widget, turn a Colour into a QRgb, and map a value to its pixel row with the same ValueMap
 * inputs the plot's left axis uses; PaintCounter watches paint events through an event filter.
 * Most tests call prepare first, so the widget is exposed and holds the 0..100 and −500..500
 * ranges before any series is added. The checks cover series bookkeeping, exclusive-or drawing,
 * layout limits, label fitting, cross-thread data delivery and the interaction modes.
 */
#include "platform/core/QueuedCall.h"
#include "plot/CPfxPlot.h"
#include "plot/CurveMapping.h"
#include "plot/PlotGeometry.h"
#include "plot/PlotInteractor.h"
#include "plot/PlotPaint.h"
#include "plot/PlotTables.h"
#include "plot/PlotText.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <atomic>
#include <thread>

using namespace plot;

namespace {

// QApplication::sendEvent delivers synchronously, so the widget has handled the event before the
// helper returns; the global position is mapped from widget coordinates.
void sendMouse(QWidget& w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, QPointF(pos), w.mapToGlobal(QPointF(pos)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

void press(QWidget& w, QPoint pos, Qt::MouseButton b = Qt::LeftButton)
{
    sendMouse(w, QEvent::MouseButtonPress, pos, b, b);
}

void release(QWidget& w, QPoint pos, Qt::MouseButton b = Qt::LeftButton)
{
    // A release reports no buttons still held, as after a real release.
    sendMouse(w, QEvent::MouseButtonRelease, pos, b, Qt::NoButton);
}

void move(QWidget& w, QPoint pos, Qt::MouseButtons buttons = Qt::LeftButton)
{
    // A move carries the buttons held during it. The default of the left button makes consecutive
    // moves read as a drag.
    sendMouse(w, QEvent::MouseMove, pos, Qt::NoButton, buttons);
}

QRgb rgb(Colour c)
{
    // In the tests below, 0x0000FF comes out as qRgb(255, 0, 0), so redOf reads the low byte.
    return qRgb(redOf(c), greenOf(c), blueOf(c));
}

int rowOf(const CPfxPlot& plot, std::int32_t value)
{
    // The row comes from the left axis's current range, the layout's plot rectangle and the look's
    // value scale, so it reflects only changes made before the call.
    const PlotAxis& a = plot.leftAxis();
    return mapping::ValueMap(plot.plotLayout().plot, a.minimum, a.maximum, plot.look().valueScale).row(value);
}

// Counts paint events of a widget and collects the area they repaint.
class PaintCounter : public QObject
{
public:
    int paints = 0;
    QRegion painted;
    // Returning false lets every paint event still reach the plot; only the count and the union of
    // repainted regions are recorded.
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint) {
            ++paints;
            painted += static_cast<QPaintEvent*>(e)->region();
        }
        return false;
    }
};

} // namespace

class TestCPfxPlot : public QObject
{
    Q_OBJECT

private:
    // A shown 400 x 300 plot with the range 0..100 and -500..500 (step 100).
    void prepare(CPfxPlot& plot)
    {
        plot.resize(400, 300);
        plot.show();
        QVERIFY(QTest::qWaitForWindowExposed(&plot));
        plot.SetXRange(0, 100);
        plot.SetYRange(-500, 500);
        QCOMPARE(plot.leftAxis().minimum, -500);
        QCOMPARE(plot.leftAxis().maximum, 500);
    }

    std::vector<std::int32_t> constant(int n, std::int32_t v) { return std::vector<std::int32_t>(n, v); }

private slots:
    void gridAndCurveWhereTheyBelong()
    {
        CPfxPlot plot;
        prepare(plot);
        plot.AddSeries("a", 100, 0x0000FF, constant(100, 50).data());
        const QImage img = plot.renderPicture();
        const PlotRect& r = plot.plotLayout().plot;
        const int hs = plot.plotLayout().hSpacing;
        // 50 in −500..500 lies 550/1000 of the way up the plot, which fixes the expected row.
        const int y = rowOf(plot, 50);
        QCOMPARE(y, static_cast<int>(r.bottom - r.height() * 0.55));
        // Sampling half a grid spacing in keeps clear of the grid line at r.left + hs; the pixel
        // below the curve is the black background.
        QCOMPARE(img.pixel(r.left + hs / 2, y), qRgb(255, 0, 0));
        QCOMPARE(img.pixel(r.left + hs / 2, y + 1), qRgb(0, 0, 0));
        // The grid line is sampled a few rows below the top, away from the curve at row y.
        QCOMPARE(img.pixel(r.left + hs, r.top + 3), rgb(0x406040)); // vertical grid line
        // A range that was never set draws no curve and does not fail.
        CPfxPlot empty;
        empty.resize(300, 200);
        empty.AddSeries("a", 10, 0x0000FF);
        QVERIFY(!empty.renderPicture().isNull());
    }

    void curvesCombineByExclusiveOr()
    {
        CPfxPlot plot;
        prepare(plot);
        plot.AddSeries("red", 100, 0x0000FF, constant(100, 50).data());
        plot.AddSeries("green", 100, 0x00FF00, constant(100, 50).data());
        const PlotRect& r = plot.plotLayout().plot;
        const int x = r.left + plot.plotLayout().hSpacing / 2;
        // Red XOR green gives yellow where both curves draw on the same pixel.
        QCOMPARE(plot.renderPicture().pixel(x, rowOf(plot, 50)), qRgb(255, 255, 0));
        // The same colour twice cancels out.
        plot.RemoveSeries("green");
        plot.AddSeries("red2", 100, 0x0000FF, constant(100, 50).data());
        QCOMPARE(plot.renderPicture().pixel(x, rowOf(plot, 50)), qRgb(0, 0, 0));
        // A hidden series takes no part.
        plot.ShowSeries("red2", false);
        QCOMPARE(plot.renderPicture().pixel(x, rowOf(plot, 50)), qRgb(255, 0, 0));
    }

    void crossingCurvesMixAtTheCrossing()
    {
        CPfxPlot plot;
        prepare(plot);
        // With the grid off, only curve pixels meet at the sampled points.
        plot.look().gridShown = false;
        plot.SetXRange(0, 100);
        std::vector<std::int32_t> rising(101), falling(101);
        // The two ramps cross at sample 50, where −500 + 500 = 500 − 500 = 0.
        for (int i = 0; i <= 100; ++i) {
            rising[static_cast<std::size_t>(i)] = -500 + 10 * i;
            falling[static_cast<std::size_t>(i)] = 500 - 10 * i;
        }
        plot.AddSeries("rising", 101, 0x0000FF, rising.data());
        plot.AddSeries("falling", 101, 0x00FF00, falling.data());
        const QImage img = plot.renderPicture();
        // curveWindow gives the pixel origin and spacing of samples for this x range, so sample n
        // lies at originX + n * pixelsPerSample.
        const auto w = mapping::curveWindow(plot.xAxis(), 101, plot.plotLayout().plot);
        QVERIFY(w);
        const int xCross = static_cast<int>(w->originX + 50 * w->pixelsPerSample);
        const int yCross = rowOf(plot, 0);
        QCOMPARE(img.pixel(xCross, yCross), qRgb(255, 255, 0));
        // At sample 10 the curves sit at −400 and 400, far apart, so each keeps its own colour.
        const int xEarly = static_cast<int>(w->originX + 10 * w->pixelsPerSample);
        QCOMPARE(img.pixel(xEarly, rowOf(plot, rising[10])), qRgb(255, 0, 0));
        QCOMPARE(img.pixel(xEarly, rowOf(plot, falling[10])), qRgb(0, 255, 0));
    }

    void smallSizesKeepTheLayout()
    {
        CPfxPlot plot;
        prepare(plot);
        const PlotRect before = plot.plotLayout().plot;
        // Each of these sizes is too small in one direction. The test expects the plot rectangle
        // laid out at 400 × 300 to stay unchanged and rendering still to succeed.
        for (const QSize s : {QSize(100, 100), QSize(60, 400), QSize(400, 90)}) {
            plot.resize(s);
            // processEvents lets the resize be handled before the layout is read.
            QCoreApplication::processEvents();
            QCOMPARE(plot.plotLayout().plot, before);
            QVERIFY(!plot.renderPicture().isNull());
        }
        plot.resize(600, 400);
        QCoreApplication::processEvents();
        QVERIFY(plot.plotLayout().plot != before);
        // A larger size changes the layout, and the horizontal grid spacing is expected to stay a
        // multiple of 10 pixels.
        QCOMPARE(plot.plotLayout().hSpacing % 10, 0);
    }

    void wideLabelsFitBesideThePlot_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("right");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("divisor");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("compact");
        // Correlations in mV² (labels of ten and eleven characters), a power spectrum, a phase axis;
        // a narrow plot, where the margin may not take a quarter of the width, shortens them.
        QTest::newRow("left, ±5e9") << 900 << false << -5000000 << 5000000 << -1000 << "自相关" << false;
        QTest::newRow("left, 0…2.5e9") << 900 << false << 0 << 2500000 << -1000 << "自相关" << false;
        QTest::newRow("left, 0…5e8, no title") << 900 << false << 0 << 500000 << -1000 << "" << false;
        QTest::newRow("right, ±5e9") << 900 << true << -5000000 << 5000000 << -1000 << "相频/rad" << false;
        QTest::newRow("right, ±5") << 900 << true << -5000 << 5000 << 1000 << "相频/rad" << false;
        QTest::newRow("narrow, left, ±5e9")
            << 400 << false << -5000000 << 5000000 << -1000 << "自相关" << true;
        QTest::newRow("narrow, right, ±5e9") << 400 << true << -5000000 << 5000000 << -1000 << "" << true;
        QTest::newRow("narrow, left, 0…500") << 400 << false << 0 << 500 << 1 << "幅频" << false;
    }

    void wideLabelsFitBesideThePlot()
    {
        QFETCH(int, width);
        QFETCH(bool, right);
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        QFETCH(int, divisor);
        QFETCH(QString, title);
        QFETCH(bool, compact);
        CPfxPlot plot;
        plot.resize(width, 500);
        plot.SetXRange(0, 1000);
        // The fields are written straight into the axis, and the layout is read only after
        // renderPicture.
        PlotAxis& axis = right ? plot.rightAxis() : plot.leftAxis();
        axis.minimum = minimum;
        axis.maximum = maximum;
        axis.divisor = divisor;
        axis.title = title;
        QVERIFY(!plot.renderPicture().isNull());

        const int n = plot.look().verticalDivisions;
        const QFontMetrics fm(paint::makeFont(axis.labelFace, axis.labelHeight, 100));
        const PlotRect& r = plot.plotLayout().plot;
        int widest = 0;
        // Each of the n + 1 labels must match the text helper's choice, compact or full. The
        // widest advance is measured with a font built from the axis's label face and height.
        for (int i = 0; i <= n; ++i) {
            const double value = text::valueAt(axis, i, n);
            const QString drawn = plot.valueAxisLabel(right, i);
            QCOMPARE(drawn, compact ? text::compactValueLabel(value, axis) : text::valueLabel(value, axis));
            widest = std::max(widest, fm.horizontalAdvance(drawn));
        }
        // Every label's text lies inside the widget, clear of the plot, with the title beside it.
        const int room = right ? plot.width() - (r.right + 8) : r.left - 6;
        QVERIFY2(widest <= room, qPrintable(QStringLiteral("label %1 px in %2 px").arg(widest).arg(room)));
        if (!title.isEmpty())
            QVERIFY(room - widest - 4 >= 10); // the smallest axis title and its gap
        // The plot is still the larger part of the width, and centred.
        QVERIFY(r.width() >= plot.width() / 2);
        // The left margin must equal the distance from the plot's right edge to the widget's right
        // edge.
        QCOMPARE(r.left, plot.width() - r.right);
    }

    void labelsThatFitKeepTheLayout()
    {
        // A designer view's plot: small labels with two decimals and a title; the plot keeps the
        // width the layout rule gives it without the labels.
        CPfxPlot plot;
        plot.resize(420, 330);
        plot.SetXRange(0, 24000);
        PlotAxis& axis = plot.leftAxis();
        axis.minimum = -10000;
        axis.maximum = 1000;
        axis.divisor = 1000;
        axis.labelPrecision = 1;
        axis.title = QStringLiteral("相频/rad");
        axis.titleHeight = 20;
        // The right axis is disabled and the layout recomputed, so the expected layout below is
        // built from the same records.
        plot.rightAxis().enabled = false;
        plot.RecalcLayout();
        QVERIFY(!plot.renderPicture().isNull());

        // layoutPlot gets copies of the plot's axes, x axis and title with only the client
        // rectangle set, so the widget's own records stay untouched.
        geometry::LayoutInput in;
        in.client = PlotRect{0, 0, plot.width(), plot.height()};
        PlotLayout expected;
        PlotAxis left = plot.leftAxis(), right = plot.rightAxis();
        PlotXAxis x = plot.xAxis();
        PlotTitle title = plot.titleRecord();
        geometry::layoutPlot(in, expected, left, right, x, title);
        QCOMPARE(plot.plotLayout().plot, expected.plot);
    }

    void valuesReplacedFromAnotherThread()
    {
        CPfxPlot plot;
        prepare(plot);
        // A series of 512 samples is added with no data yet.
        plot.AddSeries("a", 512, 0x0000FF);
        PaintCounter counter;
        plot.installEventFilter(&counter);
        // Paints pending from showing the widget are handled before the counter matters.
        QCoreApplication::processEvents();
        // As a capture thread reaches a view: each block is posted to the plot's thread, which stores it.
        std::atomic<int> delivered{0};
        // The writer thread never calls the plot directly. Each block is moved into a lambda that
        // QueuedCall::post runs on the plot's thread, and the atomic counts the lambdas that have
        // run.
        std::thread writer([&] {
            for (int k = 0; k <= 400; ++k) {
                // Blocks alternate between −100 and 100, so each delivery changes the picture; the
                // 401st block is 250.
                std::vector<std::int32_t> v(512, k == 400 ? 250 : ((k % 2) ? 100 : -100));
                platform::QueuedCall::post(&plot, [&plot, &delivered, &counter, k, v = std::move(v)] {
                    if (k == 400)
                        counter.paints = 0; // paints from here on show the last block
                    plot.SetSeriesData("a", v);
                    ++delivered;
                });
            }
        });
        // Until all 401 calls have run, the main thread keeps processing posted calls and
        // rendering, so paints and data changes interleave.
        while (delivered < 401) {
            QCoreApplication::processEvents();
            plot.renderPicture(); // paints between the blocks
        }
        writer.join();
        // The last change is painted.
        QTRY_VERIFY(counter.paints > 0);
        const auto values = plot.seriesValues("a");
        QVERIFY(std::all_of(values.begin(), values.end(), [](std::int32_t v) { return v == 250; }));
        const PlotRect& r = plot.plotLayout().plot;
        // The curve is sampled at the final value 250 in the series' red.
        QCOMPARE(plot.renderPicture().pixel(r.left + 7, rowOf(plot, 250)), qRgb(255, 0, 0));
    }

    void newInfoTextRepaintsItsWholeLine()
    {
        CPfxPlot plot;
        prepare(plot);
        PaintCounter counter;
        plot.installEventFilter(&counter);
        QCoreApplication::processEvents();
        // The counts are cleared after the first paints, so only the repaint caused by the new
        // text is seen.
        counter.paints = 0;
        counter.painted = QRegion();
        plot.SetInfoTextLeft(QStringLiteral("KA1: 1000.0Hz"));
        QTRY_VERIFY(counter.paints > 0);
        // The text starts 2 pixels below the top, above the title band: its first rows must be repainted too.
        const int textBottom = 2 + plot.look().infoHeight;
        // The points cover both top corners and the text's bottom row at the left and in the
        // middle.
        for (const QPoint at : {QPoint(3, 2), QPoint(3, textBottom), QPoint(plot.width() - 3, 2),
                                QPoint(plot.width() / 2, textBottom)})
            QVERIFY2(counter.painted.contains(at), qPrintable(QString("%1,%2").arg(at.x()).arg(at.y())));
    }

    void rollingWindowForShortUpdates()
    {
        CPfxPlot plot;
        const std::int32_t init[] = {1, 2, 3, 4, 5};
        plot.AddSeries("a", 5, 0x00FFFF, init);
        const std::int32_t more[] = {6, 7};
        // A shorter update pushes the oldest values out: {1..5} with {6, 7} becomes {3, 4, 5, 6,
        // 7}.
        plot.SetSeriesData("a", more, 2);
        QCOMPARE(plot.seriesValues("a"), (std::vector<std::int32_t>{3, 4, 5, 6, 7}));
        const std::int32_t many[] = {9, 9, 9, 9, 9, 9, 9};
        // An update longer than the series keeps only its last 5 values.
        plot.SetSeriesData("a", many, 7);
        QCOMPARE(plot.seriesValues("a"), (std::vector<std::int32_t>(5, 9)));
        plot.SetSeriesData("missing", many, 7); // nothing happens
    }

    void removingSeriesMovesTheActiveName()
    {
        CPfxPlot plot;
        // The first series added becomes the active one.
        plot.AddSeries("a", 4, 1);
        plot.AddSeries("b", 4, 2);
        plot.AddSeries("c", 4, 3);
        QCOMPARE(plot.activeSeries(), QString("a"));
        QVERIFY(plot.RemoveSeries("A")); // names ignore letter case
        // Removing the active first series passes the role to the next one, b.
        QCOMPARE(plot.activeSeries(), QString("b"));
        plot.setActiveSeries("c");
        QVERIFY(plot.RemoveSeries("c"));
        // Removing the active last series passes the role back to b, the one before it.
        QCOMPARE(plot.activeSeries(), QString("b"));
        QVERIFY(plot.RemoveSeries("b"));
        // With no series left the active name is empty, a second removal fails, and the colour of
        // a missing series reads 0.
        QCOMPARE(plot.activeSeries(), QString());
        QVERIFY(!plot.RemoveSeries("b"));
        QCOMPARE(plot.GetSeriesColor("b"), Colour(0));
    }

    void addingAnExistingNameReplacesThatSeries()
    {
        CPfxPlot plot;
        plot.AddSeries("KA1", 4, 1);
        plot.AddSeries("CH2", 4, 2);
        const std::int32_t v[] = {1, 2, 3};
        // The same name in another letter case replaces KA1. The count stays 2, the colour and
        // values are the new ones, and the series after it is still CH2.
        QVERIFY(plot.AddSeries("ka1", 3, 5, v));
        QCOMPARE(plot.seriesCount(), 2);
        QCOMPARE(plot.GetSeriesColor("KA1"), Colour(5));
        QCOMPARE(plot.seriesValues("KA1"), (std::vector<std::int32_t>{1, 2, 3}));
        QString next;
        QVERIFY(plot.NextVisibleSeries("KA1", next));
        QCOMPARE(next, QString("CH2")); // kept its place in the list
        // A negative length is rejected and adds nothing.
        QVERIFY(!plot.AddSeries("bad", -1, 1));
        QCOMPARE(plot.seriesCount(), 2);
    }

    void rightButtonTakesFocusAndReportsThePosition()
    {
        CPfxPlot plot;
        prepare(plot);
        // Focus can be checked only once the window is active.
        plot.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&plot));
        QSignalSpy spy(&plot, &PlotBase::rightButtonPressed);
        press(plot, QPoint(123, 45), Qt::RightButton);
        // Each press emits one signal carrying the press position in widget coordinates.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toPoint(), QPoint(123, 45));
        QVERIFY(plot.hasFocus());
    }

    void tabChoosesTheNextVisibleSeries()
    {
        CPfxPlot plot;
        prepare(plot);
        plot.AddSeries("a", 10, 1);
        QTest::keyClick(&plot, Qt::Key_Tab);
        // With a single series, Tab leaves that series active.
        QCOMPARE(plot.activeSeries(), QString("a")); // a single series stays active
        plot.AddSeries("b", 10, 2);
        plot.AddSeries("c", 10, 3);
        plot.ShowSeries("b", false);
        // Tab skips the hidden b and wraps from c back to a.
        QTest::keyClick(&plot, Qt::Key_Tab);
        QCOMPARE(plot.activeSeries(), QString("c"));
        QTest::keyClick(&plot, Qt::Key_Tab);
        QCOMPARE(plot.activeSeries(), QString("a"));
        // Hiding the active series passes the role on.
        plot.ShowSeries("a", false);
        QCOMPARE(plot.activeSeries(), QString("c"));
    }

    void shiftSelectsTheRightAxis()
    {
        CPfxPlot plot;
        prepare(plot);
        const auto left0 = plot.leftAxis().minimum, right0 = plot.rightAxis().minimum;
        // While Shift is held, arrow keys and PlotOperation commands act on the right axis. Up
        // lowers its minimum by one 100 step, and ZoomYIn takes it from step index 6 to 5.
        QTest::keyPress(&plot, Qt::Key_Shift);
        QTest::keyClick(&plot, Qt::Key_Up);
        QCOMPARE(plot.rightAxis().minimum, right0 - 100);
        QCOMPARE(plot.leftAxis().minimum, left0);
        plot.run(PlotOperation::ZoomYIn);
        QCOMPARE(plot.rightAxis().stepIndex, 5);
        QTest::keyRelease(&plot, Qt::Key_Shift);
        // After Shift is released, the same key acts on the left axis again.
        QTest::keyClick(&plot, Qt::Key_Up);
        QCOMPARE(plot.leftAxis().minimum, left0 - 100);
        QCOMPARE(plot.leftAxis().stepIndex, 6);
    }

    void shiftHeldOutsideThePlotIsFollowed()
    {
        CPfxPlot plot;
        prepare(plot);
        const auto left0 = plot.leftAxis().minimum, right0 = plot.rightAxis().minimum;
        // Shift went down while another window had the focus: the arrow key still carries it.
        QTest::keyClick(&plot, Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(plot.rightAxis().minimum, right0 + 100);
        QCOMPARE(plot.leftAxis().minimum, left0);
        // Shift released after the focus left: the vertical commands return to the left axis.
        QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        // A focus-out clears rightAxisKey. A Shift release missed while unfocused therefore does
        // not keep the right axis selected.
        QApplication::sendEvent(&plot, &out);
        QVERIFY(!plot.interaction().rightAxisKey);
        plot.run(PlotOperation::MoveUp);
        QCOMPARE(plot.leftAxis().minimum, left0 - 100);
        QCOMPARE(plot.rightAxis().minimum, right0 + 100);
    }

    void readoutAndAreaSelectionExcludeEachOther()
    {
        CPfxPlot plot;
        QSignalSpy spy(&plot, &PlotBase::interactionModeChanged);
        // Readout is on by default, and switching either mode on switches the other off. Each
        // switch emits interactionModeChanged once, two emissions in all.
        QVERIFY(plot.readoutOn());
        plot.run(PlotOperation::ToggleAreaSelect);
        QVERIFY(plot.areaSelectionOn());
        QVERIFY(!plot.readoutOn());
        plot.run(PlotOperation::ToggleReadout);
        QVERIFY(plot.readoutOn());
        QVERIFY(!plot.areaSelectionOn());
        QCOMPARE(spy.count(), 2);
    }

    void clicksOnAnEmptyPlotDoNothing()
    {
        CPfxPlot plot;
        prepare(plot);
        const PlotRect& r = plot.plotLayout().plot;
        // With no series, a press sets no readout position (−1) and picks no active series.
        press(plot, QPoint(r.left + 20, r.top + 20));
        QCOMPARE(plot.interaction().readoutX, -1);
        QCOMPARE(plot.activeSeries(), QString());
        release(plot, QPoint(r.left + 20, r.top + 20));
        // Area selection waits for a series as well: the cursors stay where the layout put them.
        plot.setAreaSelectionOn(true);
        // The cursors start parked 5 pixels inside the plot's right edge, and a drag without a
        // series leaves both there.
        const int parked = r.right - 5;
        press(plot, QPoint(r.left + 20, r.top + 20));
        move(plot, QPoint(r.left + 60, r.top + 20));
        release(plot, QPoint(r.left + 60, r.top + 20));
        QCOMPARE(plot.interaction().cursor1X, parked);
        QCOMPARE(plot.interaction().cursor2X, parked);
    }

    void readoutMarksTheSampleUnderTheMouse()
    {
        CPfxPlot plot;
        prepare(plot);
        plot.AddSeries("a", 100, 0x0000FF, constant(100, -200).data());
        const PlotRect& r = plot.plotLayout().plot;
        const QPoint at(r.left + 33, r.top + 10);
        press(plot, at);
        // A move far to the right is clamped to r.right.
        move(plot, at + QPoint(500, 0)); // clamped to the plot
        QCOMPARE(plot.interaction().readoutX, r.right);
        move(plot, at);
        release(plot, at);
        const int y = rowOf(plot, -200);
        // The readout marker is drawn in white, so the pixel at (2, 2) from the sample's row and
        // column turns white.
        QCOMPARE(plot.renderPicture().pixel(at.x() + 2, y + 2), qRgb(255, 255, 255));
    }

    void areaSelectionAndZoomToCursors()
    {
        CPfxPlot plot;
        prepare(plot);
        plot.SetXRange(0, 1000);
        plot.AddSeries("a", 1000, 0x0000FF);
        plot.setAreaSelectionOn(true);
        const PlotRect& r = plot.plotLayout().plot;
        // In area-selection mode, a left drag sets cursor1X at the press and cursor2X at the
        // release.
        press(plot, QPoint(r.left + r.width() / 4, r.top + 5));
        move(plot, QPoint(r.left + r.width() / 2, r.top + 5));
        release(plot, QPoint(r.left + r.width() / 2, r.top + 5));
        QCOMPARE(plot.interaction().cursor1X, r.left + r.width() / 4);
        QCOMPARE(plot.interaction().cursor2X, r.left + r.width() / 2);
        // The band shows the selection (its middle differs from the plot without it) ...
        const QPoint inBand(r.left + 3 * r.width() / 8, r.top + r.height() / 2);
        // The band is checked by comparing grabbed pixels with the mode on and off, not by its
        // colour.
        const QRgb banded = plot.grab().toImage().pixel(inBand);
        plot.setAreaSelectionOn(false);
        QVERIFY(plot.grab().toImage().pixel(inBand) != banded);
        plot.setAreaSelectionOn(true);
        plot.run(PlotOperation::ZoomToCursors);
        // Selecting a quarter to half of the 0..1000 range zooms to index 4, with the view
        // starting at sample 250. The cursors are then set to the plot's edges, cursor2X left and
        // cursor1X right.
        QCOMPARE(plot.xAxis().zoom, 4);
        QCOMPARE(plot.xAxis().viewStart, 250);
        QCOMPARE(plot.interaction().cursor2X, r.left);
        QCOMPARE(plot.interaction().cursor1X, r.right);
        // ... and once zoomed into, no band covers the plot.
        const QRgb zoomed = plot.grab().toImage().pixel(inBand);
        plot.setAreaSelectionOn(false);
        QCOMPARE(plot.grab().toImage().pixel(inBand), zoomed);
        plot.setAreaSelectionOn(true);
        QCOMPARE(plot.interaction().cursor2X, r.left);
        // With the cursors at both edges, a second ZoomToCursors leaves zoom and start unchanged.
        plot.run(PlotOperation::ZoomToCursors);
        QCOMPARE(plot.xAxis().zoom, 4);
        QCOMPARE(plot.xAxis().viewStart, 250);
        // Each ZoomXOut lowers the index by one; back at 1, the whole range is shown from 0.
        plot.run(PlotOperation::ZoomXOut);
        plot.run(PlotOperation::ZoomXOut);
        plot.run(PlotOperation::ZoomXOut);
        QCOMPARE(plot.xAxis().zoom, 1);
        QCOMPARE(plot.xAxis().viewStart, 0);
    }

    void arrowStripDragMovesOnEveryFifthMove()
    {
        CPfxPlot plot;
        prepare(plot);
        const PlotRect s = plot.leftAxis().arrowStrip;
        QPoint p(s.left + s.width() / 2, s.top + s.height() / 2);
        // Hovering with no button marks the strip hot.
        move(plot, p, Qt::NoButton);
        QVERIFY(plot.leftAxis().hot);
        press(plot, p);
        // Four moves of 2 pixels change nothing; only the fifth move shifts the axis, by one 100
        // step.
        for (int k = 1; k <= 4; ++k)
            move(plot, p + QPoint(0, 2 * k));
        QCOMPARE(plot.leftAxis().minimum, -500);
        move(plot, p + QPoint(0, 10));
        QCOMPARE(plot.leftAxis().minimum, -400); // dragged down: the curves move down
        // Five moves back up return the minimum to −500.
        for (int k = 1; k <= 5; ++k)
            move(plot, p + QPoint(0, 10 - 3 * k));
        QCOMPARE(plot.leftAxis().minimum, -500);
        release(plot, p);
        QVERIFY(!plot.interactor()->draggingAxis());
        // The wheel over a hot strip zooms that axis.
        QWheelEvent wheel(QPointF(p), plot.mapToGlobal(QPointF(p)), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        // A 120 wheel delta over the hot strip takes the left axis from step 6 to 5 and leaves the
        // x zoom at 1.
        QApplication::sendEvent(&plot, &wheel);
        QCOMPARE(plot.leftAxis().stepIndex, 5);
        QCOMPARE(plot.xAxis().zoom, 1);
        // Leaving the control straight from the strip hides its arrows.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&plot, &leave);
        QVERIFY(!plot.leftAxis().hot);
    }

    void wheelZoomsHorizontally()
    {
        CPfxPlot plot;
        prepare(plot);
        const PlotRect& r = plot.plotLayout().plot;
        const QPoint p(r.left + 50, r.top + 50);
        // A positive 120 delta raises the x zoom from 1 to 2, and a negative one lowers it back.
        QWheelEvent away(QPointF(p), plot.mapToGlobal(QPointF(p)), QPoint(), QPoint(0, 120), Qt::NoButton,
                         Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&plot, &away);
        QCOMPARE(plot.xAxis().zoom, 2);
        QWheelEvent toward(QPointF(p), plot.mapToGlobal(QPointF(p)), QPoint(), QPoint(0, -120), Qt::NoButton,
                           Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&plot, &toward);
        QCOMPARE(plot.xAxis().zoom, 1);
    }

    void quickMoveRunsUntilStopped()
    {
        CPfxPlot plot;
        prepare(plot);
        plot.SetXRange(0, 10000);
        const PlotRect& r = plot.plotLayout().plot;
        const QPoint anchor(r.left + 100, r.top + 50);
        // The middle button starts quick move only when a series exists.
        press(plot, anchor, Qt::MiddleButton); // no series: does not start
        QVERIFY(!plot.interaction().quickMoveOn);
        plot.AddSeries("a", 100, 1);
        // Zooming in twice leaves part of the range outside the view, so there is somewhere to
        // move.
        plot.run(PlotOperation::ZoomXIn);
        plot.run(PlotOperation::ZoomXIn);
        press(plot, anchor, Qt::MiddleButton);
        QVERIFY(plot.interaction().quickMoveOn);
        // Moving 150 pixels right of the anchor with no button held sets the direction to right,
        // after which viewStart keeps advancing without further events. The test then allows up to
        // 20 s for the view to reach the range end.
        move(plot, anchor + QPoint(150, 0), Qt::NoButton);
        QTRY_VERIFY(plot.xAxis().viewStart > 0);
        QVERIFY(plot.interaction().movingRight);
        // It runs up to the end of the range and stays there.
        QTRY_VERIFY_WITH_TIMEOUT(plot.xAxis().viewStart + 2500 > 10000 - 300, 20000);
        press(plot, anchor); // a left press stops it
        QVERIFY(!plot.interaction().quickMoveOn);
        const auto stopped = plot.xAxis().viewStart;
        // Waiting 300 ms checks that the view stays still after the stop.
        QTest::qWait(300);
        QCOMPARE(plot.xAxis().viewStart, stopped);
    }

    void poleZeroPlane()
    {
        CPfxPlot plot;
        plot.resize(500, 500);
        plot.show();
        QVERIFY(QTest::qWaitForWindowExposed(&plot));
        // With divisor 1000000 in pole-zero mode, SetYRange(0, 0) sets the axis maximum to
        // 1000000, and values of that size lie on the unit circle.
        plot.leftAxis().divisor = 1000000;
        plot.setPoleZeroMode(true);
        plot.SetYRange(0, 0);
        QCOMPARE(plot.leftAxis().maximum, 1000000);
        const std::vector<std::int32_t> v = {1, 1, 500000, 0, 0, -1000000};
        // Colour 0x00FFFF draws as yellow. The checks below use the points (500000, 0), drawn as a
        // cross, and (0, −1000000).
        plot.AddSeries("FIR_Hn", static_cast<int>(v.size()), 0x00FFFF, v.data(), 0);
        const QImage img = plot.renderPicture();
        const PlotRect& r = plot.plotLayout().plot;
        // The circle fits the shorter side of the plot and is centred in it, so a value of 1000000
        // lands side / 2 from the centre.
        const int side = std::min(r.width(), r.height());
        const QPoint c(r.left + r.width() / 2, r.top + r.height() / 2);
        const QPoint pole = mapping::poleZeroPixel(500000, 0, c, side, 1000000);
        QCOMPARE(img.pixel(pole + QPoint(2, 2)), qRgb(255, 255, 0)); // a stroke of the cross
        const QPoint zero = mapping::poleZeroPixel(0, -1000000, c, side, 1000000);
        QCOMPARE(zero.y(), c.y() + side / 2); // on the unit circle at the bottom
        // The readout finds the nearest point in the lower half.
        press(plot, QPoint(c.x() + 3, c.y() + 50));
        release(plot, QPoint(c.x() + 3, c.y() + 50));
        QCOMPARE(plot.renderPicture().pixel(zero + QPoint(2, 2)), qRgb(255, 255, 255));
    }
};

QTEST_MAIN(TestCPfxPlot)
#include "tst_CPfxPlot.moc"
