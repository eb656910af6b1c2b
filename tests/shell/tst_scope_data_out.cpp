// Data out of the oscilloscope in the instrument's main window, in demonstration mode (the
// generator played through the private audio server) with KA1 a 1000 Hz sine of ±700 mV:
// "导出数据…" from the menu writes the span the screen shows (t_s and KA1 in mV, the screen's
// samples at the sound card's scale, the rows of the visible time window), "复制数据" puts the same
// text on the clipboard, the analysis plot's spectrum exports with its peak at 1000 Hz, a
// combination of the channels exports as one column named by it, the context
// menu and the "数据操作" items offer both commands, a file that cannot be written is refused with a
// message and leaves nothing, and "保存图像" as SVG writes a vector picture of the plots.
#include "instrument/api/CommandIds.h"
#include "instrument/scope/CSbqDataExport.h"
#include "instrument/scope/CSbqRecording.h"
#include "instrument/shell/ShellDocument.h"
#include "plot/CPfxPlot.h"
#include "plot/CPlot.h"
#include "plot/ScopeRanges.h"
#include "tests/shell/InstrumentRun.h"
#include "tests/support/AudioServer.h"
#include "tests/support/AudioTestMain.h"
#include "tests/support/CsvTable.h"

#include <QAction>
#include <QClipboard>
#include <QMenu>
#include <QPainter>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTreeWidgetItem>
#include <QtTest>

#include <algorithm>
#include <cmath>

using props::CCheckBoxProp;
using props::CListProp;
using scope::CSbqPropertyCtrl;
using scope::CSbqTreeCtrl;
using scope::CSbqView;
using testsupport::CsvTable;
using testsupport::InstrumentRun;
using testsupport::ModalCatcher;
namespace cmd = api::cmd;

namespace {

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

double number(const std::string& cell)
{
    return CsvTable::number(cell).value_or(std::nan(""));
}

} // namespace

class TestScopeDataOut : public QObject
{
    Q_OBJECT

    // Runs a command as the menu does (the frame routes it to the active view).
    void trigger(int command)
    {
        m_run.frame->updateCommandStates();
        QAction* action = m_run.frame->commandAction(command);
        QVERIFY(action);
        QVERIFY2(action->isEnabled(), qPrintable(action->text()));
        action->trigger();
    }

private slots:
    void initTestCase()
    {
        KA1_REQUIRE_AUDIO_SERVER();
        QCoreApplication::setApplicationName(QStringLiteral("KA1"));
        QVERIFY(m_dir.isValid());
        platform::AppSettings::setStorageFolder(m_dir.path());
        m_settings = std::make_unique<platform::AppSettings>(QStringLiteral("KA1"));
        m_run = InstrumentRun::start(*m_settings);
        QVERIFY(m_run.scope && m_run.scopePane && m_run.generatorPane && m_run.tree);
        QVERIFY(m_run.frame->activateDocument(shell::ShellDocument::Kind::Scope));
        m_run.scope->dataExport().setPathChooser([this] { return m_target; });
        m_run.scope->setMessageSink([this](const QString& text) { m_messages.append(text); });

        m_run.scopeItem<CListProp>(CSbqPropertyCtrl::DataSource)->choose(QStringLiteral("演示模式"));
        QCOMPARE(m_run.scope->source(), int(CSbqView::Demonstration));
        m_run.scopeItem<CCheckBoxProp>(CSbqPropertyCtrl::DataLeftChannel)->clickedInBox();
        QVERIFY(m_run.scope->leftOn());
        props::CPropertyGrid* grid = m_run.generatorPane->grid();
        InstrumentRun::typeNumber(
            grid, m_run.generatorPane->property(generator::CHsfPropertyCtrl::DataFrequency), 1000);
        InstrumentRun::typeNumber(grid, m_run.generatorPane->property(generator::CHsfPropertyCtrl::DataPeak),
                                  700);
        // The sine of the new amplitude is on the screen: ±700 mV is ±22937 sample units.
        QTRY_VERIFY_WITH_TIMEOUT(
            [this] {
                const auto v = m_run.scope->screen()->seriesValues(QStringLiteral("KA1"));
                return !v.empty() && std::abs(*std::max_element(v.begin(), v.end()) - 22937) <= 30;
            }(),
            10000);
    }

    void screenSpanToFileAndClipboard()
    {
        m_run.scope->screen()->setFocus();
        m_target = m_dir.filePath(QStringLiteral("screen.csv"));
        // Export and copy run one after the other without a block between them: the same span.
        trigger(cmd::ExportData);
        const std::vector<int32_t> frame = m_run.scope->screen()->seriesValues(QStringLiteral("KA1"));
        trigger(cmd::CopyData);
        QCOMPARE(m_messages, QStringList());
        const QByteArray text = readFile(m_target);
        QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromUtf8(text));

        const CsvTable csv = CsvTable::parse(text.toStdString());
        QVERIFY(csv.ok);
        QCOMPARE(csv.header, (std::vector<std::string>{"t_s", "KA1_mV"}));
        // The screen shows ten divisions of its time base, here within the frame.
        const double rate = m_run.scope->sampleRate();
        const double shownSeconds =
            double(plot::scope::visibleSpan(m_run.scope->screen()->xAxis(),
                                            m_run.scope->screen()->look().horizontalDivisions)) /
            1e9;
        QVERIFY2(std::abs(double(csv.rows.size()) - shownSeconds * rate) <= 1.0,
                 qPrintable(QStringLiteral("%1 rows for %2 s").arg(csv.rows.size()).arg(shownSeconds)));
        // Each row is a sample of the screen's frame at 1000 ÷ 32767 mV per unit, and a point of
        // the ±700 mV sine: the rows' period is 1 ms.
        const int64_t first = std::llround(number(csv.rows.front()[0]) * rate);
        double peak = 0;
        int rising = 0;
        for (size_t i = 0; i < csv.rows.size(); ++i) {
            const double t = number(csv.rows[i][0]);
            QCOMPARE(std::llround(t * rate), first + int64_t(i));
            const double mv = number(csv.rows[i][1]);
            QVERIFY(std::abs(mv - frame.at(size_t(first) + i) * 1000.0 / 32767) < 1e-5);
            peak = std::max(peak, std::abs(mv));
            if (i > 0 && number(csv.rows[i - 1][1]) < 0 && mv >= 0)
                ++rising;
        }
        QVERIFY2(std::abs(peak - 700) < 1.5, qPrintable(QString::number(peak)));
        const int periods = int(shownSeconds * 1000);
        QVERIFY2(std::abs(rising - periods) <= 1,
                 qPrintable(QStringLiteral("%1 rising crossings").arg(rising)));
    }

    void analysisToFileAndClipboard()
    {
        m_run.scope->analyses().selectAnalysis(scope::CAnalysisSelection::LinearSpectrum, true);
        plot::CPfxPlot* analysis = m_run.scope->analysisPlot();
        QVERIFY(analysis->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(
            [analysis] {
                const auto v = analysis->seriesValues(QStringLiteral("幅频(KA1)"));
                return !v.empty() && *std::max_element(v.begin(), v.end()) > 100;
            }(),
            10000);
        analysis->setFocus();
        m_target = m_dir.filePath(QStringLiteral("spectrum.csv"));
        trigger(cmd::ExportData);
        trigger(cmd::CopyData);
        QCOMPARE(m_messages, QStringList());
        const QByteArray text = readFile(m_target);
        QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromUtf8(text));

        const CsvTable csv = CsvTable::parse(text.toStdString());
        QVERIFY(csv.ok);
        QCOMPARE(csv.header, (std::vector<std::string>{"f_Hz", "幅频(KA1) (mV)"}));
        const int n = m_run.scope->fftSize();
        QCOMPARE(csv.rows.size(), size_t(n / 2));
        const double rate = m_run.scope->sampleRate();
        size_t top = 0;
        for (size_t k = 0; k < csv.rows.size(); ++k) {
            QCOMPARE(number(csv.rows[k][0]), double(k) * rate / n);
            if (number(csv.rows[k][1]) > number(csv.rows[top][1]))
                top = k;
        }
        QVERIFY2(std::abs(number(csv.rows[top][0]) - 1000) <= rate / n, csv.rows[top][0].c_str());
        m_run.scope->setShowAnalysis(false);
    }

    // With a combination of the channels the screen draws it alone: one column named by it, the
    // screen's samples of the combined trace.
    void combinationIsOneColumn()
    {
        m_run.scopeItem<CCheckBoxProp>(CSbqPropertyCtrl::DataRightChannel)->clickedInBox();
        QVERIFY(m_run.scope->rightOn());
        m_run.scope->analyses().setTimeOp(1);
        const uint64_t blocks = m_run.scope->blocksHandled();
        QTRY_VERIFY_WITH_TIMEOUT(m_run.scope->blocksHandled() > blocks + 1, 10000);
        m_run.scope->screen()->setFocus();
        m_target = m_dir.filePath(QStringLiteral("sum.csv"));
        trigger(cmd::ExportData);
        const std::vector<int32_t> frame = m_run.scope->screen()->seriesValues(QStringLiteral("KA1"));
        QCOMPARE(m_messages, QStringList());
        const CsvTable csv = CsvTable::parse(readFile(m_target).toStdString());
        QVERIFY(csv.ok);
        QCOMPARE(csv.header, (std::vector<std::string>{"t_s", "KA1+CH2_mV"}));
        QVERIFY(!csv.rows.empty());
        const int64_t first = std::llround(number(csv.rows.front()[0]) * m_run.scope->sampleRate());
        for (size_t i = 0; i < csv.rows.size(); ++i)
            QVERIFY(std::abs(number(csv.rows[i][1]) - frame.at(size_t(first) + i) * 1000.0 / 32767) < 1e-5);
        m_run.scope->analyses().setTimeOp(0);
        m_run.scopeItem<CCheckBoxProp>(CSbqPropertyCtrl::DataRightChannel)->clickedInBox();
        QVERIFY(!m_run.scope->rightOn());
    }

    // The plots' context menu and the "数据操作" items carry both commands; the item runs the
    // command as the menu does.
    void contextMenuAndDataItems()
    {
        plot::CPlot* screen = m_run.scope->screen();
        emit screen->rightButtonPressed(QPoint(50, 50));
        QMenu* menu = m_run.scope->findChild<QMenu*>(QStringLiteral("示波器弹出菜单"));
        QVERIFY(menu);
        QVERIFY(menu->actions().contains(m_run.frame->commandAction(cmd::ExportData)));
        QVERIFY(menu->actions().contains(m_run.frame->commandAction(cmd::CopyData)));
        menu->close();
        QCOMPARE(m_run.frame->commandAction(cmd::ExportData)->text(), QStringLiteral("导出数据…"));
        QCOMPARE(m_run.tree->dataItem(CSbqTreeCtrl::ExportData)->text(0), QStringLiteral("导出数据…"));
        QCOMPARE(m_run.tree->dataItem(CSbqTreeCtrl::CopyData)->text(0), QStringLiteral("复制数据"));
        QCOMPARE(m_run.tree->dataItem(CSbqTreeCtrl::CopyData)->parent()->text(0), QStringLiteral("数据"));

        screen->setFocus();
        QGuiApplication::clipboard()->clear();
        QVERIFY(m_run.tree->runDataCommand(CSbqTreeCtrl::CopyData));
        QCOMPARE(m_messages, QStringList());
        QCOMPARE(QGuiApplication::clipboard()->text().section(QLatin1Char('\n'), 0, 0),
                 QStringLiteral("t_s,KA1_mV"));
        m_target = m_dir.filePath(QStringLiteral("item.csv"));
        QVERIFY(m_run.tree->runDataCommand(CSbqTreeCtrl::ExportData));
        QVERIFY(readFile(m_target).startsWith("t_s,KA1_mV\n"));
    }

    // A path that cannot be written (its folder is a file) gets a message naming it, and nothing
    // is left beside it.
    void unwritablePathRefused()
    {
        QTemporaryDir dir;
        QFile blocker(dir.filePath(QStringLiteral("plain")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        m_target = dir.filePath(QStringLiteral("plain/screen.csv"));
        m_run.scope->screen()->setFocus();
        trigger(cmd::ExportData);
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages.front().contains(QDir::toNativeSeparators(m_target)),
                 qPrintable(m_messages.front()));
        m_messages.clear();
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{"plain"});
    }

    // "保存图像" as SVG: both plots of the split view, as vector elements, drawn by QSvgRenderer.
    void svgOfThePlots()
    {
        m_run.scope->setLayoutMode(CSbqView::TopBottomLayout);
        m_run.scope->recording()->setPathChooser(
            [this](scope::CSbqRecording::PathKind) { return m_dir.filePath(QStringLiteral("scope.svg")); });
        m_run.scope->recording()->SaveImage();
        QCOMPARE(m_messages, QStringList());
        const QByteArray svg = readFile(m_dir.filePath(QStringLiteral("scope.svg")));
        QSvgRenderer renderer(svg);
        QVERIFY(renderer.isValid());
        QCOMPARE(renderer.viewBox().size(), m_run.scope->size());
        QVERIFY(svg.contains("<path") || svg.contains("<polyline"));
        QVERIFY(!svg.contains("<image"));
        // Both plots' titles are texts of the picture.
        QVERIFY(QString::fromUtf8(svg).contains(QStringLiteral("线性频谱")));
        QImage drawn(m_run.scope->size(), QImage::Format_ARGB32);
        drawn.fill(Qt::white);
        {
            QPainter p(&drawn);
            renderer.render(&p);
        }
        int coloured = 0;
        for (int y = 0; y < drawn.height(); y += 2)
            for (int x = 0; x < drawn.width(); x += 2)
                coloured += drawn.pixel(x, y) != qRgb(255, 255, 255);
        QVERIFY2(coloured > drawn.width() * drawn.height() / 8, "the plots are drawn");
        m_run.scope->setLayoutMode(CSbqView::SingleLayout);
    }

    void cleanupTestCase()
    {
        if (m_run.scope && m_run.scope->leftOn())
            m_run.scopeItem<CCheckBoxProp>(CSbqPropertyCtrl::DataLeftChannel)->clickedInBox();
        m_run = {};
        m_settings.reset();
    }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<platform::AppSettings> m_settings;
    InstrumentRun m_run;
    ModalCatcher m_boxes;
    QString m_target;
    QStringList m_messages;
};

KA1_AUDIO_TEST_MAIN(TestScopeDataOut)
#include "tst_scope_data_out.moc"
