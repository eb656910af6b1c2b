// The instrument's plot command numbers and the plot operations they stand for.
#include "instrument/api/CommandIds.h"

#include <QTest>

using plot::PlotOperation;

Q_DECLARE_METATYPE(plot::PlotOperation)

class TestPlotCommands : public QObject
{
    Q_OBJECT

private slots:
    // The numbers of the menus, tool bars and the context menus "示波器弹出" and "函数发生器弹出".
    void numbersReachTheirOperation_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<PlotOperation>("operation");
        QTest::newRow("区域放大") << 32858 << PlotOperation::ZoomToCursors;
        QTest::newRow("水平放大") << 32860 << PlotOperation::ZoomXIn;
        QTest::newRow("水平缩小") << 32865 << PlotOperation::ZoomXOut;
        QTest::newRow("竖直放大") << 32867 << PlotOperation::ZoomYIn;
        QTest::newRow("竖直缩小") << 32870 << PlotOperation::ZoomYOut;
        QTest::newRow("左移") << 32871 << PlotOperation::MoveLeft;
        QTest::newRow("右移") << 32872 << PlotOperation::MoveRight;
        QTest::newRow("上移") << 32882 << PlotOperation::MoveUp;
        QTest::newRow("下移") << 32883 << PlotOperation::MoveDown;
        QTest::newRow("鼠标跟踪") << 32899 << PlotOperation::ToggleReadout;
        QTest::newRow("区域选择") << 32900 << PlotOperation::ToggleAreaSelect;
    }
    void numbersReachTheirOperation()
    {
        QFETCH(int, command);
        QFETCH(PlotOperation, operation);
        QCOMPARE(api::cmd::plotOperation(command), std::optional<PlotOperation>(operation));
    }

    // The designer numbers up, down and the two modes differently: its numbers, and numbers of no
    // plot command, are no plot commands here.
    void otherNumbersAreNoPlotCommands()
    {
        for (int command : {32873, 32874, 32875, 32876, 0, 32857, 32830, 32808})
            QVERIFY2(!api::cmd::plotOperation(command), qPrintable(QString::number(command)));
    }
};

QTEST_APPLESS_MAIN(TestPlotCommands)
#include "tst_plot_commands.moc"
