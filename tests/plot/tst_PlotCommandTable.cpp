/*
 * Tests that each program's command table maps menu command numbers onto plot operations.
 * RecordingPlot overrides the zoom and move operations to append their names to calls, so a test
 * can see which one ran and how often. Mode commands change the plot's readout and area-selection
 * state instead, and the tests read that state directly. Data-driven slots run each case against
 * both the instrument and the designer table.
 */
#include "plot/PlotCommandTable.h"

#include <QStringList>
#include <QTest>

using namespace plot;

namespace {

// A plot that writes down which operation each call reached.
class RecordingPlot : public PlotBase
{
public:
    // Names of the operations reached, in call order; moves carry their pixel count, as in
    // "moveLeft 1".
    QStringList calls;

    // No layout and no painting: this plot is never shown.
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

protected:
    void compose(QPainter&) override {}
};

} // namespace

class TestPlotCommandTable : public QObject
{
    Q_OBJECT

private slots:
    // Each program's menu numbers reach the operation the menu item names; left and right moves
    // go one step.
    void commandsReachTheirOperation_data()
    {
        QTest::addColumn<bool>("designer");
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("call");
        // The seven numbers that both tables map alike.
        const struct {
            int command;
            const char* call;
        } shared[] = {
            {32858, "zoomToCursors"}, {32860, "zoomXIn"},    {32865, "zoomXOut"},    {32867, "zoomYIn"},
            {32870, "zoomYOut"},      {32871, "moveLeft 1"}, {32872, "moveRight 1"},
        };
        for (bool designer : {false, true}) {
            const char* program = designer ? "designer" : "instrument";
            for (const auto& row : shared)
                QTest::addRow("%s %d", program, row.command) << designer << row.command << row.call;
        }
        // Up and down moves have different numbers in each table.
        QTest::newRow("instrument 32882") << false << 32882 << "moveUp";
        QTest::newRow("instrument 32883") << false << 32883 << "moveDown";
        QTest::newRow("designer 32873") << true << 32873 << "moveUp";
        QTest::newRow("designer 32874") << true << 32874 << "moveDown";
    }
    void commandsReachTheirOperation()
    {
        QFETCH(bool, designer);
        QFETCH(int, command);
        QFETCH(QString, call);
        const PlotCommandTable& table =
            designer ? PlotCommandTable::designer() : PlotCommandTable::instrument();
        RecordingPlot plot;
        // run reports the number handled, exactly one operation is reached, and plain operations
        // show no check mark.
        QVERIFY(table.run(plot, command));
        QCOMPARE(plot.calls, QStringList{call});
        QVERIFY(!table.isChecked(plot, command));
    }

    // The two programs number up/down moves and the modes differently: the other program's numbers,
    // and numbers of no plot command, leave the plot alone.
    void foreignNumbersDoNothing_data()
    {
        QTest::addColumn<bool>("designer");
        QTest::addColumn<int>("command");
        // The designer's move and mode numbers, 0 and 32857 are absent from the instrument table;
        // the next loop mirrors this for the designer.
        for (int command : {32873, 32874, 32875, 32876, 0, 32857})
            QTest::addRow("instrument %d", command) << false << command;
        for (int command : {32882, 32883, 32899, 32900, 0, 32857})
            QTest::addRow("designer %d", command) << true << command;
    }
    void foreignNumbersDoNothing()
    {
        QFETCH(bool, designer);
        QFETCH(int, command);
        const PlotCommandTable& table =
            designer ? PlotCommandTable::designer() : PlotCommandTable::instrument();
        RecordingPlot plot;
        // The readout state before the call, so the test can show that an unknown number leaves it
        // unchanged.
        const bool readout = plot.readoutOn();
        QVERIFY(!table.contains(command));
        QVERIFY(!table.run(plot, command));
        QVERIFY(plot.calls.isEmpty());
        QCOMPARE(plot.readoutOn(), readout);
        QVERIFY(!plot.areaSelectionOn());
    }

    // Tracking and area selection switch their mode, clear the other one, and carry the check mark.
    void modesToggleAndShowTheirCheckMark_data()
    {
        QTest::addColumn<bool>("designer");
        QTest::addColumn<int>("tracking");
        QTest::addColumn<int>("selection");
        QTest::newRow("instrument") << false << 32899 << 32900;
        QTest::newRow("designer") << true << 32875 << 32876;
    }
    void modesToggleAndShowTheirCheckMark()
    {
        QFETCH(bool, designer);
        QFETCH(int, tracking);
        QFETCH(int, selection);
        const PlotCommandTable& table =
            designer ? PlotCommandTable::designer() : PlotCommandTable::instrument();
        RecordingPlot plot;
        // Readout starts off so the first tracking run visibly turns it on.
        plot.setReadoutOn(false);
        QVERIFY(table.run(plot, tracking));
        QVERIFY(plot.readoutOn());
        QVERIFY(table.isChecked(plot, tracking));
        QVERIFY(!table.isChecked(plot, selection));

        // Area selection turns readout off and takes the check mark from tracking.
        QVERIFY(table.run(plot, selection));
        QVERIFY(plot.areaSelectionOn());
        QVERIFY(!plot.readoutOn());
        QVERIFY(table.isChecked(plot, selection));
        QVERIFY(!table.isChecked(plot, tracking));

        // A second run switches area selection off again, and neither mode command reaches a
        // recorded operation.
        QVERIFY(table.run(plot, selection));
        QVERIFY(!table.isChecked(plot, selection));
        QVERIFY(plot.calls.isEmpty());
        // operation() of a known number is dereferenced here, and tracking's operation counts as a
        // mode toggle; command() maps the area-select command back to this table's number.
        QVERIFY(PlotCommandTable::isModeToggle(*table.operation(tracking)));
        QCOMPARE(table.command(PlotBase::Command::ToggleAreaSelect), selection);
    }
};

QTEST_MAIN(TestPlotCommandTable)
#include "tst_PlotCommandTable.moc"
