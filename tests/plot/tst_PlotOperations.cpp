/*
 * Checks how PlotBase::run dispatches each PlotOperation, using RecordingPlot, a PlotBase whose
 * overrides only log the name of the function reached. A data-driven slot runs every plain
 * operation on a fresh plot and expects exactly one logged call, no check mark and the default
 * modes left as they were. A second slot checks the two mode toggles. Each toggle switches its own
 * mode, turns the other one off and shows the check mark, without calling any plot function.
 */
#include "plot/PlotBase.h"

#include <QStringList>
#include <QTest>

using namespace plot;

// Lets QTest::addColumn and QFETCH store PlotOperation values in the data rows.
Q_DECLARE_METATYPE(plot::PlotOperation)

namespace {

// A plot that writes down which operation each call reached.
class RecordingPlot : public PlotBase
{
public:
    // Each overridden operation appends one entry here. Moves add their pixel count, so a row can
    // check the step size as well as the target.
    QStringList calls;

    // Layout and painting do nothing, so only the dispatch through run() is observed.
    void RecalcLayout() override {}
    void zoomToCursors() override { calls << "zoomToCursors"; }
    void zoomXIn() override { calls << "zoomXIn"; }
    void zoomXOut() override { calls << "zoomXOut"; }
    void zoomYIn() override { calls << "zoomYIn"; }
    void zoomYOut() override { calls << "zoomYOut"; }
    void moveLeft(int pixels) override { calls << QStringLiteral("moveLeft %1").arg(pixels); }
    void moveRight(int pixels) override { calls << QStringLiteral("moveRight %1").arg(pixels); }
    void moveUp() override { calls << "moveUp"; }
    void moveDown() override { calls << "moveDown"; }
    // The flags are ignored and no row runs these two, so they only log their names.
    void moveAxisCurves(bool, bool) override { calls << "moveAxisCurves"; }
    void zoomAxis(bool, bool) override { calls << "zoomAxis"; }

protected:
    void compose(QPainter&) override {}
};

} // namespace

class TestPlotOperations : public QObject
{
    Q_OBJECT

private slots:
    // Each menu operation reaches the plot function it names; left and right moves go one step.
    void operationsReachTheirFunction_data()
    {
        // Each row pairs an operation with the only entry it may leave in calls.
        QTest::addColumn<PlotOperation>("operation");
        QTest::addColumn<QString>("call");
        QTest::newRow("zoom to cursors") << PlotOperation::ZoomToCursors << "zoomToCursors";
        QTest::newRow("zoom x in") << PlotOperation::ZoomXIn << "zoomXIn";
        QTest::newRow("zoom x out") << PlotOperation::ZoomXOut << "zoomXOut";
        QTest::newRow("zoom y in") << PlotOperation::ZoomYIn << "zoomYIn";
        QTest::newRow("zoom y out") << PlotOperation::ZoomYOut << "zoomYOut";
        // The expected "moveLeft 1" and "moveRight 1" pin the step of a menu move to one pixel.
        QTest::newRow("move left") << PlotOperation::MoveLeft << "moveLeft 1";
        QTest::newRow("move right") << PlotOperation::MoveRight << "moveRight 1";
        QTest::newRow("move up") << PlotOperation::MoveUp << "moveUp";
        QTest::newRow("move down") << PlotOperation::MoveDown << "moveDown";
    }
    void operationsReachTheirFunction()
    {
        QFETCH(PlotOperation, operation);
        QFETCH(QString, call);
        RecordingPlot plot;
        plot.run(operation);
        // Comparing the whole list proves that run called exactly one function, and called it
        // once.
        QCOMPARE(plot.calls, QStringList{call});
        // A plain operation is not a mode toggle, shows no check mark, and leaves readout on and
        // area selection off as on a fresh plot.
        QVERIFY(!isModeToggle(operation));
        QVERIFY(!plot.isChecked(operation));
        QVERIFY(plot.readoutOn());
        QVERIFY(!plot.areaSelectionOn());
    }

    // Tracking and area selection switch their mode, clear the other one, and carry the check mark.
    void modesToggleAndShowTheirCheckMark()
    {
        const PlotOperation tracking = PlotOperation::ToggleReadout;
        const PlotOperation selection = PlotOperation::ToggleAreaSelect;
        QVERIFY(isModeToggle(tracking));
        QVERIFY(isModeToggle(selection));
        RecordingPlot plot;
        // Readout starts off here, so the first toggle has to switch it on.
        plot.setReadoutOn(false);
        plot.run(tracking);
        QVERIFY(plot.readoutOn());
        QVERIFY(plot.isChecked(tracking));
        QVERIFY(!plot.isChecked(selection));

        // Selecting an area turns readout off, so at most one of the two modes is on after each
        // toggle.
        plot.run(selection);
        QVERIFY(plot.areaSelectionOn());
        QVERIFY(!plot.readoutOn());
        QVERIFY(plot.isChecked(selection));
        QVERIFY(!plot.isChecked(tracking));

        // A second toggle of the same mode clears it again.
        plot.run(selection);
        QVERIFY(!plot.isChecked(selection));
        // Toggles change only state, so none of the run() calls above reached a logged plot
        // function.
        QVERIFY(plot.calls.isEmpty());
    }
};

// QTEST_MAIN supplies main() and runs the private slots in order. The moc include is needed
// because the Q_OBJECT class sits in this .cpp.
QTEST_MAIN(TestPlotOperations)
#include "tst_PlotOperations.moc"
