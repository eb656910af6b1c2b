// The analysis pane of the instrument's main window (offscreen) runs the oscilloscope view's data
// commands: its "数据操作" items follow the view's command states, and a recording loads into the
// record view, exports its samples as CSV and unloads again from the pane.
#include "instrument/api/ShellFrame.h"
#include "instrument/recording/engine/CWaveFile.h"
#include "instrument/scope/CSbqDataExport.h"
#include "instrument/scope/CSbqRecording.h"
#include "instrument/scope/CSbqTreeCtrl.h"
#include "instrument/scope/CSbqView.h"
#include "instrument/shell/CMainFrame.h"
#include "platform/core/AppSettings.h"
#include "plot/CPlot.h"
#include "tests/support/CsvTable.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <cmath>
#include <vector>

using Item = scope::CSbqTreeCtrl::DataItem;

class TstScopeDataItems : public QObject
{
    Q_OBJECT

    static bool enabled(scope::CSbqTreeCtrl* tree, Item item)
    {
        return tree->dataItem(item)->flags().testFlag(Qt::ItemIsEnabled);
    }

private slots:
    void paneItemsRunTheViewsCommands()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        platform::AppSettings::setStorageFolder(dir.path());
        platform::AppSettings settings(QStringLiteral("KA1"));
        shell::CMainFrame frame(settings);
        frame.openInitialDocuments();
        frame.show();

        auto* tree =
            qobject_cast<scope::CSbqTreeCtrl*>(frame.paneContents(api::ShellFrame::Pane::AnalysisTree));
        QVERIFY(tree);
        auto* view = frame.findChild<scope::CSbqView*>();
        QVERIFY(view);
        QStringList messages;
        view->setMessageSink([&messages](const QString& text) { messages << text; });
        const QString file = dir.filePath(QStringLiteral("rec.wav"));
        view->recording()->setPathChooser([&file](scope::CSbqRecording::PathKind) { return file; });
        QDir(dir.path()).mkpath(QStringLiteral("stores"));
        view->recording()->setTempFolder(dir.filePath(QStringLiteral("stores")));
        {
            recording::CWaveFile writer;
            writer.setFormat(recording::PcmFormat::pcm(1, 16, 8000));
            QVERIFY(writer.create(file.toStdString()));
            std::vector<int32_t> ramp(8000);
            for (int i = 0; i < 8000; ++i)
                ramp[size_t(i)] = i;
            QVERIFY(writer.write16(0, ramp.data(), 8000));
            QVERIFY(writer.closeWriting());
        }

        // Nothing recorded, loaded or shown yet.
        QVERIFY(enabled(tree, Item::StartRecording));
        QVERIFY(enabled(tree, Item::LoadData));
        QVERIFY(!enabled(tree, Item::StopRecording));
        QVERIFY(!enabled(tree, Item::UnloadData));
        QVERIFY(!enabled(tree, Item::UnloadImage));
        QVERIFY(!enabled(tree, Item::ExportData));
        QVERIFY(!enabled(tree, Item::CopyData));

        QVERIFY(tree->runDataCommand(Item::LoadData));
        QTRY_VERIFY_WITH_TIMEOUT(view->recording()->isLoaded(), 20000);
        QVERIFY(view->screen()->recordView());
        QTRY_VERIFY(enabled(tree, Item::UnloadData));
        QVERIFY(!enabled(tree, Item::LoadData));

        // "导出数据…" on the screen writes the recording's samples of the span shown at its rate
        // (every sample, not the points the screen draws):
        // the ramp's sample k, at time k ÷ 8000 s, is k units of 1000 ÷ 32767 mV.
        view->screen()->setFocus();
        QTRY_VERIFY(enabled(tree, Item::ExportData));
        const QString table = dir.filePath(QStringLiteral("span.csv"));
        view->dataExport().setPathChooser([&table] { return table; });
        QVERIFY(tree->runDataCommand(Item::ExportData));
        QFile written(table);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const testsupport::CsvTable csv = testsupport::CsvTable::parse(written.readAll().toStdString());
        QVERIFY(csv.ok);
        QCOMPARE(csv.header, (std::vector<std::string>{"t_s", "KA1_mV"}));
        // Just loaded, the screen shows the whole second.
        QCOMPARE(csv.rows.size(), size_t(8000));
        const long long first =
            std::llround(testsupport::CsvTable::number(csv.rows.front()[0]).value_or(-1) * 8000);
        for (size_t i = 0; i < csv.rows.size(); ++i) {
            const long long k =
                std::llround(testsupport::CsvTable::number(csv.rows[i][0]).value_or(-1) * 8000);
            QCOMPARE(k, first + (long long)i);
            const double mv = testsupport::CsvTable::number(csv.rows[i][1]).value_or(-1);
            QVERIFY2(std::abs(mv * 32767 / 1000 - double(k)) < 1e-3, csv.rows[i][1].c_str());
        }
        QVERIFY(tree->runDataCommand(Item::UnloadData));
        QVERIFY(!view->recording()->isLoaded());
        QVERIFY(!view->screen()->recordView());
        QVERIFY(QDir(dir.filePath(QStringLiteral("stores"))).isEmpty());
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TstScopeDataItems)
#include "tst_scope_data_items.moc"
