// The designer's hand-over end to end: the instrument's main window (this process, offscreen, with
// hand-over names of its own as KA1 gets them from --ipc-suffix) and the designer's command line
// `Sorvane design … -o` as a real process. The saved filter appears under "已设计滤波器"; a channel filtered
// with it shows the filtered signal.
#include "instrument/api/ShellFrame.h"
#include "instrument/scope/CSbqTreeCtrl.h"
#include "instrument/scope/CSbqView.h"
#include "instrument/shell/CMainFrame.h"
#include "platform/core/AppSettings.h"
#include "platform/core/HandoverReceiver.h"

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <cmath>
#include <vector>

namespace {

QString g_suffix;

double rms(const std::vector<int32_t>& x, size_t from)
{
    double sum = 0;
    for (size_t i = from; i < x.size(); ++i)
        sum += double(x[i]) * x[i];
    return std::sqrt(sum / double(x.size() - from));
}

} // namespace

class TstScopeFilterHandover : public QObject
{
    Q_OBJECT

private slots:
    void savedFilterFiltersAChannel()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        platform::AppSettings::setStorageFolder(dir.path());
        platform::AppSettings settings(QStringLiteral("KA1"));
        shell::CMainFrame frame(settings);
        shell::ViewFactory::Settings viewSettings;
        viewSettings.ipcSuffix = g_suffix;
        frame.setViewSettings(viewSettings);
        frame.openInitialDocuments();
        frame.show();

        auto* tree =
            qobject_cast<scope::CSbqTreeCtrl*>(frame.paneContents(api::ShellFrame::Pane::AnalysisTree));
        QVERIFY(tree);
        QVERIFY(tree->receiver());
        QCOMPARE(tree->receiver()->state(), platform::HandoverReceiver::State::Open);
        auto* view = frame.findChild<scope::CSbqView*>();
        QVERIFY(view);

        // The designer saves a 5 kHz lowpass for 48000 samples per second.
        const QString file = dir.filePath(QStringLiteral("lp5k.fdd"));
        QProcess designer;
        designer.start(QStringLiteral(KA1_BIN_DIR "/Sorvane"),
                       {QStringLiteral("design"), QStringLiteral("fir"), QStringLiteral("--band"),
                        QStringLiteral("lowpass"), QStringLiteral("--fs"), QStringLiteral("48000"),
                        QStringLiteral("--f1"), QStringLiteral("4000"), QStringLiteral("--f3"),
                        QStringLiteral("7000"), QStringLiteral("--as"), QStringLiteral("60"),
                        QStringLiteral("-o"), file, QStringLiteral("--ipc-suffix"), g_suffix});
        QVERIFY2(designer.waitForFinished(60000), "the designer did not finish");
        QCOMPARE(designer.exitCode(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(tree->filterItemNames(), QStringList{"lp5k"}, 10000);

        // KA1 filtered with it: a 1 kHz tone passes, a 15 kHz tone goes.
        tree->chooseChannelFilter(0, QStringLiteral("lp5k"));
        QVERIFY(tree->filteringChecked());
        QVERIFY(view->analyses().filters().isOn(0));
        const int n = 8192;
        view->pipeline().switchOn(scope::CChannelPipeline::Left, n);
        std::vector<int32_t> tone1k(n), both(n);
        for (int i = 0; i < n; ++i) {
            tone1k[size_t(i)] = int32_t(std::lround(8000 * std::sin(2 * M_PI * 1000 * i / 48000.0)));
            both[size_t(i)] =
                tone1k[size_t(i)] + int32_t(std::lround(8000 * std::sin(2 * M_PI * 15000 * i / 48000.0)));
        }
        view->pipeline().setTriggerMode(scope::CChannelPipeline::Left,
                                        2); // no trigger: the display is the block
        std::vector<int32_t> block = both;
        view->sourceBlock(scope::CChannelPipeline::Left, block.data(), n);
        const std::vector<int32_t>& shown = view->pipeline().display(scope::CChannelPipeline::Left);
        const double before = rms(both, 1000);
        const double after = rms(shown, 1000);
        const double pure = rms(tone1k, 1000);
        QVERIFY2(std::abs(after - pure) < 0.05 * pure,
                 qPrintable(QStringLiteral("before %1 after %2 tone %3").arg(before).arg(after).arg(pure)));
        QVERIFY(before > 1.3 * after);
        QCOMPARE(frame.statusPaneText(api::ShellFrame::StatusLeftText), QStringLiteral("左通道  启动滤波"));
    }
};

int main(int argc, char* argv[])
{
    g_suffix = QStringLiteral("e2e-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    QApplication app(argc, argv);
    TstScopeFilterHandover test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_scope_filter_handover.moc"
