// The "测量" pane: its tables show the current value and the statistics of each measurement over
// the updates (values written out by hand), "—" for a value the span cannot give, a reset, and rows
// hidden in both channels' tables.
#include "instrument/scope/CMeasurePane.h"

#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using scope::CMeasurePane;
using scope::CMeasureStatistics;

class TstMeasurePane : public QObject
{
    Q_OBJECT

    static QString cell(const CMeasurePane& pane, int channel, int row, int column)
    {
        return pane.table(channel)->item(row, column)->text();
    }

private slots:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void tablesFollowTheUpdates()
    {
        CMeasurePane pane;
        scope::WaveMeasures a, b;
        a.vpp = 100.0;
        a.periodS = 0.001;
        b.vpp = 300.0;
        pane.addMeasures(0, a);
        pane.addMeasures(0, b);
        QCOMPARE(cell(pane, 0, CMeasureStatistics::Vpp, CMeasurePane::Current), QStringLiteral("300.00"));
        QCOMPARE(cell(pane, 0, CMeasureStatistics::Vpp, CMeasurePane::Minimum), QStringLiteral("100.00"));
        QCOMPARE(cell(pane, 0, CMeasureStatistics::Vpp, CMeasurePane::Maximum), QStringLiteral("300.00"));
        QCOMPARE(cell(pane, 0, CMeasureStatistics::Vpp, CMeasurePane::Mean), QStringLiteral("200.00"));
        QCOMPARE(cell(pane, 0, CMeasureStatistics::Vpp, CMeasurePane::Count), QStringLiteral("2"));
        // The period in µs; the second update had none: "—" now, its statistics kept.
        QCOMPARE(cell(pane, 0, CMeasureStatistics::Period, CMeasurePane::Current), QStringLiteral("—"));
        QCOMPARE(cell(pane, 0, CMeasureStatistics::Period, CMeasurePane::Mean), QStringLiteral("1000.00"));
        QCOMPARE(cell(pane, 0, CMeasureStatistics::Period, CMeasurePane::Count), QStringLiteral("1"));
        // CH2 had no update.
        QCOMPARE(cell(pane, 1, CMeasureStatistics::Vpp, CMeasurePane::Current), QStringLiteral("—"));
        QCOMPARE(cell(pane, 1, CMeasureStatistics::Vpp, CMeasurePane::Count), QStringLiteral("0"));

        pane.findChild<QPushButton*>()->click();
        QCOMPARE(cell(pane, 0, CMeasureStatistics::Vpp, CMeasurePane::Current), QStringLiteral("—"));
        QCOMPARE(cell(pane, 0, CMeasureStatistics::Vpp, CMeasurePane::Count), QStringLiteral("0"));
    }

    void rowsCanBeHidden()
    {
        CMeasurePane pane;
        pane.setRowHidden(CMeasureStatistics::Thd, true);
        QVERIFY(pane.table(0)->isRowHidden(CMeasureStatistics::Thd));
        QVERIFY(pane.table(1)->isRowHidden(CMeasureStatistics::Thd));
        QVERIFY(!pane.table(0)->isRowHidden(CMeasureStatistics::Vpp));
        pane.setRowHidden(CMeasureStatistics::Thd, false);
        QVERIFY(!pane.isRowHidden(CMeasureStatistics::Thd));
    }
};

QTEST_MAIN(TstMeasurePane)
#include "tst_measure_pane.moc"
