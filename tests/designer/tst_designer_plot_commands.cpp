// The designer's plot command numbers and the plot operations they stand for.
#include "designer/app/CommandIds.h"

#include <QTest>

using plot::PlotOperation;

Q_DECLARE_METATYPE(plot::PlotOperation)

class TestDesignerPlotCommands : public QObject
{
    Q_OBJECT

private slots:
    // The numbers of the menus "工具" and the tool bars of zooming, moving, tracking and selection.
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
        QTest::newRow("上移") << 32873 << PlotOperation::MoveUp;
        QTest::newRow("下移") << 32874 << PlotOperation::MoveDown;
        QTest::newRow("鼠标跟踪") << 32875 << PlotOperation::ToggleReadout;
        QTest::newRow("区域选择") << 32876 << PlotOperation::ToggleAreaSelect;
    }
    void numbersReachTheirOperation()
    {
        QFETCH(int, command);
        QFETCH(PlotOperation, operation);
        QCOMPARE(designer::cmd::plotOperation(command), std::optional<PlotOperation>(operation));
    }

    // The instrument numbers up, down and the two modes differently: its numbers, and numbers of no
    // plot command (the floating pane 32877 sits next to them), are no plot commands here.
    void otherNumbersAreNoPlotCommands()
    {
        for (int command : {32882, 32883, 32899, 32900, 0, 32877, 32857, 32810})
            QVERIFY2(!designer::cmd::plotOperation(command), qPrintable(QString::number(command)));
    }
};

QTEST_APPLESS_MAIN(TestDesignerPlotCommands)
#include "tst_designer_plot_commands.moc"
