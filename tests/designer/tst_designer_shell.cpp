// The designer's main window driven through its menus, tool bars and real dialogs.
#include "DesignerTestSupport.h"

#include "designer/app/CChildFrame.h"
#include "designer/app/CExportDlg.h"
#include "designer/app/CFileSaveDlg.h"
#include "designer/app/CFirDesignDlg.h"
#include "designer/app/CFupindBView.h"
#include "designer/app/CIirDesignDlg.h"
#include "designer/app/CInfoBar.h"
#include "designer/app/CMainFrame.h"
#include "designer/app/CResponseView.h"
#include "designer/app/ClingjidianView.h"
#include "designer/app/ViewKind.h"
#include "dsp/filters/CFirFilter.h"
#include "dsp/filters/CIirFilter.h"
#include "plot/CPfxPlot.h"
#include "tests/support/GuideCheck.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QSet>
#include <QSignalSpy>
#include <QSvgRenderer>
#include <QTest>
#include <QToolBar>

using designer::CMainFrame;
using designer::ViewKind;
using namespace designer_test;

namespace {

// One bit per view kind, seven bits in all, as openViews() reports them; the slots clear single
// bits, 0x10 once the Qunshiyan frame is closed and 0x02 once the Xiangpin frame is closed, e.g.
// 0x7F & ~0x10 = 0x6F.
constexpr unsigned kAllViews = 0x7F;

// Presses the dialog's child named "ctl1"; every design helper ends with it, and it is the path
// after which the frame shows the new design, unlike ctl2 in cancelledDesignChangesNothing.
void clickDesign(QDialog* dlg)
{
    auto* button = dlg->findChild<QPushButton*>(QStringLiteral("ctl1"));
    QVERIFY(button);
    button->click();
}

// Opens the FIR design dialog through its command and, while it is up, applies the optional edits
// and then presses ctl1. The handler is registered before trigger() because the checks that follow
// each call expect the dialog to have been dealt with by the time trigger() returns; an empty edit
// leaves the dialog's values as they are.
void designFir(CMainFrame& frame, std::function<void(designer::CFirDesignDlg*)> edit = {})
{
    whenModal<designer::CFirDesignDlg>([edit](designer::CFirDesignDlg* dlg) {
        if (edit)
            edit(dlg);
        clickDesign(dlg);
    });
    frame.action(32774)->trigger();
}

// Same as designFir for the IIR dialog, which more than one command opens (32810 and 32788 here),
// so the caller names the command; the frame's current kind afterwards follows it, Analog for
// 32810 and Iir for 32788.
void designIir(CMainFrame& frame, int command, std::function<void(designer::CIirDesignDlg*)> edit = {})
{
    whenModal<designer::CIirDesignDlg>([edit](designer::CIirDesignDlg* dlg) {
        if (edit)
            edit(dlg);
        clickDesign(dlg);
    });
    frame.action(command)->trigger();
}

// Types into a dialog's edit as a user would (textEdited fires) and leaves it.
void typeInto(QWidget* dlg, const char* name, const QString& text)
{
    auto* edit = dlg->findChild<QLineEdit*>(QString::fromLatin1(name));
    QVERIFY2(edit, name);
    edit->setFocus();
    // selectAll before keyClicks makes the typed text replace the old value instead of being added
    // to it, e.g. "21" over "1201" gives "21", not "120121".
    edit->selectAll();
    QTest::keyClicks(edit, text);
    // Focus never leaves the edit here, so editingFinished is emitted by hand; a handler that acts
    // only on a finished entry would otherwise never see the new value.
    emit edit->editingFinished();
}

// Values of the active series of a view's plot. An empty vector means either that the view is
// closed or that its plot has no active series yet, which is how the Lingjidian view looks while
// its background work is still running.
std::vector<std::int32_t> seriesOf(const CMainFrame& frame, ViewKind kind)
{
    designer::CResponseView* v = frame.view(kind);
    if (!v)
        return {};
    plot::CPfxPlot* p = v->plot();
    const QString name = p->activeSeries();
    return name.isEmpty() ? std::vector<std::int32_t>{} : p->seriesValues(name);
}

// Counts as overlap only when the shared rectangle is more than one pixel in both directions, so
// neighbouring tiles that share a border line pass: with a covering x 0..99 and b starting at x
// 99, the intersection is 1 wide and the result is false.
bool overlaps(const QRect& a, const QRect& b)
{
    return a.intersected(b).width() > 1 && a.intersected(b).height() > 1;
}

// Designs an IIR filter with the filter class itself and writes it as an .fdd file for the
// open-file path. Returns an empty string if Estimate() gives no order, Design() reports failure
// or writing fails; the caller checks for empty before using the path.
QString writeIirFile(const QString& folder)
{
    dsp::CIirFilter f;
    f.SetType(2);
    f.SetSampleRate(48000);
    f.SetF1(12000);
    f.SetF2(15000);
    f.SetF3(9000);
    f.SetF4(18000);
    f.SetPassAttenuation(3);
    f.SetStopAttenuation(30);
    f.SetPrototype(dsp::CIirFilter::ChebyshevI);
    f.SetMethod(dsp::CIirFilter::Bilinear);
    if (f.Estimate() <= 0 || f.Design() < 0)
        return {};
    const QString path = folder + QStringLiteral("/bp_cheby.fdd");
    return f.WriteFile(path.toStdString()) ? path : QString();
}

} // namespace

// Each slot runs against a fresh main frame made in init() and destroyed in cleanup(), so no
// design, open view or action state carries from one slot to the next; only the temporary
// directory and the temporary settings last across slots.
class DesignerShellTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void startsWithPlainMenuAndNoViews();
    void firDesignOpensSevenViewsSideBySide();
    void cancelledDesignChangesNothing();
    void analogDesignKeepsViewsWithoutGroupDelay();
    void closedPhaseViewReopensAndDraws();
    void floatingPaneFollowsItsCommand();
    void trackingStopsAtFirstClosedKind();
    void cascadeSkipsDisabledWindows();
    void zoomGoesToActiveView();
    void newerDesignSupersedesLongRootSearch();
    void saveRefusesOtherExtensions();
    void saveWritesFileAndMarksDesignSaved();
    void unwritableSaveSaysSoAndKeepsDesignUnsaved();
    void saveDisabledWhileAnalogIsCurrent();
    void openingIirWhileFirIsCurrent();
    void refusedFilesChangeNothing_data();
    void refusedFilesChangeNothing();
    void quittingWithUnsavedDesignAsks();
    void looksAreStored();
    void pictureOfAnalogDesign();
    void exportDialogShowsTheQuantisedResponseAndWritesTheFile();
    void userGuideOpensFromTheHelpMenuAndF1();

private:
    // Owned here so cleanup() can wait for the frame's background work before destroying it; null
    // only between cleanup() and the next init().
    std::unique_ptr<CMainFrame> m_frame;
    // Created once for all slots, so files written by one slot stay for the later ones; each slot
    // therefore uses its own file names.
    QTemporaryDir m_dir;
};

void DesignerShellTest::initTestCase()
{
    // Settings are redirected before any frame exists, so every frame made in init() and the looks
    // stored by looksAreStored use the temporary store.
    useTemporarySettings();
    QVERIFY(m_dir.isValid());
}

void DesignerShellTest::init()
{
    // The frame's name carries the process id, e.g. pid 4321 gives "shelltest-4321", so each run
    // of the binary gets its own name.
    m_frame =
        std::make_unique<CMainFrame>(QStringLiteral("shelltest-%1").arg(QCoreApplication::applicationPid()));
    // Off so that destroying the frame in cleanup() never stops on a question about an unsaved
    // design; quittingWithUnsavedDesignAsks turns it back on for itself.
    m_frame->setConfirmDiscard(false);
    m_frame->show();
    // Shown explicitly because floatingPaneFollowsItsCommand starts from a visible info bar with
    // its command checked.
    m_frame->infoBar()->show();
    // Waits until the window is on screen so geometry, focus and grab() in the slots see a
    // laid-out window.
    QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
}

void DesignerShellTest::cleanup()
{
    // Waits up to 20 s for background work such as the Lingjidian computation, so the frame is not
    // destroyed while that work runs; a slot that closed the frame still leaves the object here.
    if (m_frame)
        m_frame->waitForBackgroundWork(20000);
    m_frame.reset();
}

void DesignerShellTest::startsWithPlainMenuAndNoViews()
{
    QCOMPARE(m_frame->openViews(), 0u);
    QCOMPARE(m_frame->current(), CMainFrame::Current::None);
    QVERIFY(m_frame->workspace()->subWindowList().isEmpty());
    // The tools and window menus stay hidden until a design exists, and 32786, the save command
    // used below, starts disabled.
    QVERIFY(!m_frame->menu(QStringLiteral("工具(&T)"))->menuAction()->isVisible());
    QVERIFY(!m_frame->menu(QStringLiteral("窗口(&W)"))->menuAction()->isVisible());
    QVERIFY(!m_frame->action(32786)->isEnabled());
    // No filter, nothing to show: the seven view commands wait for a design.
    for (const auto& info : designer::kViewKinds)
        QVERIFY(!m_frame->action(info.command)->isEnabled());
    QCOMPARE(m_frame->windowTitle(), QStringLiteral("Sorvane"));
    // Every tool-bar button shows a picture (a missing resource leaves a bare text button).
    for (QToolBar* bar : m_frame->findChildren<QToolBar*>()) {
        for (QAction* act : bar->actions()) {
            // Separators and actions that carry a submenu are skipped; for the rest an icon that
            // is non-null but yields no 24-pixel pixmap also fails, which catches an icon whose
            // image could not be loaded.
            if (!act->isSeparator() && !act->menu())
                QVERIFY2(!act->icon().isNull() && !act->icon().pixmap(24).isNull(), qPrintable(act->text()));
        }
    }
    // The same seven view commands become enabled as soon as one FIR design exists.
    designFir(*m_frame);
    for (const auto& info : designer::kViewKinds)
        QVERIFY(m_frame->action(info.command)->isEnabled());
}

void DesignerShellTest::cascadeSkipsDisabledWindows()
{
    designFir(*m_frame);
    // Creation order fixes the expected cascade order whichever window was last active.
    QList<QMdiSubWindow*> windows = m_frame->workspace()->subWindowList(QMdiArea::CreationOrder);
    QCOMPARE(windows.size(), 7);
    // The third window is disabled and dropped from the list, so the remaining six must form an
    // unbroken cascade while the disabled one keeps its exact geometry.
    QMdiSubWindow* disabled = windows[2];
    disabled->setEnabled(false);
    const QRect kept = disabled->geometry();
    windows.removeAt(2);

    m_frame->action(32776)->trigger();
    QCOMPARE(disabled->geometry(), kept);
    // The others step down and to the right in creation order, all inside the workspace.
    const QRect area = m_frame->workspace()->viewport()->rect();
    for (int i = 0; i < windows.size(); ++i) {
        const QRect r = windows[i]->geometry();
        QVERIFY(area.contains(r));
        if (i > 0) {
            const QRect before = windows[i - 1]->geometry();
            QVERIFY2(r.top() > before.top() && r.left() > before.left(), "not cascaded");
            // Equal sizes between neighbours mean the cascade gave all six windows the same size.
            QCOMPARE(r.size(), before.size());
        }
    }
}

void DesignerShellTest::firDesignOpensSevenViewsSideBySide()
{
    designFir(*m_frame);
    QCOMPARE(m_frame->current(), CMainFrame::Current::Fir);
    QCOMPARE(m_frame->openViews(), kAllViews);
    QVERIFY(m_frame->action(32774)->isChecked());
    QVERIFY(m_frame->menu(QStringLiteral("工具(&T)"))->menuAction()->isVisible());
    QVERIFY(m_frame->action(32786)->isEnabled());

    const QList<QMdiSubWindow*> windows = m_frame->workspace()->subWindowList();
    QCOMPARE(windows.size(), 7);
    const QRect area = m_frame->workspace()->viewport()->rect();
    // Columns are counted as distinct left edges; three or more mean the seven windows sit side by
    // side rather than in a single stack.
    int columns = 0;
    QList<int> lefts;
    for (int i = 0; i < windows.size(); ++i) {
        const QRect r = windows[i]->geometry();
        QVERIFY(area.contains(r));
        // Every pair is compared once, 21 comparisons for seven windows.
        for (int j = 0; j < i; ++j)
            QVERIFY2(!overlaps(r, windows[j]->geometry()), "tiled windows overlap");
        if (!lefts.contains(r.left())) {
            lefts.append(r.left());
            ++columns;
        }
    }
    QVERIFY(columns >= 3); // side by side, not one above another

    // Every curve view draws the filter; the pole-zero view gets its roots from the worker.
    for (ViewKind kind : {ViewKind::Fupin, ViewKind::FupindB, ViewKind::Xiangpin, ViewKind::Maichong,
                          ViewKind::Jieyue, ViewKind::Qunshiyan})
        QVERIFY2(!seriesOf(*m_frame, kind).empty(), "a view has no curve");
    // Fixed sample counts: 2048 for Fupin, 4096 for Xiangpin, and for Maichong one value per
    // filter tap.
    QCOMPARE(int(seriesOf(*m_frame, ViewKind::Fupin).size()), 2048);
    QCOMPARE(int(seriesOf(*m_frame, ViewKind::Xiangpin).size()), 4096);
    QCOMPARE(int(seriesOf(*m_frame, ViewKind::Maichong).size()), m_frame->firFilter().GetLength());
    // The Lingjidian series comes from background work, so it is read only after that work has
    // ended.
    QVERIFY(m_frame->waitForBackgroundWork(20000));
    const auto roots = seriesOf(*m_frame, ViewKind::Lingjidian);
    QVERIFY(roots.size() >= 2);
    // The Lingjidian series starts with two counts followed by two values per counted item, e.g.
    // counts 20 and 20 give 2 + 40 + 40 = 82 values.
    QCOMPARE(int(roots.size()), 2 + 2 * roots[0] + 2 * roots[1]);

    // The parameter text is the filter's own Describe() output, and the info bar mirrors it.
    QCOMPARE(m_frame->parameterText(), QString::fromStdString(m_frame->firFilter().Describe()));
    QCOMPARE(m_frame->infoBar()->parameterText(), m_frame->parameterText());
    // A fresh design counts as unsaved until it is written to an .fdd file.
    QVERIFY(m_frame->hasUnsavedDesign());
}

void DesignerShellTest::cancelledDesignChangesNothing()
{
    designFir(*m_frame);
    // Length, type 0 and the Fupin values are taken from the first design so the cancelled dialog
    // can be shown to change none of them.
    const int length = m_frame->firFilter().GetLength();
    const auto before = seriesOf(*m_frame, ViewKind::Fupin);
    whenModal<designer::CFirDesignDlg>([](designer::CFirDesignDlg* dlg) {
        auto* type = dlg->findChild<QComboBox*>(QStringLiteral("ctl1057"));
        // activated is emitted by hand because setCurrentIndex alone does not send it; it is the
        // signal a user's choice sends.
        type->setCurrentIndex(1);
        emit type->activated(1);
        typeInto(dlg, "ctl1079", QStringLiteral("99"));
        // ctl2 closes the dialog without a design, so neither type index 1 nor length 99 reaches
        // the filter.
        dlg->findChild<QPushButton*>(QStringLiteral("ctl2"))->click();
    });
    m_frame->action(32774)->trigger();
    QCOMPARE(m_frame->firFilter().GetLength(), length);
    QCOMPARE(m_frame->firFilter().GetType(), 0);
    QCOMPARE(seriesOf(*m_frame, ViewKind::Fupin), before);
}

void DesignerShellTest::analogDesignKeepsViewsWithoutGroupDelay()
{
    designFir(*m_frame);
    // The Qunshiyan frame is closed before the analog design, clearing bit 0x10 from the open
    // views.
    m_frame->childFrame(ViewKind::Qunshiyan)->close();
    QCOMPARE(m_frame->openViews(), kAllViews & ~0x10u);
    const auto firMagnitude = seriesOf(*m_frame, ViewKind::Fupin);

    // 32810 designs an analog filter; the open-view set must stay as it was, so the closed
    // Qunshiyan view is not brought back and six windows remain.
    designIir(*m_frame, 32810);
    QCOMPARE(m_frame->current(), CMainFrame::Current::Analog);
    QVERIFY(m_frame->action(32810)->isChecked());
    // Only one design command is checked at a time; the FIR command loses its check.
    QVERIFY(!m_frame->action(32774)->isChecked());
    QCOMPARE(m_frame->openViews(), kAllViews & ~0x10u);
    QVERIFY(!m_frame->view(ViewKind::Qunshiyan));
    QCOMPARE(m_frame->workspace()->subWindowList().size(), 6);
    // The Fupin view now shows the analog design instead of the FIR values taken before.
    QVERIFY(seriesOf(*m_frame, ViewKind::Fupin) != firMagnitude);
}

void DesignerShellTest::closedPhaseViewReopensAndDraws()
{
    designFir(*m_frame);
    const auto phase = seriesOf(*m_frame, ViewKind::Xiangpin);
    // Closing the frame also unchecks its view command and clears bit 0x02.
    m_frame->childFrame(ViewKind::Xiangpin)->close();
    QVERIFY(!m_frame->view(ViewKind::Xiangpin));
    QVERIFY(!m_frame->action(32792)->isChecked());
    QCOMPARE(m_frame->openViews(), kAllViews & ~0x02u);

    // Reopening draws the current filter again, so the values equal those taken before closing.
    m_frame->action(32792)->trigger();
    QVERIFY(m_frame->view(ViewKind::Xiangpin));
    QVERIFY(m_frame->action(32792)->isChecked());
    QCOMPARE(m_frame->openViews(), kAllViews);
    QCOMPARE(seriesOf(*m_frame, ViewKind::Xiangpin), phase);

    // A second choice of an open view opens nothing more.
    m_frame->action(32792)->trigger();
    // Triggering the command of a view that is already open leaves the window count at seven.
    QCOMPARE(m_frame->workspace()->subWindowList().size(), 7);
}

void DesignerShellTest::floatingPaneFollowsItsCommand()
{
    designFir(*m_frame);
    // 32877 toggles the info bar; its checked state follows the bar's visibility both ways.
    QAction* floating = m_frame->action(32877);
    QVERIFY(m_frame->infoBar()->isVisible());
    QVERIFY(floating->isChecked());
    floating->trigger();
    QVERIFY(!m_frame->infoBar()->isVisible());
    QVERIFY(!floating->isChecked());
    floating->trigger();
    QVERIFY(m_frame->infoBar()->isVisible());
    QVERIFY(floating->isChecked());
    QCOMPARE(m_frame->infoBar()->windowTitle(), QStringLiteral("滤波器参数"));
}

void DesignerShellTest::trackingStopsAtFirstClosedKind()
{
    designFir(*m_frame);
    // Collects readoutOn() of each open view in kViewKinds order; closed views are skipped, so
    // once a frame is closed the list is one shorter and its indexes no longer line up with kinds.
    auto readouts = [this] {
        QList<bool> states;
        for (const auto& info : designer::kViewKinds) {
            if (designer::CResponseView* v = m_frame->view(info.kind))
                states.append(v->plot()->readoutOn());
        }
        return states;
    };
    const QList<bool> before = readouts();
    m_frame->action(32875)->trigger();
    const QList<bool> after = readouts();
    for (int i = 0; i < before.size(); ++i)
        QCOMPARE(after[i], !before[i]); // all seven kinds open: every plot flips

    // With Fupin closed, 32875 changes no plot at all, not even the plots of views still open.
    m_frame->childFrame(ViewKind::Fupin)->close();
    const QList<bool> closedBefore = readouts();
    m_frame->action(32875)->trigger();
    QCOMPARE(readouts(), closedBefore);
    // 32876 must then leave area selection off in every open view.
    m_frame->action(32876)->trigger();
    for (const auto& info : designer::kViewKinds) {
        if (designer::CResponseView* v = m_frame->view(info.kind))
            QVERIFY(!v->plot()->areaSelectionOn());
    }
}

void DesignerShellTest::zoomGoesToActiveView()
{
    designFir(*m_frame);
    // Maichong is made the active window; 32870 must change the left-axis step only in its plot,
    // leaving Jieyue's as it was.
    m_frame->workspace()->setActiveSubWindow(m_frame->childFrame(ViewKind::Maichong));
    plot::CPfxPlot* active = m_frame->view(ViewKind::Maichong)->plot();
    plot::CPfxPlot* other = m_frame->view(ViewKind::Jieyue)->plot();
    const int otherStep = other->leftAxis().stepIndex;
    const int step = active->leftAxis().stepIndex;
    m_frame->action(32870)->trigger(); // 竖直缩小
    QVERIFY(active->leftAxis().stepIndex != step);
    QCOMPARE(other->leftAxis().stepIndex, otherStep);
}

void DesignerShellTest::newerDesignSupersedesLongRootSearch()
{
    // A long FIR filter takes seconds for its roots; the pole-zero view says so meanwhile, and the
    // design that follows is the one whose roots are shown.
    designFir(*m_frame, [](designer::CFirDesignDlg* dlg) {
        typeInto(dlg, "ctl1089", QStringLiteral("60"));
        typeInto(dlg, "ctl1079", QStringLiteral("1201"));
    });
    // The dialog took the typed length unchanged.
    QCOMPARE(m_frame->firFilter().GetLength(), 1201);
    plot::CPfxPlot* roots = m_frame->view(ViewKind::Lingjidian)->plot();
    // While the computation runs, the Lingjidian plot shows its computing text in the centre and
    // has no active series.
    QCOMPARE(roots->look().infoCenter, QString::fromUtf8(designer::ClingjidianView::kComputingText));
    QVERIFY(seriesOf(*m_frame, ViewKind::Lingjidian).empty());
    // A short wait lets events be processed during the computation, showing the window keeps
    // running meanwhile.
    QTest::qWait(20); // the window keeps handling events

    // The second design replaces the first before its result arrives; after all background work
    // ends, the 21-tap result must be the one shown.
    designFir(*m_frame, [](designer::CFirDesignDlg* dlg) { typeInto(dlg, "ctl1079", QStringLiteral("21")); });
    QCOMPARE(m_frame->firFilter().GetLength(), 21);
    QVERIFY(m_frame->waitForBackgroundWork(30000));
    const auto values = seriesOf(*m_frame, ViewKind::Lingjidian);
    QVERIFY(values.size() >= 2);
    // The first count for a 21-tap filter is 20, one fewer than its length.
    QCOMPARE(values[0], 20); // poles of the 21-tap filter, not of the long one
    // The computing text is cleared once the result is shown.
    QVERIFY(roots->look().infoCenter.isEmpty());
}

void DesignerShellTest::saveRefusesOtherExtensions()
{
    designFir(*m_frame);
    // The name differs from the accepted extension only in letter case, and is refused.
    const QString upper = m_dir.filePath(QStringLiteral("upper.FDD"));
    {
        MessageCatcher catcher;
        // The dialog opens with its title, the filter file type and a proposed name of the form
        // fir_lp_….fdd.
        whenModal<designer::CFileSaveDlg>([upper](designer::CFileSaveDlg* dlg) {
            QCOMPARE(dlg->windowTitle(), QStringLiteral("选择位置"));
            QCOMPARE(dlg->fileType(), designer::CFileSaveDlg::Filter);
            QVERIFY(dlg->fileNameEdit()->text().startsWith(QStringLiteral("fir_lp_")));
            QVERIFY(dlg->fileNameEdit()->text().endsWith(QStringLiteral(".fdd")));
            QVERIFY(acceptFileDialog(dlg, upper));
        });
        m_frame->action(32786)->trigger();
        // QTRY because the message may come after trigger() returns; exactly one message, and no
        // file is written.
        QTRY_COMPARE(catcher.texts(), QStringList{QStringLiteral("该版本不支持保存txt和bmp格式文件！")});
    }
    QVERIFY(!QFile::exists(upper));

    const QString text = m_dir.filePath(QStringLiteral("coefficients"));
    {
        MessageCatcher catcher;
        whenModal<designer::CFileSaveDlg>([text](designer::CFileSaveDlg* dlg) {
            // Choosing the text type rewrites the name's extension from .fdd to .txt, enables
            // ctl1005 and leaves ctl1006 disabled.
            dlg->fileNameEdit()->setText(text + QStringLiteral(".fdd"));
            dlg->chooseType(designer::CFileSaveDlg::Text);
            QCOMPARE(dlg->fileNameEdit()->text(), text + QStringLiteral(".txt"));
            QVERIFY(dlg->findChild<QLineEdit*>(QStringLiteral("ctl1005"))->isEnabled());
            QVERIFY(!dlg->findChild<QWidget*>(QStringLiteral("ctl1006"))->isEnabled());
            QVERIFY(acceptFileDialog(dlg));
        });
        m_frame->action(32786)->trigger();
        // The text type writes exactly the filter's coefficient text (the dialog's defaults:
        // width 0, precision 6, 'f', multiplier 1), and hands nothing over.
        QTRY_VERIFY(QFile::exists(text + QStringLiteral(".txt")));
        QVERIFY(catcher.texts().isEmpty());
    }
    const QString expected = m_dir.filePath(QStringLiteral("expected.txt"));
    // The reference is written by ExportText with the same arguments, so the two files must match
    // byte for byte.
    QVERIFY(m_frame->firFilter().ExportText(QFile::encodeName(expected).toStdString(), 0, 6, 'f', 1));
    QFile written(text + QStringLiteral(".txt")), reference(expected);
    QVERIFY(written.open(QIODevice::ReadOnly) && reference.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), reference.readAll());
    // Writing text does not mark the design as saved.
    QVERIFY(m_frame->hasUnsavedDesign());

    // The picture types: the active view's plot, at its size, as bmp or (by the name) png.
    for (const QString& name : {QStringLiteral("view.bmp"), QStringLiteral("view.png")}) {
        // The same dialog steps run for both names; the bitmap type with a .png name still writes
        // a file QImage can read.
        const QString picture = m_dir.filePath(name);
        MessageCatcher catcher;
        whenModal<designer::CFileSaveDlg>([picture](designer::CFileSaveDlg* dlg) {
            dlg->chooseType(designer::CFileSaveDlg::Bitmap);
            QVERIFY(dlg->findChild<QWidget*>(QStringLiteral("ctl1006"))->isEnabled());
            QVERIFY(acceptFileDialog(dlg, picture));
        });
        m_frame->action(32786)->trigger();
        QTRY_VERIFY(QFile::exists(picture));
        QVERIFY(catcher.texts().isEmpty());
        // The picture must match the active plot's size; sampling every third pixel both ways and
        // finding more than three colours shows more than background was drawn.
        QImage image(picture);
        auto* active = qobject_cast<designer::CChildFrame*>(m_frame->workspace()->activeSubWindow());
        QVERIFY(active);
        QCOMPARE(image.size(), active->view()->plot()->size());
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); y += 3)
            for (int x = 0; x < image.width(); x += 3)
                colours.insert(image.pixel(x, y));
        QVERIFY(colours.size() > 3);
    }

    // The svg type with "保存全部图像": every open view as a vector picture of its plot, its name
    // taking the view's, each opened by the SVG renderer and drawn.
    {
        const QString picture = m_dir.filePath(QStringLiteral("views.svg"));
        MessageCatcher catcher;
        whenModal<designer::CFileSaveDlg>([picture](designer::CFileSaveDlg* dlg) {
            // The name is set before the svg type is chosen, and choosing the type must keep the
            // name as typed.
            dlg->fileNameEdit()->setText(picture);
            dlg->chooseType(designer::CFileSaveDlg::Svg);
            QCOMPARE(dlg->fileNameEdit()->text(), picture);
            auto* all = dlg->findChild<QCheckBox*>(QStringLiteral("ctl1006"));
            QVERIFY(all && all->isEnabled());
            // Checked, ctl1006 writes every open view, each to views_<menuText>.svg beside the
            // typed name.
            all->setChecked(true);
            QVERIFY(acceptFileDialog(dlg));
        });
        m_frame->action(32786)->trigger();
        // The files may appear after trigger() returns, so the wait is on the first kind's file
        // and the others are read after it.
        QTRY_VERIFY(QFile::exists(m_dir.filePath(
            QStringLiteral("views_%1.svg").arg(QString::fromUtf8(designer::kViewKinds[0].menuText)))));
        QVERIFY(catcher.texts().isEmpty());
        for (const auto& kind : designer::kViewKinds) {
            const QString file =
                m_dir.filePath(QStringLiteral("views_%1.svg").arg(QString::fromUtf8(kind.menuText)));
            QFile svg(file);
            QVERIFY2(svg.open(QIODevice::ReadOnly), qPrintable(file));
            const QByteArray document = svg.readAll();
            // Curves must be vector elements; an embedded raster image fails.
            QVERIFY(document.contains("<path") || document.contains("<polyline"));
            QVERIFY(!document.contains("<image"));
            QSvgRenderer renderer(document);
            QVERIFY2(renderer.isValid(), qPrintable(file));
            // Each file is drawn on a white image the size of its viewBox, and more than three
            // sampled colours show the renderer drew the plot.
            QImage drawn(renderer.viewBox().size(), QImage::Format_RGB32);
            drawn.fill(Qt::white);
            {
                QPainter p(&drawn);
                renderer.render(&p);
            }
            QSet<QRgb> colours;
            for (int y = 0; y < drawn.height(); y += 3)
                for (int x = 0; x < drawn.width(); x += 3)
                    colours.insert(drawn.pixel(x, y));
            QVERIFY2(colours.size() > 3, qPrintable(file));
        }
    }
    // No picture type marks the design as saved either.
    QVERIFY(m_frame->hasUnsavedDesign());
}

void DesignerShellTest::saveWritesFileAndMarksDesignSaved()
{
    designFir(*m_frame);
    const QString path = m_dir.filePath(QStringLiteral("saved_lp.fdd"));
    whenModal<designer::CFileSaveDlg>([path](designer::CFileSaveDlg* dlg) {
        // For the .fdd type both ctl1005 and ctl1006 are disabled.
        QVERIFY(!dlg->findChild<QLineEdit*>(QStringLiteral("ctl1005"))->isEnabled());
        QVERIFY(!dlg->findChild<QWidget*>(QStringLiteral("ctl1006"))->isEnabled());
        QVERIFY(acceptFileDialog(dlg, path));
    });
    MessageCatcher catcher;
    m_frame->action(32786)->trigger();
    // No QTRY here: the .fdd file exists as soon as the command returns.
    QVERIFY(QFile::exists(path));
    QVERIFY(catcher.texts().isEmpty()); // no instrument runs: nothing more is said
    QVERIFY(!m_frame->hasUnsavedDesign());
    dsp::CFirFilter reread;
    // Reading the file back into a new filter object must give identical coefficients.
    QVERIFY(reread.ReadFile(path.toStdString()));
    QCOMPARE(reread.coefficients(), m_frame->firFilter().coefficients());
}

void DesignerShellTest::unwritableSaveSaysSoAndKeepsDesignUnsaved()
{
    designFir(*m_frame);
    // The folder does not exist, so the write must fail; saveFilterFile reports it through its
    // return value and one message.
    const QString path = m_dir.filePath(QStringLiteral("no-such-folder/x.fdd"));
    MessageCatcher catcher;
    QVERIFY(!m_frame->saveFilterFile(path));
    QTRY_COMPARE(catcher.texts().size(), 1);
    QVERIFY(catcher.texts().first().contains(QStringLiteral("无法保存文件")));
    // A failed save leaves the design unsaved.
    QVERIFY(m_frame->hasUnsavedDesign());
}

void DesignerShellTest::saveDisabledWhileAnalogIsCurrent()
{
    designIir(*m_frame, 32810);
    QCOMPARE(m_frame->current(), CMainFrame::Current::Analog);
    QVERIFY(!m_frame->action(32786)->isEnabled());
    MessageCatcher catcher;
    // The direct call is refused too, with one message, so the disabled command is not the only
    // guard.
    QVERIFY(!m_frame->saveFilterFile(m_dir.filePath(QStringLiteral("analog.fdd"))));
    QTRY_COMPARE(catcher.texts(), QStringList{QStringLiteral("请先设计滤波器！")});
}

void DesignerShellTest::openingIirWhileFirIsCurrent()
{
    // The IIR file is written before any design so that opening it replaces a current FIR design.
    const QString path = writeIirFile(m_dir.path());
    QVERIFY(!path.isEmpty());
    designFir(*m_frame);
    // The baseline includes the Lingjidian values, so background work has finished before they are
    // taken.
    QVERIFY(m_frame->waitForBackgroundWork(20000));
    std::vector<std::vector<std::int32_t>> before;
    for (const auto& info : designer::kViewKinds)
        before.push_back(seriesOf(*m_frame, info.kind));

    // The open dialog is a plain QFileDialog with a single .fdd filter.
    whenModal<QFileDialog>([path](QFileDialog* dlg) {
        QCOMPARE(dlg->windowTitle(), QStringLiteral("选择文件"));
        QCOMPARE(dlg->nameFilters(), QStringList{QStringLiteral("filter Files (*.fdd)")});
        QVERIFY(acceptFileDialog(dlg, path));
    });
    MessageCatcher catcher;
    m_frame->action(57601)->trigger();
    // An accepted file produces no message at all.
    QCOMPARE(catcher.texts(), QStringList());
    QCOMPARE(m_frame->current(), CMainFrame::Current::Iir);
    // 32788 becomes checked and the FIR command unchecked.
    QVERIFY(m_frame->action(32788)->isChecked());
    QVERIFY(!m_frame->action(32774)->isChecked());
    QCOMPARE(m_frame->iirFilter().GetType(), 2);
    QVERIFY(m_frame->waitForBackgroundWork(20000));
    // All seven views were open, so all seven must show new, non-empty values.
    for (std::size_t i = 0; i < designer::kViewKinds.size(); ++i) {
        const auto now = seriesOf(*m_frame, designer::kViewKinds[i].kind);
        QVERIFY2(!now.empty() && now != before[i], designer::kViewKinds[i].menuText);
    }
    QCOMPARE(m_frame->parameterText(), QString::fromStdString(m_frame->iirFilter().Describe()));
    // A design read from a file counts as saved.
    QVERIFY(!m_frame->hasUnsavedDesign());
}

void DesignerShellTest::refusedFilesChangeNothing_data()
{
    // Each row holds a file's bytes and the single message expected when it is opened.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    // Contents with zero bytes are built with an explicit size, since a QByteArray made from a C
    // string alone ends at the first zero byte.
    QTest::newRow("unknown tag") << QByteArray("XYZ\0\0\0\0", 7) << QStringLiteral("文件格式错误！");
    // A file of zero bytes.
    QTest::newRow("empty") << QByteArray() << QStringLiteral("文件格式错误！");
    QTest::newRow("FIR header cut short")
        << QByteArray("FIR\0\0\x80\xbb", 7) << QStringLiteral("文件格式错误！");
    QTest::newRow("IIR without sections")
        << QByteArray("IIR\x01\x01\x00", 6) << QStringLiteral("文件格式错误！");
}

void DesignerShellTest::refusedFilesChangeNothing()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    designFir(*m_frame);
    const auto magnitude = seriesOf(*m_frame, ViewKind::Fupin);
    const auto coefficients = m_frame->firFilter().coefficients();
    // Xiangpin is closed first so that a view opened by the refused file would show up as bit 0x02
    // in openViews.
    m_frame->childFrame(ViewKind::Xiangpin)->close();

    const QString path = m_dir.filePath(QStringLiteral("refused.fdd"));
    // Every row writes to the same path, so Truncate leaves only the current row's bytes in it.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    file.close();
    MessageCatcher catcher;
    // A refused file leaves the current kind, coefficients, open views and Fupin values as they
    // were.
    QVERIFY(!m_frame->openFilterFile(path));
    QTRY_COMPARE(catcher.texts(), QStringList{message});
    QCOMPARE(m_frame->current(), CMainFrame::Current::Fir);
    QCOMPARE(m_frame->firFilter().coefficients(), coefficients);
    QCOMPARE(m_frame->openViews(), kAllViews & ~0x02u); // no view opened
    QCOMPARE(seriesOf(*m_frame, ViewKind::Fupin), magnitude);
}

void DesignerShellTest::quittingWithUnsavedDesignAsks()
{
    designFir(*m_frame);
    m_frame->setConfirmDiscard(true);
    {
        // The catcher answers No, so close() is refused, one question is asked and the window
        // stays visible; answered Yes, close() succeeds.
        MessageCatcher catcher(QMessageBox::No);
        QVERIFY(!m_frame->close());
        QCOMPARE(catcher.texts().size(), 1);
        QVERIFY(m_frame->isVisible());
    }
    {
        MessageCatcher catcher(QMessageBox::Yes);
        QVERIFY(m_frame->close());
    }
}

void DesignerShellTest::looksAreStored()
{
    // 217 is checked at start; each triggered look becomes checked and is written to the settings
    // at once, as a new AppSettings object reads back.
    QVERIFY(m_frame->action(217)->isChecked());
    m_frame->action(216)->trigger();
    QVERIFY(m_frame->action(216)->isChecked());
    QCOMPARE(platform::AppSettings(QStringLiteral("Sorvane")).applicationLook(), 216);
    m_frame->action(217)->trigger();
    QCOMPARE(platform::AppSettings(QStringLiteral("Sorvane")).applicationLook(), 217);
}

void DesignerShellTest::pictureOfAnalogDesign()
{
    // The type and prototype combos get indexes 2 and 3, each followed by activated as a user's
    // choice would send.
    designIir(*m_frame, 32810, [](designer::CIirDesignDlg* dlg) {
        auto* type = dlg->findChild<QComboBox*>(QStringLiteral("ctl1007"));
        type->setCurrentIndex(2);
        emit type->activated(2);
        auto* prototype = dlg->findChild<QComboBox*>(QStringLiteral("ctl1017"));
        prototype->setCurrentIndex(3);
        emit prototype->activated(3);
    });
    QCOMPARE(m_frame->current(), CMainFrame::Current::Analog);
    // The Qunshiyan bit is clear for an analog design even though no frame was closed in this
    // slot.
    QCOMPARE(m_frame->openViews(), kAllViews & ~0x10u);
    QVERIFY(m_frame->waitForBackgroundWork(20000));
    // The grab follows the end of background work so the saved picture holds every view's final
    // content.
    QVERIFY(m_frame->grab().save(pictureFolder() + QStringLiteral("/designer-analog-elliptic-bandpass.png")));
}

void DesignerShellTest::exportDialogShowsTheQuantisedResponseAndWritesTheFile()
{
    // A high-order elliptic lowpass with a deep stopband: Q15 shows where its sections fall short.
    designIir(*m_frame, 32788, [](designer::CIirDesignDlg* dlg) {
        auto* prototype = dlg->findChild<QComboBox*>(QStringLiteral("ctl1017"));
        prototype->setCurrentIndex(3);
        emit prototype->activated(3);
        // Each value is entered with textEdited and editingFinished as a user would, before ctl1
        // designs.
        typeInto(dlg, "ctl1008", QStringLiteral("2000"));
        typeInto(dlg, "ctl1010", QStringLiteral("2200"));
        typeInto(dlg, "ctl1012", QStringLiteral("1"));
        typeInto(dlg, "ctl1090", QStringLiteral("100"));
    });
    QCOMPARE(m_frame->current(), CMainFrame::Current::Iir);
    auto* db = qobject_cast<designer::CFupindBView*>(m_frame->view(designer::ViewKind::FupindB));
    QVERIFY(db);
    // Before the export dialog opens, the dB view has one series.
    QCOMPARE(db->plot()->seriesCount(), 1);

    // While Q15 is chosen in the export dialog the dB view overlays the quantised response.
    const QString header = m_dir.filePath(QStringLiteral("elliptic.h"));
    // Values are captured inside the dialog handler because the overlay is gone once the dialog
    // closes.
    int seriesWhileOpen = 0;
    QString infoWhileOpen;
    whenModal<designer::CExportDlg>([&](designer::CExportDlg* dlg) {
        auto* type = dlg->findChild<QComboBox*>(QStringLiteral("exportType"));
        type->setCurrentIndex(2); // Q15
        seriesWhileOpen = db->plot()->seriesCount();
        infoWhileOpen = db->plot()->look().infoRight;
        // The file dialog handler is registered before accept() because accepting the export
        // dialog opens it.
        whenModal<QFileDialog>([header](QFileDialog* files) { QVERIFY(acceptFileDialog(files, header)); });
        dlg->accept();
    });
    m_frame->action(32950)->trigger();
    // Two series while Q15 was chosen, and the right-hand info starts with Q15.
    QCOMPARE(seriesWhileOpen, 2);
    QVERIFY(infoWhileOpen.startsWith(QStringLiteral("Q15")));
    QTRY_VERIFY(QFile::exists(header));
    QFile file(header);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // The header starts with a block comment and declares an int16_t elliptic_sos array and an
    // elliptic_shift array, both named after the file.
    QVERIFY(text.startsWith("/*"));
    QVERIFY(text.contains("int16_t elliptic_sos["));
    QVERIFY(text.contains("elliptic_shift["));
    // Closed, the overlay follows the "量化" switch again (off).
    QCOMPARE(db->plot()->seriesCount(), 1);
    // 32951 turns the overlay on and off outside the dialog; between the two toggles the view is
    // saved as a picture.
    m_frame->action(32951)->trigger();
    QCOMPARE(db->plot()->seriesCount(), 2);
    QVERIFY(m_frame->waitForBackgroundWork(20000));
    QVERIFY(db->grab().save(pictureFolder() + QStringLiteral("/designer-elliptic-q15.png")));
    m_frame->action(32951)->trigger();
    QCOMPARE(db->plot()->seriesCount(), 1);
}

void DesignerShellTest::userGuideOpensFromTheHelpMenuAndF1()
{
    // Besides separators, the help menu holds exactly two items.
    QMenu* help = m_frame->menu(QStringLiteral("帮助(&H)"));
    QVERIFY(help);
    QStringList items;
    for (QAction* item : help->actions()) {
        if (!item->isSeparator())
            items.append(item->text());
    }
    QCOMPARE(items, (QStringList{QStringLiteral("使用说明(&U)"), QStringLiteral("关于 Sorvane(&A)...")}));
    const QStringList headings{QStringLiteral("Sorvane 使用说明"), QStringLiteral("窗口"),
                               QStringLiteral("设计滤波器"),       QStringLiteral("FIR 滤波器"),
                               QStringLiteral("七种图"),           QStringLiteral("保存和交给 KA1"),
                               QStringLiteral("导出系数"),         QStringLiteral("命令行")};
    // Looked up on each call, since the window may not exist yet.
    const auto guide = [this] { return m_frame->findChild<platform::GuideWindow*>(); };

    help->actions().first()->trigger();
    QString problem = testsupport::guideProblem(guide(), QStringLiteral("sorvane.md"), headings);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    // After close() the window still exists as a child of the frame, hidden.
    guide()->close();
    QVERIFY(!guide()->isVisible());

    // F1 in the main window, with the views of a design open.
    designFir(*m_frame);
    m_frame->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_frame.get()));
    // F1 goes to the focused widget, or to the frame when nothing has focus, as a user's key press
    // would.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : m_frame.get(), Qt::Key_F1);
    QTRY_VERIFY(guide() && guide()->isVisible());
    problem = testsupport::guideProblem(guide(), QStringLiteral("sorvane.md"), headings);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    // F1 shows the same guide window again rather than a second one.
    QCOMPARE(m_frame->findChildren<platform::GuideWindow*>().size(), 1);
}

QTEST_MAIN(DesignerShellTest)
#include "tst_designer_shell.moc"
