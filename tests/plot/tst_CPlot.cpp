/*
 * Widget tests for the oscilloscope screen CPlot, driven through its public calls, synthetic mouse
 * and key events, and its off-screen picture. Each slot builds its own plot, usually shown at
 * 600x400 by prepare so the layout holds real geometry. It then feeds series data or moves the
 * time base or view, and checks axis ranges, signals caught with QSignalSpy, or single pixels of
 * renderPicture. Those pixels sit at rows found with mapping::ValueMap from the plot's own layout,
 * axis range and value scale. Time values are nanosecond counts built from kSecond. Colours given
 * to the plot carry red in the low byte, so 0x0000FF draws qRgb(255, 0, 0).
 */
#include "platform/core/QueuedCall.h"
#include "plot/CPlot.h"
#include "plot/CurveMapping.h"
#include "plot/PlotTables.h"
#include "plot/ScopeRanges.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <atomic>
#include <thread>

using namespace plot;

namespace {

// One second in the nanosecond counts that the time base and view positions take.
constexpr std::int64_t kSecond = 1000000000LL;

// Delivers the mouse event synchronously with sendEvent, so the plot's state can be checked right
// after the call returns.
void sendMouse(QWidget& w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, QPointF(pos), w.mapToGlobal(QPointF(pos)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

// A press, then a release at the same spot; the release carries no held buttons, as after a real
// click.
void click(QWidget& w, QPoint pos, Qt::MouseButton b = Qt::LeftButton)
{
    sendMouse(w, QEvent::MouseButtonPress, pos, b, b);
    sendMouse(w, QEvent::MouseButtonRelease, pos, b, Qt::NoButton);
}

// The middle pixel of a layout box, used to hit glyphs, buttons and the marker; integer halving
// rounds toward the top-left.
QPoint centre(const PlotRect& r)
{
    return QPoint(r.left + r.width() / 2, r.top + r.height() / 2);
}

// The pixel row that a value of axis a falls on, computed from the plot rectangle, the axis range
// and the look's value scale, so pixel checks follow any zoom or shift of that axis.
int rowOf(const CPlot& plot, const PlotAxis& a, std::int32_t value)
{
    return mapping::ValueMap(plot.plotLayout().plot, a.minimum, a.maximum, plot.look().valueScale).row(value);
}

} // namespace

class TestCPlot : public QObject
{
    Q_OBJECT

private:
    // A fixed size and a wait until the window is exposed, so that plotLayout and scopeLayout are
    // laid out before any pixel or click position is computed from them.
    void prepare(CPlot& plot)
    {
        plot.resize(600, 400);
        plot.show();
        QVERIFY(QTest::qWaitForWindowExposed(&plot));
    }

    // A replayed 60 s record of 4096 points per window.
    void loadRecord(CPlot& plot)
    {
        // Record view goes on first, then a 4096-point window with no data yet, then the 60 s
        // length the record is viewed over.
        plot.setRecordView(true);
        plot.AddSeries(0xFF00FF, -1, "KA1", nullptr, 4096);
        plot.SetTimeBase(60 * kSecond);
    }

private slots:
    void freshScreenShowsOneHundredMillivoltsAndAZeroLine()
    {
        CPlot plot;
        prepare(plot);
        const QImage img = plot.renderPicture();
        // A new plot starts at 100 mV per division on both axes; with the -500..500 range this
        // gives ten divisions of 100.
        QCOMPARE(plot.leftAxis().title, QString::fromUtf8("100 mV/格"));
        QCOMPARE(plot.rightAxis().title, QString::fromUtf8("100 mV/格"));
        QCOMPARE(plot.leftAxis().minimum, -500);
        QCOMPARE(plot.leftAxis().maximum, 500);
        const PlotRect& r = plot.plotLayout().plot;
        // The middle row of the plot rectangle, where the value 0 lies for the symmetric -500..500
        // range.
        const int y = r.bottom - r.height() / 2;
        int white = 0, other = 0;
        // Scans the first horizontal division, 2 px in from each end, counting white and other
        // pixels; a dotted zero line needs both.
        for (int x = r.left + 2; x < r.left + plot.plotLayout().hSpacing - 2; ++x)
            (img.pixel(x, y) == qRgb(255, 255, 255) ? white : other)++;
        QVERIFY(white > 3);
        QVERIFY(other > 3); // dotted
        // Five rows above the zero line, near the left edge, the background is black.
        QCOMPARE(img.pixel(r.left + 3, y - 5), qRgb(0, 0, 0));
    }

    void liveTraceWhereItBelongs()
    {
        CPlot plot;
        prepare(plot);
        // 1e9 / 44100 truncates to 22675 ns, and 22675 times 4096 samples gives 92876800 ns, the
        // same frame length that timeBaseOfZeroChangesNothing sets directly.
        plot.SetTimeBase((kSecond / 44100) * 4096);
        QCOMPARE(plot.timeIndex(), 18);
        // The channel-1 series is read on the right axis; 4096 samples of 250 draw a flat line.
        plot.AddSeries(0x0000FF, 1, "CH2", std::vector<std::int32_t>(4096, 250).data(), 4096);
        const PlotRect& r = plot.plotLayout().plot;
        const QImage img = plot.renderPicture();
        QCOMPARE(img.pixel(r.left + 7, rowOf(plot, plot.rightAxis(), 250)), qRgb(255, 0, 0));
        // Only the right axis doubles to 200 mV per division, so it spans -1000..1000 while the
        // left axis stays at -500..500.
        plot.ZoomVoltsOut(false); // 200 mV per division on the right axis only
        QCOMPARE(plot.rightAxis().minimum, -1000);
        QCOMPARE(plot.leftAxis().minimum, -500);
        // The row is recomputed from the rescaled right axis, so the trace is checked at its new
        // place, half as far from zero.
        QCOMPARE(plot.renderPicture().pixel(r.left + 7, rowOf(plot, plot.rightAxis(), 250)), qRgb(255, 0, 0));
        plot.ShowChannel2(false);
        // With channel 2 hidden, the background shows at that spot.
        QCOMPARE(plot.renderPicture().pixel(r.left + 7, rowOf(plot, plot.rightAxis(), 250)), qRgb(0, 0, 0));
    }

    void holdShowsTheFrozenFrame()
    {
        CPlot plot;
        prepare(plot);
        plot.SetTimeBase((kSecond / 44100) * 4096);
        plot.AddSeries(0x0000FF, -1, "KA1", nullptr, 4096);
        // Two frames, 150 and then -250, arrive before hold is switched on.
        plot.SetSeriesData("KA1", std::vector<std::int32_t>(4096, 150));
        plot.SetSeriesData("KA1", std::vector<std::int32_t>(4096, -250));
        const PlotRect& r = plot.plotLayout().plot;
        const int x = r.left + 7;
        // Hold is switched with the glyph left of the plot.
        click(plot, centre(plot.scopeLayout().holdGlyphBox));
        QVERIFY(plot.hold());
        plot.SetSeriesData("KA1", std::vector<std::int32_t>(4096, 350)); // live values go on changing
        QImage img = plot.renderPicture();
        // The held picture shows the 150 frame, not the later -250 frame or the 350 values sent
        // while held.
        QCOMPARE(img.pixel(x, rowOf(plot, plot.leftAxis(), 150)), qRgb(255, 0, 0));
        QCOMPARE(img.pixel(x, rowOf(plot, plot.leftAxis(), 350)), qRgb(0, 0, 0));
        // A second click releases hold, and the latest live values of 350 appear.
        click(plot, centre(plot.scopeLayout().holdGlyphBox));
        QVERIFY(!plot.hold());
        QCOMPARE(plot.renderPicture().pixel(x, rowOf(plot, plot.leftAxis(), 350)), qRgb(255, 0, 0));
        // With hold disabled, the glyph click leaves hold off.
        plot.setHoldEnabled(false);
        click(plot, centre(plot.scopeLayout().holdGlyphBox));
        QVERIFY(!plot.hold());
    }

    void channelsReplacedFromAnotherThreadWhilePainting()
    {
        CPlot plot;
        prepare(plot);
        plot.SetTimeBase((kSecond / 44100) * 4096);
        plot.AddSeries(0x0000FF, -1, "KA1", nullptr, 4096);
        // As the capture thread reaches the oscilloscope view: each frame is posted to the screen's
        // thread, which stores it.
        std::atomic<int> delivered{0};
        // 201 frames, k = 0..200, alternate between +100 and -100 and end with 250; each is posted
        // to the plot's thread, so every change to the series runs there while this thread
        // renders.
        std::thread acquisition([&] {
            for (int k = 0; k <= 200; ++k) {
                std::vector<std::int32_t> v(4096, k == 200 ? 250 : ((k % 2) ? 100 : -100));
                platform::QueuedCall::post(&plot, [&plot, &delivered, k, v = std::move(v)] {
                    if (k % 10 == 0 && k < 200) // the channel is added again, as when its source changes
                        plot.AddSeries(0x0000FF, -1, "KA1", v.data(), static_cast<int>(v.size()));
                    else
                        plot.SetSeriesData("KA1", v);
                    ++delivered;
                });
            }
        });
        // Pumps the event queue until all 201 posted calls have run, toggling hold every third
        // pass and rendering each time, so painting interleaves with re-adding and replacing the
        // series.
        for (int k = 0; delivered < 201; ++k) {
            QCoreApplication::processEvents();
            plot.setHold(k % 3 == 0); // switched between the frames
            plot.renderPicture();
        }
        acquisition.join();
        plot.setHold(false);
        // Re-adding under the same name keeps a single series.
        QCOMPARE(plot.seriesCount(), 1);
        const PlotRect& r = plot.plotLayout().plot;
        // With hold off, the final frame of 250 is what is drawn.
        QCOMPARE(plot.renderPicture().pixel(r.left + 7, rowOf(plot, plot.leftAxis(), 250)), qRgb(255, 0, 0));
    }

    void timeBaseOfZeroChangesNothing()
    {
        CPlot plot;
        plot.SetTimeBase(92876800);
        // Zero and negative time bases are ignored: the earlier 92876800 and its time index 18
        // remain.
        plot.SetTimeBase(0);
        plot.SetTimeBase(-1);
        QCOMPARE(plot.totalTime(), 92876800);
        QCOMPARE(plot.timeIndex(), 18);
    }

    void recordViewReportsTheWindow()
    {
        CPlot plot;
        prepare(plot);
        QSignalSpy spy(&plot, &CPlot::recordWindowMoved);
        plot.SetTimeBase(60 * kSecond);
        plot.ZoomTimeIn();
        // Zooming in live operation emits no recordWindowMoved.
        QCOMPARE(spy.count(), 0); // live operation does not report
        loadRecord(plot);
        // Record view brings the overview strip and disables hold.
        QVERIFY(plot.overviewStrip());
        QVERIFY(!plot.holdEnabled());
        QCOMPARE(spy.count(), 1);
        QCOMPARE(plot.timeIndex(), 29); // 5 s per division: 50 of 60 s
        // The first argument is one division as a share of the record in units of 1e-9, so 5 s of
        // 60 gives 83333333; the second is the start share, 0 here.
        QCOMPARE(spy.last().at(0).toLongLong(), 83333333LL);
        QCOMPARE(spy.last().at(1).toLongLong(), 0LL);
        plot.ZoomTimeIn();
        plot.ZoomTimeIn();
        QCOMPARE(spy.count(), 3);
        // Two more zoom-ins step through 5, 2 and 1 s per division; 1 s of 60 gives 16666666.
        QCOMPARE(spy.last().at(0).toLongLong(), 16666666LL);   // 10 s of 60
        // Ten seconds span the plot width, so three widths move the start by 30 s, a share of
        // 500000000.
        plot.PanTimeRight(plot.plotLayout().plot.width() * 3); // 30 s further
        QCOMPARE(spy.count(), 4);
        QCOMPARE(spy.last().at(1).toLongLong(), 500000000LL);
        QCOMPARE(spy.last().at(1).toLongLong(), plot.startFraction());
        // The window cannot pass the end; zooming out there moves it left.
        plot.PanTimeRight(plot.plotLayout().plot.width() * 3);
        // A start of 60 s would leave the 10 s window past the end, and no signal follows, so the
        // count stays at 4.
        QCOMPARE(spy.count(), 4);
        // Two zoom-outs return to 5 s per division, 50 s visible; from a start of 30 s this would
        // end at 80 s, so the window must move left to end by 60 s.
        plot.ZoomTimeOut();
        plot.ZoomTimeOut();
        QVERIFY(plot.xAxis().viewStart + scope::visibleSpan(plot.xAxis(), 10) <= 60 * kSecond);
        QCOMPARE(spy.last().at(0).toLongLong(), 83333333LL);
        // Back to live operation: hold comes back.
        plot.setRecordView(false);
        QVERIFY(plot.holdEnabled());
        QVERIFY(!plot.overviewStrip());
    }

    void overviewStripButtonsAndMarkerMoveTheWindow()
    {
        CPlot plot;
        prepare(plot);
        loadRecord(plot);
        plot.ZoomTimeIn();
        plot.ZoomTimeIn(); // 10 s visible
        QSignalSpy spy(&plot, &CPlot::recordWindowMoved);
        const ScopeLayout& s = plot.scopeLayout();
        click(plot, centre(s.rightButton));
        // The right button moves the 10 s view by one pixel; integer division truncates.
        const std::int64_t onePixel = 10 * kSecond / plot.plotLayout().plot.width();
        QCOMPARE(plot.xAxis().viewStart, onePixel);
        click(plot, centre(s.leftButton));
        QCOMPARE(plot.xAxis().viewStart, 0);
        QCOMPARE(spy.count(), 2);
        const QPoint m = centre(s.marker);
        sendMouse(plot, QEvent::MouseButtonPress, m, Qt::LeftButton, Qt::LeftButton);
        sendMouse(plot, QEvent::MouseMove, m + QPoint(40, 0), Qt::NoButton, Qt::LeftButton);
        sendMouse(plot, QEvent::MouseButtonRelease, m + QPoint(40, 0), Qt::LeftButton, Qt::NoButton);
        // The marker stands for the window inside the whole record: 40 of its full width's pixels
        // (the track less 4) are that share of the 60 s.
        const int full = s.track.width() - 4;
        // Allows 1 ns for rounding in the conversion from strip pixels to time.
        QVERIFY(std::abs(plot.xAxis().viewStart - 60 * kSecond * 40 / full) <= 1);
        QVERIFY(s.marker.left > plot.scopeLayout().track.left + 2);
        QCOMPARE(spy.count(), 3);
        QCOMPARE(spy.last().at(1).toLongLong(), plot.startFraction());
        // Dragged across the whole strip, the window ends at the end of the record.
        const QPoint m2 = centre(s.marker);
        sendMouse(plot, QEvent::MouseButtonPress, m2, Qt::LeftButton, Qt::LeftButton);
        sendMouse(plot, QEvent::MouseMove, m2 + QPoint(full, 0), Qt::NoButton, Qt::LeftButton);
        sendMouse(plot, QEvent::MouseButtonRelease, m2 + QPoint(full, 0), Qt::LeftButton, Qt::NoButton);
        // The start stops where the 10 s window ends at 60 s, that is, at 50 s.
        QCOMPARE(plot.xAxis().viewStart, 50 * kSecond);
        // The marker reaches the track's right edge less 2 px, give or take one pixel.
        QVERIFY(std::abs(s.marker.right - (s.track.right - 2)) <= 1);
    }

    // "左移" and "右移" move one division of the ladder, in record view and in live operation.
    void moveCommandsGoOneDivision()
    {
        CPlot plot;
        prepare(plot);
        loadRecord(plot);
        plot.ZoomTimeIn();
        plot.ZoomTimeIn(); // 1 s per division
        QSignalSpy spy(&plot, &CPlot::recordWindowMoved);
        // Each move is one division, which is 1 s here.
        plot.run(PlotOperation::MoveRight);
        plot.run(PlotOperation::MoveRight);
        QCOMPARE(plot.xAxis().viewStart, 2 * kSecond);
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.last().at(1).toLongLong(), 33333333LL); // 2 s of 60 in units of 1e-9
        plot.run(PlotOperation::MoveLeft);
        QCOMPARE(plot.xAxis().viewStart, kSecond);

        CPlot live;
        prepare(live);
        live.SetTimeBase(kSecond); // 100 ms per division
        live.ZoomTimeIn();         // 50 ms per division, half the frame shown
        live.run(PlotOperation::MoveRight);
        // In live operation the 1 s frame zoomed in to 50 ms per division makes one move kSecond /
        // 20.
        QCOMPARE(live.xAxis().viewStart, kSecond / 20);
        live.run(PlotOperation::MoveLeft);
        // The second move left stops at 0 instead of going negative.
        live.run(PlotOperation::MoveLeft);
        QCOMPARE(live.xAxis().viewStart, 0);
    }

    void readoutInRecordViewUsesTheValidCount()
    {
        CPlot plot;
        prepare(plot);
        loadRecord(plot);
        // Fewer points than the plot is wide still draw and read out.
        plot.SetSeriesData("KA1", std::vector<std::int32_t>(63, 250));
        const PlotRect& r = plot.plotLayout().plot;
        const QPoint at(r.right - 3, r.top + 10);
        // A click near the right edge places the readout cross there.
        click(plot, at);
        const QImage img = plot.renderPicture();
        const int y = rowOf(plot, plot.leftAxis(), 250);
        // Three pixels right of the middle, the magenta 0xFF00FF trace is drawn, so the short
        // series still reaches past the middle of the plot.
        QCOMPARE(img.pixel(r.left + r.width() / 2 + 3, y), qRgb(255, 0, 255));
        QCOMPARE(img.pixel(at.x() - 2, y - 2), qRgb(0xFF, 0x64, 0x6D)); // readout cross, colour 0x6D64FF
    }

    void shiftSelectsTheRightAxisAndArrowsPanFivePixels()
    {
        CPlot plot;
        prepare(plot);
        plot.SetTimeBase(kSecond);
        plot.ZoomTimeIn();
        // Holding Shift selects the right axis: Up moves its curves up one 100 mV division, so its
        // minimum drops from -500 to -600.
        QTest::keyPress(&plot, Qt::Key_Shift);
        QTest::keyClick(&plot, Qt::Key_Up);
        QCOMPARE(plot.rightAxis().minimum, -600);
        QCOMPARE(plot.leftAxis().minimum, -500);
        QTest::keyRelease(&plot, Qt::Key_Shift);
        // Without Shift, Down moves the left axis the other way, from -500 to -400.
        QTest::keyClick(&plot, Qt::Key_Down);
        QCOMPARE(plot.leftAxis().minimum, -400);
        QTest::keyClick(&plot, Qt::Key_Right);
        // Right moves five pixels of the 500 ms view that a 1 s frame zoomed in once shows.
        QCOMPARE(plot.xAxis().viewStart, 5 * (kSecond / 2) / plot.plotLayout().plot.width());
    }

    void rightButtonReportsThePosition()
    {
        CPlot plot;
        prepare(plot);
        QSignalSpy spy(&plot, &PlotBase::rightButtonPressed);
        // A right click emits rightButtonPressed with the widget position of the press.
        click(plot, QPoint(200, 100), Qt::RightButton);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toPoint(), QPoint(200, 100));
    }

    void seriesColourAndWidth()
    {
        CPlot plot;
        plot.AddSeries(0x00FFFF, -1, "KA1", nullptr, 16);
        // The lower-case name reaches the series added as KA1.
        plot.SetSeriesColor("ka1", 0x123456);
        QCOMPARE(plot.GetSeriesColor("KA1"), Colour(0x123456));
        plot.SetSeriesWidth("KA1", 2);
        QCOMPARE(plot.GetSeriesWidth("KA1"), 2);
        // An unknown series reads a width of -1.
        QCOMPARE(plot.GetSeriesWidth("CH2"), -1);
        QVERIFY(plot.RemoveSeries("KA1"));
        QCOMPARE(plot.seriesCount(), 0);
    }

    void hiddenResizeIsLaidOutWhenShown()
    {
        CPlot plot;
        plot.resize(500, 300);
        plot.show();
        QVERIFY(QTest::qWaitForWindowExposed(&plot));
        // After show, the client box equals the widget's 500x300 and the plot box ends above the
        // bottom edge.
        QCOMPARE(plot.plotLayout().client, (PlotRect{0, 0, 500, 300}));
        QVERIFY(plot.plotLayout().plot.bottom < 300);
    }
};

QTEST_MAIN(TestCPlot)
#include "tst_CPlot.moc"
