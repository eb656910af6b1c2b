// The "测量" pane in the instrument's main window, fed by the oscilloscope: in demonstration mode
// (the generator played through the private audio server) KA1 shows a 1000 Hz sine of ±700 mV, and
// the pane's KA1 table must read the sine's analytic values, count its updates, start again at
// "复位" and read "—" once the channel is off; CH2, never on, reads "—" throughout.
#include "instrument/scope/CMeasurePane.h"
#include "instrument/shell/ShellDocument.h"
#include "tests/shell/InstrumentRun.h"
#include "tests/support/AudioServer.h"
#include "tests/support/AudioTestMain.h"

#include <QDockWidget>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

using generator::CHsfPropertyCtrl;
using props::CCheckBoxProp;
using props::CListProp;
using scope::CMeasurePane;
using scope::CMeasureStatistics;
using scope::CSbqPropertyCtrl;
using scope::CSbqView;
using testsupport::InstrumentRun;
using testsupport::ModalCatcher;
using Pane = api::ShellFrame::Pane;

namespace {

QString cell(const CMeasurePane& pane, int channel, CMeasureStatistics::Measure row, int column)
{
    const QTableWidgetItem* item = pane.table(channel)->item(row, column);
    return item ? item->text() : QString();
}

// The number a cell shows, NaN for "—" or anything else that is no number.
double number(const CMeasurePane& pane, int channel, CMeasureStatistics::Measure row, int column)
{
    bool ok = false;
    const double value = QLocale().toDouble(cell(pane, channel, row, column), &ok);
    return ok ? value : std::nan("");
}

int count(const CMeasurePane& pane, int channel)
{
    return cell(pane, channel, CMeasureStatistics::Vpp, CMeasurePane::Count).toInt();
}

// Every value of a channel's table reads "—" and every count 0.
bool allMissing(const CMeasurePane& pane, int channel, QString* why)
{
    for (int r = 0; r < CMeasureStatistics::MeasureCount; ++r)
        for (int c = 0; c < CMeasurePane::ColumnCount; ++c) {
            const QString text = cell(pane, channel, CMeasureStatistics::Measure(r), c);
            if (text != (c == CMeasurePane::Count ? QStringLiteral("0") : QStringLiteral("—"))) {
                *why = QStringLiteral("row %1 column %2 reads '%3'").arg(r).arg(c).arg(text);
                return false;
            }
        }
    return true;
}

} // namespace

class TestScopeMeasurePane : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        KA1_REQUIRE_AUDIO_SERVER();
        QCoreApplication::setApplicationName(QStringLiteral("KA1"));
        QVERIFY(m_dir.isValid());
        platform::AppSettings::setStorageFolder(m_dir.path());
    }

    void measuresTheSineOnTheScreen()
    {
        platform::AppSettings settings(QStringLiteral("KA1"));
        ModalCatcher boxes;
        InstrumentRun run = InstrumentRun::start(settings);
        QVERIFY(run.scope && run.scopePane && run.generatorPane);
        QVERIFY(run.frame->activateDocument(shell::ShellDocument::Kind::Scope));
        QVERIFY(!run.frame->dock(Pane::Measurements)->isHidden());
        auto* pane = qobject_cast<CMeasurePane*>(run.frame->paneContents(Pane::Measurements));
        QVERIFY(pane);
        QString why;
        QVERIFY2(allMissing(*pane, 0, &why), qPrintable(why));

        run.scopeItem<CListProp>(CSbqPropertyCtrl::DataSource)->choose(QStringLiteral("演示模式"));
        QCOMPARE(run.scope->source(), int(CSbqView::Demonstration));
        run.scopeItem<CCheckBoxProp>(CSbqPropertyCtrl::DataLeftChannel)->clickedInBox();
        QVERIFY(run.scope->leftOn());
        QCOMPARE(run.generatorPane->selectedChannel(), QStringLiteral("KA1"));
        props::CPropertyGrid* grid = run.generatorPane->grid();
        InstrumentRun::typeNumber(grid, run.generatorPane->property(CHsfPropertyCtrl::DataFrequency), 1000);
        InstrumentRun::typeNumber(grid, run.generatorPane->property(CHsfPropertyCtrl::DataPeak), 700);

        // Once the new amplitude is on the screen, the statistics start again from "复位".
        QTRY_VERIFY_WITH_TIMEOUT(
            std::abs(number(*pane, 0, CMeasureStatistics::Vpp, CMeasurePane::Current) - 1400) < 2, 10000);
        QPushButton* resetButton = nullptr;
        for (QPushButton* button : pane->findChildren<QPushButton*>())
            if (button->text() == QStringLiteral("复位"))
                resetButton = button;
        QVERIFY(resetButton);
        resetButton->click();
        QVERIFY2(allMissing(*pane, 0, &why), qPrintable(why));
        QTRY_VERIFY_WITH_TIMEOUT(count(*pane, 0) >= 3, 10000);

        // A sine of amplitude A = 700 mV and f = 1000 Hz: Vpp 2A, RMS A/√2, period 1/f, duty 50 %,
        // 10-90 % in (asin 0.8 − asin(−0.8)) / (2π f), no harmonics. The span is a whole screen of
        // tens of periods: a part period moves the mean by at most A/(π·periods).
        const double pi = 4 * std::atan(1.0);
        const double edgeUs = 2e6 * std::asin(0.8) / (2 * pi * 1000);
        struct Expected {
            CMeasureStatistics::Measure row;
            double value;
            double tolerance;
        };
        const Expected expected[] = {
            {CMeasureStatistics::Vpp, 1400, 2},
            {CMeasureStatistics::Maximum, 700, 1},
            {CMeasureStatistics::Minimum, -700, 1},
            {CMeasureStatistics::Mean, 0, 5},
            {CMeasureStatistics::Rms, 700 / std::sqrt(2.0), 2},
            {CMeasureStatistics::AcRms, 700 / std::sqrt(2.0), 2},
            {CMeasureStatistics::Frequency, 1000, 0.5},
            {CMeasureStatistics::Period, 1000, 0.5},
            {CMeasureStatistics::Duty, 50, 0.5},
            {CMeasureStatistics::Rise, edgeUs, 3},
            {CMeasureStatistics::Fall, edgeUs, 3},
            {CMeasureStatistics::Thd, 0, 0.01},
        };
        for (const Expected& e : expected)
            for (int column :
                 {CMeasurePane::Current, CMeasurePane::Minimum, CMeasurePane::Maximum, CMeasurePane::Mean}) {
                const double shown = number(*pane, 0, e.row, column);
                QVERIFY2(std::abs(shown - e.value) <= e.tolerance,
                         qPrintable(QStringLiteral("row %1 column %2: %3, expected %4 ± %5")
                                        .arg(e.row)
                                        .arg(column)
                                        .arg(cell(*pane, 0, e.row, column))
                                        .arg(e.value)
                                        .arg(e.tolerance)));
            }
        // The statistics count on with the screen; CH2 is off and gives nothing.
        const int counted = count(*pane, 0);
        QTRY_VERIFY_WITH_TIMEOUT(count(*pane, 0) > counted, 10000);
        QVERIFY2(allMissing(*pane, 1, &why), qPrintable(why));

        // KA1 switched off: its table reads "—" and stays so.
        run.scopeItem<CCheckBoxProp>(CSbqPropertyCtrl::DataLeftChannel)->clickedInBox();
        QVERIFY(!run.scope->leftOn());
        QVERIFY2(allMissing(*pane, 0, &why), qPrintable(why));
        QTest::qWait(200);
        QVERIFY2(allMissing(*pane, 0, &why), qPrintable(why));
        QCOMPARE(boxes.texts.join(QLatin1Char('|')), QString());
    }

    // With the channels combined only the combination is drawn (under KA1): CH2's table reads "—"
    // instead of its last values, KA1's starts again, and both count again once the combination is off.
    void combinationClearsTheTables()
    {
        platform::AppSettings settings(QStringLiteral("KA1"));
        ModalCatcher boxes;
        InstrumentRun run = InstrumentRun::start(settings);
        QVERIFY(run.scope && run.scopePane);
        QVERIFY(run.frame->activateDocument(shell::ShellDocument::Kind::Scope));
        auto* pane = qobject_cast<CMeasurePane*>(run.frame->paneContents(Pane::Measurements));
        QVERIFY(pane);
        run.scopeItem<CListProp>(CSbqPropertyCtrl::DataSource)->choose(QStringLiteral("演示模式"));
        run.scopeItem<CCheckBoxProp>(CSbqPropertyCtrl::DataLeftChannel)->clickedInBox();
        run.scopeItem<CCheckBoxProp>(CSbqPropertyCtrl::DataRightChannel)->clickedInBox();
        QVERIFY(run.scope->leftOn() && run.scope->rightOn());
        QTRY_VERIFY_WITH_TIMEOUT(count(*pane, 0) >= 2 && count(*pane, 1) >= 2, 10000);

        QString why;
        run.scope->SetTimeOp(scope::CChannelPipeline::Sum);
        QVERIFY2(allMissing(*pane, 1, &why), qPrintable(why));
        QVERIFY(count(*pane, 0) == 0);
        QTRY_VERIFY_WITH_TIMEOUT(count(*pane, 0) >= 2, 10000);
        QVERIFY2(allMissing(*pane, 1, &why), qPrintable(why));

        run.scope->SetTimeOp(scope::CChannelPipeline::NoOp);
        QTRY_VERIFY_WITH_TIMEOUT(count(*pane, 0) >= 1 && count(*pane, 1) >= 1, 10000);
        QCOMPARE(boxes.texts.join(QLatin1Char('|')), QString());
    }

private:
    QTemporaryDir m_dir;
};

KA1_AUDIO_TEST_MAIN(TestScopeMeasurePane)
#include "tst_scope_measure_pane.moc"
