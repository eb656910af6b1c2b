/*
 * Exercises the instrument's main window through Qt Test. Before each test, init points
 * AppSettings at a fresh temporary folder, and each test builds a CMainFrame on those settings
 * through makeFrame. Tests drive tabs, docks, commands, status panes, menus and the file-opening
 * paths, then check what the window shows and what was stored in the settings. Restart checks
 * destroy the frame first and then build a new AppSettings on the same folder, so persisted values
 * are read back from storage. Helpers in the anonymous namespace write sample files of each kind,
 * close message boxes so no test blocks, and find the oscilloscope view among the tabs.
 */
#include "instrument/api/CommandIds.h"
#include "instrument/api/DocumentView.h"
#include "instrument/api/PlotCommandTarget.h"
#include "instrument/recording/engine/CTxtFile.h"
#include "instrument/recording/engine/CWaveFile.h"
#include "instrument/recording/engine/Chexfile.h"
#include "instrument/scope/CMeasurePane.h"
#include "instrument/scope/CSbqRecording.h"
#include "instrument/scope/CSbqTreeCtrl.h"
#include "instrument/scope/CSbqView.h"
#include "instrument/shell/CMainFrame.h"
#include "instrument/shell/DesignerLauncher.h"
#include "instrument/shell/LookScheme.h"
#include "instrument/shell/StatusPaneWidget.h"
#include "instrument/shell/ViewFactory.h"
#include "plot/CPlot.h"
#include "tests/scope/FilterFiles.h"

#include "platform/core/AppSettings.h"
#include "platform/core/GuideWindow.h"
#include "tests/support/GuideCheck.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QtTest>

#include <cerrno>
#include <memory>
#include <random>

using api::ShellFrame;
using shell::CMainFrame;
using shell::ShellDocument;
namespace cmd = api::cmd;

namespace {

// Closes the next modal box that opens and keeps its text, so a test never waits on it.
class ModalCatcher : public QObject
{
public:
    explicit ModalCatcher(QObject* parent = nullptr) : QObject(parent)
    {
        // A modal box runs its own event loop, so the caller is blocked; the timer still fires
        // inside that nested loop and polls every 10 ms.
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            // Only message boxes are handled here; any other modal widget, such as a file dialog,
            // is left for whenModal.
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                // The text is stored before the box is dismissed, so a test can compare the exact
                // message and count how many boxes appeared.
                texts.append(box->text());
                box->done(QMessageBox::Ok);
            }
        });
        m_timer.start();
    }
    // One entry per dismissed box, in the order shown; tests compare its size to check that
    // exactly one message, or none, appeared.
    QStringList texts;

private:
    // The timer is a member, so polling stops when the catcher goes out of scope at the end of a
    // test.
    QTimer m_timer;
};

// Texts are read in the current tab order, so a tab moved by dragging shows up at its new index.
QStringList tabTexts(const QTabWidget* tabs)
{
    QStringList texts;
    for (int i = 0; i < tabs->count(); ++i)
        texts.append(tabs->tabText(i));
    return texts;
}

// Returns an empty list while the file does not exist yet, so a QTRY comparison can poll until the
// asynchronously started script has written. SkipEmptyParts drops the piece after the final
// newline, so two echoed lines give a size of 2.
QStringList readLines(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// A generator view of the test's own that counts the plot commands it is given.
class CountingView : public QWidget, public api::DocumentView, public api::PlotCommandTarget
{
public:
    // The title matches the first tab text expected by opensThreeTabsAndNeverShowsTheLauncher.
    CountingView(ShellFrame& frame, QWidget* parent) : QWidget(parent), m_frame(frame)
    {
        setWindowTitle(QStringLiteral("函数发生器"));
    }
    // Activation asks the frame to show the generator panes, so dock switching works as it does
    // for the real generator view.
    void onViewActivated() override { m_frame.ShowGeneratorPanes(); }
    // Every routed command is appended in arrival order; the routing test compares the whole list,
    // so a duplicate or a reordering would fail it.
    void routePlotCommand(int command) override { routed.append(command); }
    // Always unchecked, so a checkable command routed to this view leaves its action unchecked,
    // which the routing test asserts for AreaSelection.
    bool isPlotCommandChecked(int) const override { return false; }

    QList<int> routed;

private:
    // The view is created as a child of the frame's widgets, so the frame it refers to outlives
    // it.
    ShellFrame& m_frame;
};

// A property field that takes Escape to revert its edit, as the settings panes' fields do.
class RevertingEdit : public QLineEdit
{
public:
    // Counts the Escape presses this field consumed; the full-screen test checks it stays at 2
    // once the focus has moved elsewhere.
    int escapes = 0;

protected:
    // Escape is accepted and returned early so it does not propagate to the frame, where it would
    // leave full screen.
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Escape) {
            ++escapes;
            event->accept();
            return;
        }
        QLineEdit::keyPressEvent(event);
    }
};

// Runs `action` on the next modal widget of type T, polling every 10 ms for up to ten seconds.
template <typename T> void whenModal(std::function<void(T*)> action)
{
    // The timer has no parent; it deletes itself with deleteLater either after the action runs or
    // after giving up.
    auto* timer = new QTimer;
    // Shared so every copy of the lambda adds to the same count: 10 ms per tick, so the check
    // passes 10000 after 1001 ticks, roughly ten seconds.
    auto waited = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, action, waited] {
        if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->deleteLater();
            timer->stop();
            // The action runs inside the modal's own event loop, while the code that opened the
            // modal is still blocked in it.
            action(w);
        } else if ((*waited += 10) > 10000) {
            timer->deleteLater();
            timer->stop();
        }
    });
    timer->start(10);
}

// The files of each kind KA1 opens, written by the formats' writers, Qt's image writer and the
// filter classes.
void writeRecording(recording::Cbasicfile& writer, const QString& chosen, int frames = 4800)
{
    // Two channels of 16-bit samples at 48000 Hz; the default 4800 frames therefore last 4800 /
    // 48000 = 0.1 s, the duration opensEachKindOfFile expects in the right status pane.
    writer.setFormat(recording::PcmFormat::pcm(2, 16, 48000));
    QVERIFY2(writer.create(chosen.toStdString()), writer.error().c_str());
    std::vector<int32_t> l(static_cast<size_t>(frames)), r(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        // The left channel is a rising sawtooth from -10000 to 9999. For example, i = 300 gives
        // 11100 % 20000 - 10000 = 1100, well inside the 16-bit range.
        l[size_t(i)] = (i * 37) % 20000 - 10000;
        // The right channel falls from 10000 to -9999 with a different step, so the two channels
        // never hold the same data.
        r[size_t(i)] = 10000 - (i * 53) % 20000;
    }
    // Channel 0 is written first and channel 1 second, each with the full frame count, before
    // closeWriting finalises the file.
    QVERIFY(writer.write16(0, l.data(), frames));
    QVERIFY(writer.write16(1, r.data(), frames));
    QVERIFY(writer.closeWriting());
}

// The name may hold spaces or non-ASCII characters; the returned path is the one the tests open
// and expect in the recent files.
QString writeWave(const QTemporaryDir& dir, const QString& name)
{
    recording::CWaveFile writer;
    writeRecording(writer, dir.filePath(name));
    return dir.filePath(name);
}

// A 64×48 solid-colour picture. QImage::save picks the format from the suffix, so an unwritable
// suffix yields an empty return that the callers check for.
QString writeImage(const QTemporaryDir& dir, const QString& name)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(QColor(30, 140, 200));
    const QString path = dir.filePath(name);
    if (!image.save(path))
        return {};
    return path;
}

// Truncate makes a rewrite replace the old contents entirely, which
// aRecentFileThatNoLongerOpensLeavesTheList relies on to spoil a previously valid image.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Searches every tab rather than a fixed index, because tabs can be dragged into a new order;
// returns null when no tab holds an oscilloscope view.
scope::CSbqView* scopeViewOf(const CMainFrame& frame)
{
    for (int i = 0; i < frame.documentTabs()->count(); ++i)
        if (auto* view = qobject_cast<scope::CSbqView*>(frame.documentTabs()->widget(i)))
            return view;
    return nullptr;
}

} // namespace

// Each private slot is one test case; Qt Test calls init before each slot and cleanup after it.
class TestMainFrame : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void opensThreeTabsAndNeverShowsTheLauncher();
    void startsTheDesignerOnEveryLaterLauncherClick();
    void passesItsHandOverSuffixToTheDesigner();
    void startsTheDesignerFromTheLauncherWhereverItIsDragged();
    void reportsTheSystemErrorWhenTheDesignerCannotStart();
    void looksSurviveARestart_data();
    void looksSurviveARestart();
    void switchesPanesWithTheActiveView();
    void leavesPanesAloneInFullScreen();
    void paneTogglesShowAndHideWithCheckMarks();
    void routesPlotCommandsToTheActiveViewOnly();
    void hasSixStatusPanesAndThreeDocks();
    void statusPaneWidthsFollowTheWindow();
    void longStatusTextsAreCutShortWithTheWholeTextAsTip();
    void userGuideOpensFromTheHelpMenuAndF1();
    void escapeReachesPaneFieldsAndLeavesFullScreen();
    void keepsLayoutAndShortcutsAcrossRestarts();
    void loadsALayoutSavedWithoutTheMeasurementPane();
    void opensEachKindOfFile_data();
    void opensEachKindOfFile();
    void opensThroughTheDialogOfTheToolBarsOpenButton();
    void refusesWithTheReasonAndKeepsItOutOfTheRecentFiles_data();
    void refusesWithTheReasonAndKeepsItOutOfTheRecentFiles();
    void aRecentFileThatNoLongerOpensLeavesTheList();
    void opensFilesDroppedOnTheWindow();

private:
    // Builds a frame on m_settings, opens the start-up documents and shows the window.
    std::unique_ptr<CMainFrame> makeFrame();

    // The storage folder for one test; removed in cleanup, after the settings object that writes
    // into it has been released.
    std::unique_ptr<QTemporaryDir> m_settingsDir;
    std::unique_ptr<platform::AppSettings> m_settings;
};

void TestMainFrame::init()
{
    m_settingsDir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_settingsDir->isValid());
    // The storage folder must be set before AppSettings is constructed, so the new instance reads
    // and writes inside the temporary directory.
    platform::AppSettings::setStorageFolder(m_settingsDir->path());
    m_settings = std::make_unique<platform::AppSettings>(QStringLiteral("KA1"));
}

void TestMainFrame::cleanup()
{
    // Settings go first, then the folder they were stored in.
    m_settings.reset();
    m_settingsDir.reset();
}

std::unique_ptr<CMainFrame> TestMainFrame::makeFrame()
{
    // The frame takes the settings by reference, so any test that replaces m_settings destroys its
    // frame first.
    auto frame = std::make_unique<CMainFrame>(*m_settings);
    // The documents open before the window is shown. A test that installs a view maker has to
    // build its frame by hand, because the maker must be set before this call.
    frame->openInitialDocuments();
    frame->show();
    return frame;
}

void TestMainFrame::opensThreeTabsAndNeverShowsTheLauncher()
{
    auto frame = makeFrame();
    QTabWidget* tabs = frame->documentTabs();
    // Three tabs in this order: generator, oscilloscope, and the launcher in third place.
    QCOMPARE(tabTexts(tabs), (QStringList{QStringLiteral("函数发生器"), QStringLiteral("数字存储示波器"),
                                          QStringLiteral("滤波器设计")}));
    QVERIFY(!tabs->tabsClosable());
    QVERIFY(tabs->isMovable());
    QCOMPARE(tabs->tabPosition(), QTabWidget::North);
    // The launcher's activation at start-up went through once and was handed on.
    QCOMPARE(frame->designerTabActivations(), 1);
    QVERIFY(frame->activeDocument());
    QVERIFY(frame->activeDocument()->kind() != ShellDocument::Kind::Launcher);
    // Index 2 holds the launcher, so it is never left as the current tab.
    QVERIFY(tabs->currentIndex() != 2);
    QCOMPARE(frame->activeView(), tabs->currentWidget());
    // The window title combines a fixed prefix with the current tab's text.
    QCOMPARE(frame->windowTitle(), QStringLiteral("Tavrix - %1").arg(tabs->tabText(tabs->currentIndex())));
}

void TestMainFrame::startsTheDesignerOnEveryLaterLauncherClick()
{
    // A stand-in designer that notes its arguments and working directory.
    QTemporaryDir bin;
    // A shell script placed under the designer's program name in a temporary folder; it appends
    // its argument count and working directory to the log.
    const QString log = bin.filePath(QStringLiteral("starts.log"));
    QFile script(bin.filePath(QStringLiteral("Sorvane")));
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write(QStringLiteral("#!/bin/sh\necho \"$# $(pwd)\" >> '%1'\n").arg(log).toUtf8());
    script.close();
    // Owner execute permission is needed, or the frame could not start the script.
    script.setPermissions(script.permissions() | QFile::ExeOwner);

    auto frame = makeFrame();
    frame->setDesignerFolder(bin.path());
    QTabWidget* tabs = frame->documentTabs();
    QSignalSpy started(frame.get(), &CMainFrame::designerStarted);
    // Selecting the generator first gives a known tab to return to.
    tabs->setCurrentIndex(0);
    QCOMPARE(frame->activeDocument()->kind(), ShellDocument::Kind::Generator);

    // Selecting the launcher tab starts the designer once and puts the previous tab back, so the
    // index stays at 0.
    tabs->setCurrentIndex(2);
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(frame->activeDocument()->kind(), ShellDocument::Kind::Generator);
    QCOMPARE(started.count(), 1);
    // The process runs asynchronously, so the log is polled for up to 15 seconds.
    QTRY_COMPARE_WITH_TIMEOUT(readLines(log).size(), 1, 15000);

    tabs->setCurrentIndex(1);
    // The tab bar is driven directly, as a click would do, and it takes the same path as setting
    // the tab widget's index. Each logged line must read "0" followed by the current directory: no
    // arguments, started in the test's working directory.
    tabs->tabBar()->setCurrentIndex(2);
    QCOMPARE(tabs->currentIndex(), 1);
    QCOMPARE(started.count(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(readLines(log).size(), 2, 15000);
    // No arguments, and the instrument's working directory.
    for (const QString& line : readLines(log))
        QCOMPARE(line, QStringLiteral("0 %1").arg(QDir::currentPath()));
    // The counter stays at 1; these later launcher selections do not add to it.
    QCOMPARE(frame->designerTabActivations(), 1);
}

void TestMainFrame::passesItsHandOverSuffixToTheDesigner()
{
    // An instrument with hand-over names of its own starts a designer that hands over to it.
    QTemporaryDir bin;
    const QString log = bin.filePath(QStringLiteral("starts.log"));
    QFile script(bin.filePath(QStringLiteral("Sorvane")));
    QVERIFY(script.open(QIODevice::WriteOnly));
    // Each argument is echoed on its own line in brackets, so an argument containing a space still
    // shows up as one line.
    script.write(QStringLiteral("#!/bin/sh\nfor a; do echo \"[$a]\"; done >> '%1'\n").arg(log).toUtf8());
    script.close();
    script.setPermissions(script.permissions() | QFile::ExeOwner);

    auto frame = makeFrame();
    shell::ViewFactory::Settings settings;
    // The suffix contains a space; the check below requires it to arrive as a single --ipc-suffix
    // argument.
    settings.ipcSuffix = QStringLiteral("-bench 2");
    frame->setViewSettings(settings);
    frame->setDesignerFolder(bin.path());
    // The settings and the folder are set before the launcher tab is selected, so the start uses
    // both.
    frame->documentTabs()->setCurrentIndex(2);
    QTRY_COMPARE_WITH_TIMEOUT(readLines(log), QStringList{QStringLiteral("[--ipc-suffix=-bench 2]")}, 15000);
}

void TestMainFrame::startsTheDesignerFromTheLauncherWhereverItIsDragged()
{
    QTemporaryDir bin;
    const QString log = bin.filePath(QStringLiteral("starts.log"));
    QFile script(bin.filePath(QStringLiteral("Sorvane")));
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write(QStringLiteral("#!/bin/sh\necho started >> '%1'\n").arg(log).toUtf8());
    script.close();
    script.setPermissions(script.permissions() | QFile::ExeOwner);

    auto frame = makeFrame();
    frame->setDesignerFolder(bin.path());
    QTabWidget* tabs = frame->documentTabs();
    QSignalSpy started(frame.get(), &CMainFrame::designerStarted);
    // The user drags the launcher tab to the front: [launcher, generator, oscilloscope].
    tabs->tabBar()->moveTab(2, 0);
    // After moveTab(2, 0) the launcher is at index 0, the generator at 1 and the oscilloscope at
    // 2.
    QCOMPARE(tabTexts(tabs), (QStringList{QStringLiteral("滤波器设计"), QStringLiteral("函数发生器"),
                                          QStringLiteral("数字存储示波器")}));
    // The third tab is an ordinary document now ...
    tabs->setCurrentIndex(1);
    // Index 2 is now the oscilloscope, an ordinary document, so selecting it starts nothing.
    tabs->setCurrentIndex(2);
    QCOMPARE(frame->activeDocument()->kind(), ShellDocument::Kind::Scope);
    QCOMPARE(started.count(), 0);
    // ... and the launcher starts the designer from its new place.
    tabs->setCurrentIndex(0);
    // Selecting the launcher at its new index 0 starts the designer and returns to the previous
    // tab, the oscilloscope at index 2.
    QCOMPARE(frame->activeDocument()->kind(), ShellDocument::Kind::Scope);
    QCOMPARE(tabs->currentIndex(), 2);
    QCOMPARE(started.count(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(readLines(log).size(), 1, 15000);
}

void TestMainFrame::reportsTheSystemErrorWhenTheDesignerCannotStart()
{
    QTemporaryDir empty;
    auto frame = makeFrame();
    // The empty folder holds no program, so the start fails with ENOENT.
    frame->setDesignerFolder(empty.path());
    QSignalSpy failed(frame.get(), &CMainFrame::designerStartFailed);
    // The catcher exists before the tab change, because the failure message box appears from
    // inside that change.
    ModalCatcher catcher;
    const int before = frame->documentTabs()->currentIndex();
    frame->documentTabs()->setCurrentIndex(2);
    // The failed start still puts the previous tab back.
    QCOMPARE(frame->documentTabs()->currentIndex(), before);
    QCOMPARE(failed.count(), 1);
    // The signal's first argument carries the system error number.
    QCOMPARE(failed.first().first().toInt(), ENOENT);
    QTRY_COMPARE_WITH_TIMEOUT(catcher.texts.size(), 1, 15000);
    // The message ends with the error number in parentheses and a newline. The default program
    // path lies next to the application's executable, independent of the current directory.
    QCOMPARE(catcher.texts.first(), QStringLiteral("启动滤波器设计软件失败！ (%1)\n").arg(ENOENT));
    // The default place is next to the instrument's own executable, whatever the current directory.
    QCOMPARE(shell::DesignerLauncher().programPath(),
             QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Sorvane")));
}

void TestMainFrame::looksSurviveARestart_data()
{
    QTest::addColumn<int>("look");
    // The last row passes a raw value, 212, that has no named constant here; it must survive a
    // restart just as the named looks do.
    QTest::newRow("blue") << int(cmd::LookBlue);
    QTest::newRow("black") << int(cmd::LookBlack);
    QTest::newRow("aqua") << int(cmd::LookAqua);
    QTest::newRow("older look 212") << 212;
}

void TestMainFrame::looksSurviveARestart()
{
    QFETCH(int, look);
    {
        auto frame = makeFrame();
        // A fresh settings folder starts on the silver look, with its action checked.
        QCOMPARE(frame->currentLook(), int(cmd::LookSilver));
        QVERIFY(frame->commandAction(cmd::LookSilver)->isChecked());
        frame->runCommand(look);
        QCOMPARE(frame->currentLook(), look);
    }
    // The first frame was destroyed when its block ended; a new AppSettings on the same folder
    // reads back the look that frame stored.
    m_settings = std::make_unique<platform::AppSettings>(QStringLiteral("KA1"));
    auto frame = makeFrame();
    QCOMPARE(frame->currentLook(), look);
    // The restored look is applied to the whole application's palette, not just this window.
    QCOMPARE(QApplication::palette().color(QPalette::Window),
             shell::LookScheme::palette(look).color(QPalette::Window));
    // Exactly one named look is checked, the stored one. For the row with 212, none of the four is
    // checked.
    for (int id : {cmd::LookBlue, cmd::LookBlack, cmd::LookSilver, cmd::LookAqua})
        QCOMPARE(frame->commandAction(id)->isChecked(), id == look);
    // Switches back to silver, which leaves the application-wide palette on the default look for
    // the tests that follow.
    frame->runCommand(cmd::LookSilver);
}

void TestMainFrame::switchesPanesWithTheActiveView()
{
    auto frame = makeFrame();
    QDockWidget* tree = frame->dock(ShellFrame::Pane::AnalysisTree);
    QDockWidget* scope = frame->dock(ShellFrame::Pane::ScopeSettings);
    QDockWidget* generator = frame->dock(ShellFrame::Pane::GeneratorSettings);
    QDockWidget* measures = frame->dock(ShellFrame::Pane::Measurements);
    QToolBar* autoBar = frame->toolBar(CMainFrame::AutoBar);
    QCOMPARE(measures->windowTitle(), QStringLiteral("测量"));

    // On the generator only its settings dock is visible; the oscilloscope's docks and the auto
    // tool bar are hidden.
    QVERIFY(frame->activateDocument(ShellDocument::Kind::Generator));
    QVERIFY(!generator->isHidden());
    QVERIFY(tree->isHidden());
    QVERIFY(scope->isHidden());
    QVERIFY(measures->isHidden());
    QVERIFY(autoBar->isHidden());

    QVERIFY(frame->activateDocument(ShellDocument::Kind::Scope));
    QVERIFY(generator->isHidden());
    QVERIFY(!tree->isHidden());
    QVERIFY(!scope->isHidden());
    QVERIFY(!measures->isHidden());
    QVERIFY(!autoBar->isHidden());
    // The three oscilloscope docks share one tabbed area.
    QVERIFY(frame->tabifiedDockWidgets(tree).contains(scope));
    QVERIFY(frame->tabifiedDockWidgets(tree).contains(measures));
}

// A layout saved before the measurement pane existed (the same docks and tool bars without it)
// still loads: its docks go where it says, and the measurement pane keeps its place and shows with
// the oscilloscope.
void TestMainFrame::loadsALayoutSavedWithoutTheMeasurementPane()
{
    // A saved state that holds three docks, with these object names, all on the left, plus copies
    // of every tool bar by name. It has no measurement dock, and it is saved with version 1.
    QByteArray oldState;
    {
        auto frame = makeFrame();
        QMainWindow old;
        for (const char* name : {"Pane1059", "Pane1058", "Pane1008"}) {
            auto* dock = new QDockWidget(&old);
            dock->setObjectName(QString::fromLatin1(name));
            old.addDockWidget(Qt::LeftDockWidgetArea, dock);
        }
        // Tool bars are copied by object name only, which is all that saveState records for them.
        for (QToolBar* bar : frame->findChildren<QToolBar*>()) {
            auto* copy = new QToolBar(&old);
            copy->setObjectName(bar->objectName());
            old.addToolBar(copy);
        }
        oldState = old.saveState(1);
    }
    // Stored under the layout key before the next frame is built, so that frame restores from it.
    m_settings->setValue(QStringLiteral("MainFrame/State"), oldState);
    auto frame = makeFrame();
    QVERIFY(frame->activateDocument(ShellDocument::Kind::Scope));
    QDockWidget* measures = frame->dock(ShellFrame::Pane::Measurements);
    QCOMPARE(frame->dockWidgetArea(frame->dock(ShellFrame::Pane::AnalysisTree)), Qt::LeftDockWidgetArea);
    // The saved state has no entry for the measurement dock, so it stays in the right area and is
    // still shown with the oscilloscope.
    QCOMPARE(frame->dockWidgetArea(measures), Qt::RightDockWidgetArea);
    QVERIFY(!frame->dock(ShellFrame::Pane::AnalysisTree)->isHidden());
    QVERIFY(!measures->isHidden());
    QVERIFY(qobject_cast<scope::CMeasurePane*>(frame->paneContents(ShellFrame::Pane::Measurements)));
}

void TestMainFrame::leavesPanesAloneInFullScreen()
{
    auto frame = makeFrame();
    QVERIFY(frame->activateDocument(ShellDocument::Kind::Scope));
    // The FullScreen command toggles full screen on; a second run of the same command toggles it
    // off.
    frame->runCommand(cmd::FullScreen);
    QVERIFY(frame->isFullScreenMode());
    QVERIFY(frame->commandAction(cmd::FullScreen)->isChecked());
    QDockWidget* generator = frame->dock(ShellFrame::Pane::GeneratorSettings);
    QDockWidget* tree = frame->dock(ShellFrame::Pane::AnalysisTree);
    // The visibility is recorded once; neither ShowGeneratorPanes nor switching tabs may change it
    // while in full screen.
    const bool generatorHidden = generator->isHidden();
    const bool treeHidden = tree->isHidden();
    frame->ShowGeneratorPanes();
    QCOMPARE(generator->isHidden(), generatorHidden);
    QCOMPARE(tree->isHidden(), treeHidden);
    QVERIFY(frame->activateDocument(ShellDocument::Kind::Generator));
    QCOMPARE(generator->isHidden(), generatorHidden);
    QCOMPARE(tree->isHidden(), treeHidden);
    // Back from full screen the layout from before returns.
    QVERIFY(frame->activateDocument(ShellDocument::Kind::Scope));
    // Leaving full screen restores the layout from before, including the tree dock and the zoom
    // tool bar.
    frame->runCommand(cmd::FullScreen);
    QVERIFY(!frame->isFullScreenMode());
    QVERIFY(!tree->isHidden());
    QVERIFY(!frame->toolBar(CMainFrame::ZoomBar)->isHidden());
}

void TestMainFrame::paneTogglesShowAndHideWithCheckMarks()
{
    auto frame = makeFrame();
    QVERIFY(frame->activateDocument(ShellDocument::Kind::Scope));
    // Pairs each pane or tool-bar command with the widget it shows and hides.
    struct Toggle {
        int command;
        QWidget* target;
    };
    const Toggle toggles[] = {{cmd::ScopeSettingsPane, frame->dock(ShellFrame::Pane::ScopeSettings)},
                              {cmd::AnalysisTreePane, frame->dock(ShellFrame::Pane::AnalysisTree)},
                              {cmd::MeasurePane, frame->dock(ShellFrame::Pane::Measurements)},
                              {cmd::GeneratorSettingsPane, frame->dock(ShellFrame::Pane::GeneratorSettings)},
                              {cmd::DisplayToolBar, frame->toolBar(CMainFrame::DisplayBar)}};
    // For each entry the check mark first matches visibility; one run flips both, and a second run
    // restores both.
    for (const Toggle& t : toggles) {
        const bool shown = !t.target->isHidden();
        QCOMPARE(frame->commandAction(t.command)->isChecked(), shown);
        frame->runCommand(t.command);
        QCOMPARE(t.target->isHidden(), shown);
        QCOMPARE(frame->commandAction(t.command)->isChecked(), !shown);
        frame->runCommand(t.command);
        QCOMPARE(t.target->isHidden(), !shown);
        QCOMPARE(frame->commandAction(t.command)->isChecked(), shown);
    }
    // The measurement pane, once closed, comes back from the view menu.
    frame->dock(ShellFrame::Pane::Measurements)->close();
    // The menu is found by its title text, accelerator marker included, so a change to that text
    // makes this lookup fail.
    QMenu* view = nullptr;
    for (QAction* menu : frame->menuBar()->actions())
        if (menu->text() == QStringLiteral("视图(&V)"))
            view = menu->menu();
    QVERIFY(view);
    QAction* measure = frame->commandAction(cmd::MeasurePane);
    // The view menu holds the same action object the command table returns, so triggering it
    // reopens the closed dock.
    QVERIFY(view->actions().contains(measure));
    QVERIFY(measure->isVisible());
    measure->trigger();
    QVERIFY(!frame->dock(ShellFrame::Pane::Measurements)->isHidden());
}

void TestMainFrame::routesPlotCommandsToTheActiveViewOnly()
{
    // The generator's place holds a counting view; the oscilloscope is the real one.
    CountingView* generatorView = nullptr;
    // Built by hand instead of through makeFrame, because the view maker must be installed before
    // openInitialDocuments.
    auto frame = std::make_unique<CMainFrame>(*m_settings);
    // Scope gets the real oscilloscope view. Every other kind gets a CountingView, and
    // generatorView keeps the last one made.
    frame->setViewMaker([&generatorView](ShellDocument::Kind kind, ShellFrame& shellFrame, QWidget* parent) {
        if (kind == ShellDocument::Kind::Scope)
            return shell::ViewFactory::createScopeView(shellFrame, parent);
        generatorView = new CountingView(shellFrame, parent);
        return static_cast<QWidget*>(generatorView);
    });
    frame->openInitialDocuments();
    frame->show();
    QVERIFY(generatorView);

    // On the oscilloscope with the focus away from its plots, zoom and move commands change nothing
    // here and never reach another document's view.
    QVERIFY(frame->activateDocument(ShellDocument::Kind::Scope));
    // Focus goes to the tab bar so that no plot holds it while the commands run.
    frame->documentTabs()->tabBar()->setFocus();
    const QString title = frame->windowTitle();
    const QWidget* scopeView = frame->activeView();
    // These zoom and move commands must leave the counting view untouched and must change neither
    // the active view nor the title.
    for (int command :
         {cmd::ZoomArea, cmd::ZoomInHorizontal, cmd::ZoomOutVertical, cmd::MoveLeft, cmd::MoveDown})
        frame->runCommand(command);
    QVERIFY(generatorView->routed.isEmpty());
    QCOMPARE(frame->activeView(), scopeView);
    QCOMPARE(frame->windowTitle(), title);
    // The recording items of the menu follow the oscilloscope view: nothing is being recorded.
    QVERIFY(frame->commandAction(cmd::StartRecording)->isEnabled());
    QVERIFY(!frame->commandAction(cmd::StopRecording)->isEnabled());
    QVERIFY(!frame->commandAction(cmd::UnloadData)->isEnabled());

    // On the generator the commands go to its view.
    QVERIFY(frame->activateDocument(ShellDocument::Kind::Generator));
    // All three commands reach the generator's view, in the order they were run.
    for (int command : {cmd::ZoomArea, cmd::MoveRight, cmd::AreaSelection})
        frame->runCommand(command);
    QCOMPARE(generatorView->routed, (QList<int>{cmd::ZoomArea, cmd::MoveRight, cmd::AreaSelection}));
    QVERIFY(!frame->commandAction(cmd::AreaSelection)->isChecked());
    // Commands only the oscilloscope takes are off on the generator.
    QVERIFY(!frame->commandAction(cmd::SingleDisplay)->isEnabled());
}

void TestMainFrame::hasSixStatusPanesAndThreeDocks()
{
    // The initial texts, before the views write their own.
    auto frame = std::make_unique<CMainFrame>(*m_settings);
    // The frame is built directly and no documents are opened yet, so the status panes still hold
    // their initial texts. Six panes; the third and fifth carry the channel labels.
    QStringList texts;
    for (int i = 0; i < ShellFrame::kStatusPaneCount; ++i)
        texts.append(frame->statusPaneText(i));
    QCOMPARE(texts, (QStringList{QStringLiteral(" "), QStringLiteral(" "), QStringLiteral("左通道"),
                                 QStringLiteral(" "), QStringLiteral("右通道"), QStringLiteral(" ")}));
    frame->setStatusPaneText(ShellFrame::StatusSummary, QStringLiteral("48000 Hz"));
    QCOMPARE(frame->statusPaneText(ShellFrame::StatusSummary), QStringLiteral("48000 Hz"));
    // The index is one past the last pane; nothing afterwards checks its effect, so this call only
    // has to return without failing the test.
    frame->setStatusPaneText(ShellFrame::kStatusPaneCount, QStringLiteral("ignored"));
    frame->openInitialDocuments();

    QCOMPARE(frame->dock(ShellFrame::Pane::AnalysisTree)->windowTitle(), QStringLiteral("波形处理"));
    QCOMPARE(frame->dock(ShellFrame::Pane::ScopeSettings)->windowTitle(), QStringLiteral("属性设置"));
    QCOMPARE(frame->dock(ShellFrame::Pane::GeneratorSettings)->windowTitle(), QStringLiteral("属性设置"));
    // Contents placed in a pane are returned as the same pointer.
    auto* contents = new QWidget;
    frame->setPaneContents(ShellFrame::Pane::GeneratorSettings, contents);
    QCOMPARE(frame->paneContents(ShellFrame::Pane::GeneratorSettings), contents);

    const QStringList names{QStringLiteral("标准工具"), QStringLiteral("窗口的显示"),
                            QStringLiteral("缩放的工具"), QStringLiteral("示波器自动按钮"),
                            QStringLiteral("跟踪和区域选择")};
    const int ids[] = {CMainFrame::StandardBar, CMainFrame::DisplayBar, CMainFrame::ZoomBar,
                       CMainFrame::AutoBar, CMainFrame::TrackingBar};
    // Five tool bars, each with a fixed title, matched by position in ids and names.
    for (int i = 0; i < 5; ++i)
        QCOMPARE(frame->toolBar(ids[i])->windowTitle(), names[i]);
    // Every tool-bar command has an icon and a tool tip.
    for (int id : ids) {
        // Separators and actions without a nonzero id in their data are skipped; every other
        // tool-bar action needs an icon and a tool tip.
        for (QAction* action : frame->toolBar(id)->actions()) {
            if (action->isSeparator() || action->data().toInt() == 0)
                continue;
            QVERIFY2(!action->icon().isNull(), qPrintable(action->text()));
            QVERIFY(!action->toolTip().isEmpty());
        }
    }
}

void TestMainFrame::statusPaneWidthsFollowTheWindow()
{
    // The oscilloscope gives the summary pane half the window's width.
    auto frame = makeFrame();
    QVERIFY(frame->activateDocument(ShellDocument::Kind::Scope));
    // The summary pane gets half the width: 900 gives 450, 1300 gives 650, 1000 gives 500.
    for (const QSize size : {QSize(900, 600), QSize(1300, 700), QSize(1000, 650)}) {
        frame->resize(size);
        // QTRY is used because a resize may take effect only after the window system processes it.
        QTRY_COMPARE(frame->width(), size.width());
        QTRY_COMPARE(frame->statusPaneWidth(ShellFrame::StatusSummary), size.width() / 2);
    }
    // Also while the generator is the active tab.
    QVERIFY(frame->activateDocument(ShellDocument::Kind::Generator));
    // The same rule holds on the generator: 1100 / 2 = 550.
    frame->resize(1100, 650);
    QTRY_COMPARE(frame->statusPaneWidth(ShellFrame::StatusSummary), 1100 / 2);
}

void TestMainFrame::longStatusTextsAreCutShortWithTheWholeTextAsTip()
{
    auto frame = makeFrame();
    QVERIFY(frame->activateDocument(ShellDocument::Kind::Scope));
    frame->resize(640, 480);
    QTRY_COMPARE(frame->width(), 640);
    // Texts far longer than a 640-pixel-wide bar can show.
    const QString path = QStringLiteral("载入文件  /home/用户/一个很长的文件夹名字/又一个很长的文件夹名字/"
                                        "记录-2024-05-01-第三次测量-放大器输出.wav");
    const QString channel = QStringLiteral("左通道  没有启动滤波  一个很长的滤波器名字  另一个很长的说明");
    frame->setStatusPaneText(ShellFrame::StatusSummary, path);
    frame->setStatusPaneText(ShellFrame::StatusLeftText, channel);
    frame->setStatusPaneText(ShellFrame::StatusRightText, channel);
    QStatusBar* bar = frame->statusBar();
    // Left to right as the bar shows them (indicators 108, 104, 106, 105, 107, 109).
    QList<shell::StatusPaneWidget*> panes;
    // The panes are looked up by object name, listed in the left-to-right order the bar shows
    // them.
    for (int id : {108, 104, 106, 105, 107, 109})
        panes.append(bar->findChild<shell::StatusPaneWidget*>(QStringLiteral("StatusPane%1").arg(id)));
    QVERIFY(!panes.contains(nullptr));
    // Posted layout requests are flushed first. Each pane must end before the next one begins, and
    // the last must end inside the bar.
    const auto laidOut = [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        for (int i = 0; i + 1 < panes.size(); ++i) {
            if (panes[i]->geometry().right() >= panes[i + 1]->geometry().left())
                return false;
        }
        return panes.last()->geometry().right() < bar->width();
    };
    QTRY_VERIFY2(laidOut(), "the panes overlap or run past the bar");
    QCOMPARE(frame->statusPaneText(ShellFrame::StatusSummary), path);
    for (shell::StatusPaneWidget* pane : panes) {
        // The text is drawn inside its own pane.
        QVERIFY(pane->rect().contains(pane->textRect()) || pane->textRect().isEmpty());
        // The shown text must fit its rectangle; qMax turns a negative width into 0.
        QVERIFY2(pane->fontMetrics().horizontalAdvance(pane->shownText()) <=
                     qMax(0, pane->textRect().width()),
                 qPrintable(pane->objectName()));
    }
    // The first, third and fifth panes in the bar must show an elided text.
    for (shell::StatusPaneWidget* pane : {panes[0], panes[2], panes[4]}) {
        const QString shown = pane->shownText();
        // The shown text ends in an ellipsis and has at least one character before it.
        QVERIFY2(shown.endsWith(QStringLiteral("…")) && shown.size() > 1, qPrintable(shown));
        // Dropping the ellipsis leaves a prefix of the full text, so elision only cuts from the
        // end.
        QVERIFY(pane->text().startsWith(shown.chopped(1)));
        // The tool tip carries the full text whenever it is cut short.
        QCOMPARE(pane->toolTip(), pane->text());
    }
    // A short text in a wide window is shown whole, with no tip.
    frame->resize(1600, 700);
    // At 1600 pixels the short text fits, so it is shown whole and the tool tip is cleared.
    QTRY_COMPARE(frame->width(), 1600);
    frame->setStatusPaneText(ShellFrame::StatusSummary, QStringLiteral("声卡"));
    QTRY_VERIFY(laidOut());
    QCOMPARE(panes[0]->shownText(), QStringLiteral("声卡"));
    QVERIFY(panes[0]->toolTip().isEmpty());
}

void TestMainFrame::userGuideOpensFromTheHelpMenuAndF1()
{
    auto frame = makeFrame();
    QMenu* help = nullptr;
    // The help menu is found by its title text, accelerator marker included.
    for (QAction* item : frame->menuBar()->actions()) {
        if (item->text() == QStringLiteral("帮助(&H)"))
            help = item->menu();
    }
    QVERIFY(help);
    QStringList items;
    for (QAction* item : help->actions()) {
        if (!item->isSeparator())
            items.append(item->text());
    }
    // Apart from separators, the help menu holds exactly two items, in this order.
    QCOMPARE(items, (QStringList{QStringLiteral("使用说明(&U)"), QStringLiteral("关于 KA1(&A)...")}));
    // The headings the guide must show, checked by guideProblem together with the guide's source
    // name.
    const QStringList headings{QStringLiteral("KA1 使用说明"), QStringLiteral("窗口"),
                               QStringLiteral("连接信号"),     QStringLiteral("示波器"),
                               QStringLiteral("读数"),         QStringLiteral("分析"),
                               QStringLiteral("滤波"),         QStringLiteral("记录、回放和图像"),
                               QStringLiteral("函数发生器"),   QStringLiteral("命令行")};
    // The window is looked up again on each call, because it may be created only when the guide is
    // first opened.
    const auto guide = [&frame] { return frame->findChild<platform::GuideWindow*>(); };

    help->actions().first()->trigger();
    // An empty result means the guide window exists, shows the expected document and has every
    // listed heading.
    QString problem = testsupport::guideProblem(guide(), QStringLiteral("ka1.md"), headings);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    guide()->close();
    QVERIFY(!guide()->isVisible());

    // F1 in the main window, with the oscilloscope's plot holding the focus.
    QVERIFY(frame->activateDocument(ShellDocument::Kind::Scope));
    frame->activateWindow();
    // The window must be active, or the key click would not reach its focus widget.
    QVERIFY(QTest::qWaitForWindowActive(frame.get()));
    frame->activeView()->setFocus();
    // Falls back to the frame itself when no widget holds focus.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : frame.get(), Qt::Key_F1);
    QTRY_VERIFY(guide() && guide()->isVisible());
    problem = testsupport::guideProblem(guide(), QStringLiteral("ka1.md"), headings);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    // A second request shows the existing guide window instead of creating another.
    QCOMPARE(frame->findChildren<platform::GuideWindow*>().size(), 1);
}

void TestMainFrame::escapeReachesPaneFieldsAndLeavesFullScreen()
{
    auto frame = makeFrame();
    auto* edit = new RevertingEdit;
    // The field becomes the generator settings pane's contents, so it is in the window's key path
    // when focused.
    frame->setPaneContents(ShellFrame::Pane::GeneratorSettings, edit);
    QVERIFY(frame->activateDocument(ShellDocument::Kind::Generator));
    frame->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frame.get()));
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());

    // Outside full screen, Escape goes to the field, and the field consumes it.
    QTest::keyClick(edit, Qt::Key_Escape);
    QCOMPARE(edit->escapes, 1);

    // In full screen a field that takes Escape still gets it first ...
    frame->runCommand(cmd::FullScreen);
    // Full screen is entered with the field still in the generator pane.
    QVERIFY(frame->isFullScreenMode());
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Escape);
    QCOMPARE(edit->escapes, 2);
    QVERIFY(frame->isFullScreenMode());
    // ... and Escape that nothing else takes leaves full screen.
    QTabBar* tabs = frame->documentTabs()->tabBar();
    // The tab bar does not take Escape, so the key reaches the frame, which leaves full screen.
    tabs->setFocus();
    QTest::keyClick(tabs, Qt::Key_Escape);
    QVERIFY(!frame->isFullScreenMode());
    QVERIFY(!frame->commandAction(cmd::FullScreen)->isChecked());
    // The field saw no third Escape, since it did not hold the focus.
    QCOMPARE(edit->escapes, 2);
}

void TestMainFrame::keepsLayoutAndShortcutsAcrossRestarts()
{
    {
        // The size and the hidden zoom bar are set, then the window is closed before the frame is
        // destroyed; the next frame must read both back.
        auto frame = makeFrame();
        frame->resize(900, 640);
        frame->toolBar(CMainFrame::ZoomBar)->hide();
        frame->close();
    }
    m_settings = std::make_unique<platform::AppSettings>(QStringLiteral("KA1"));
    auto frame = makeFrame();
    // The window size and the tool-bar visibility come back from the settings; the standard bar
    // stays shown.
    QCOMPARE(frame->size(), QSize(900, 640));
    QVERIFY(frame->toolBar(CMainFrame::ZoomBar)->isHidden());
    QVERIFY(!frame->toolBar(CMainFrame::StandardBar)->isHidden());

    // Shortcuts from the customise dialog: a new key for a command, and one taken away.
    const QKeySequence zoomKey(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
    // ZoomArea gets a new key. An empty sequence removes FileNew's key, and that removal must
    // persist as well.
    frame->applyShortcuts({{cmd::ZoomArea, zoomKey}, {cmd::FileNew, QKeySequence()}});
    frame.reset();
    m_settings = std::make_unique<platform::AppSettings>(QStringLiteral("KA1"));
    frame = makeFrame();
    QCOMPARE(frame->commandAction(cmd::ZoomArea)->shortcut(), zoomKey);
    QVERIFY(frame->commandAction(cmd::FileNew)->shortcut().isEmpty());
    // A command the customisation did not touch keeps its default key.
    QCOMPARE(frame->commandAction(cmd::FilePrint)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    // Back to the standard key: nothing of it stays in the settings.
    frame->applyShortcuts({{cmd::FileNew, QKeySequence(Qt::CTRL | Qt::Key_N)}});
    // Setting a command back to its default key removes its entry from the settings instead of
    // storing the default.
    QVERIFY(!m_settings->value(QStringLiteral("Shortcuts/%1").arg(cmd::FileNew)).isValid());
}

void TestMainFrame::opensEachKindOfFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");
    QTest::newRow("WAV recording") << "recording"
                                   << "记录 1.wav";
    // The row names a folder. The text writer is given txtrec.txt, and the existence check below
    // proves an entry named txtrec was created.
    QTest::newRow("text recording's folder") << "recording"
                                             << "txtrec";
    // The row names a property file inside a hexrec folder, which must exist after the hex writer
    // has been given hexrec.hex.
    QTest::newRow("hex recording's property file") << "recording"
                                                   << "hexrec/hexrec数据属性.txt";
    QTest::newRow("BMP image") << "image"
                               << "shot.bmp";
    QTest::newRow("PNG image, capital extension") << "image"
                                                  << "shot.PNG";
    QTest::newRow("filter file") << "filter"
                                 << "lp.fdd";
}

// Each kind reaches its place in the oscilloscope, which becomes the active tab, and enters the
// recent files; nothing is refused.
void TestMainFrame::opensEachKindOfFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    // The file is written according to the row's name and kind; anything that is neither a
    // recording nor an image is written as a low-pass filter.
    if (name.endsWith(QLatin1String(".wav"))) {
        writeWave(dir, name);
    } else if (name == QLatin1String("txtrec")) {
        recording::CTxtFile writer;
        writeRecording(writer, dir.filePath(QStringLiteral("txtrec.txt")));
    } else if (name.startsWith(QLatin1String("hexrec/"))) {
        recording::Chexfile writer;
        writeRecording(writer, dir.filePath(QStringLiteral("hexrec.hex")));
    } else if (kind == QLatin1String("image")) {
        QVERIFY(!writeImage(dir, name).isEmpty());
    } else {
        QVERIFY(filterfiles::writeFirLowpass(path.toStdString()));
    }
    QVERIFY(QFileInfo::exists(path));

    auto frame = makeFrame();
    // Starting on the generator tab shows that opening a file switches the frame to the
    // oscilloscope.
    QVERIFY(frame->activateDocument(ShellDocument::Kind::Generator));
    ModalCatcher catcher;
    QVERIFY(frame->openDocumentFile(path));
    scope::CSbqView* view = scopeViewOf(*frame);
    QVERIFY(view);
    if (kind == QLatin1String("recording")) {
        // Loading is asynchronous, so this polls for up to 20 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(view->recording()->isLoaded(), 20000);
        QCOMPARE(view->recording()->loadedChannels(), 2);
        // The second channel's series holds exactly one display window of points.
        QCOMPARE(view->screen()->seriesValues(QStringLiteral("CH2")).size(),
                 size_t(scope::CSbqRecording::kWindowPoints));
        QCOMPARE(frame->statusPaneText(ShellFrame::StatusSummary), QStringLiteral("载入文件  ") + path);
        // 4800 frames at 48000 Hz last 0.1 s, shown with six decimals.
        QCOMPARE(frame->statusPaneText(ShellFrame::StatusRightText), QStringLiteral("0.100000s"));
    } else if (kind == QLatin1String("image")) {
        QVERIFY(view->recording()->imageShown());
        QVERIFY(!view->screen()->isVisible());
    } else {
        auto* tree = qobject_cast<scope::CSbqTreeCtrl*>(frame->paneContents(ShellFrame::Pane::AnalysisTree));
        QVERIFY(tree);
        // The filter library maps the path to itself, and the tree names the item after the file's
        // base name without the .fdd suffix.
        QCOMPARE(tree->library().find(path), path);
        QCOMPARE(tree->filterItemNames(), QStringList{QStringLiteral("lp")});
        QVERIFY(tree->gridShown());
    }
    QCOMPARE(frame->activeView(), view);
    // One successful open puts exactly that path in the recent files.
    QCOMPARE(m_settings->recentFiles(), QStringList{path});
    QCOMPARE(catcher.texts, QStringList());
}

// 文件→打开 and the tool bar's open button are one command: its dialog offers the kinds KA1 opens,
// and the file chosen there opens.
void TestMainFrame::opensThroughTheDialogOfTheToolBarsOpenButton()
{
    QTemporaryDir dir;
    const QString path = writeWave(dir, QStringLiteral("chosen.wav"));
    auto frame = makeFrame();
    QAction* open = frame->commandAction(cmd::FileOpen);
    // The standard tool bar's button for the FileOpen action; clicking it runs the same command as
    // the menu item.
    auto* button = qobject_cast<QToolButton*>(frame->toolBar(CMainFrame::StandardBar)->widgetForAction(open));
    QVERIFY(button);

    QStringList filters;
    // Registered before the click, because the click blocks inside the dialog's event loop until
    // the action closes it.
    whenModal<QFileDialog>([&filters, path](QFileDialog* dialog) {
        filters = dialog->nameFilters();
        // The name field is found only when the dialog uses Qt's own widgets; otherwise the accept
        // goes ahead without a typed name.
        if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            name->setText(path);
        // If accepting leaves the dialog open, it is rejected so that the test never hangs on it.
        static_cast<QDialog*>(dialog)->accept();
        if (dialog->isVisible())
            dialog->reject();
    });
    ModalCatcher catcher;
    button->click();
    // The first name filter must cover both the wave and the filter suffix.
    QVERIFY2(!filters.isEmpty() && filters.first().contains(QStringLiteral("*.wav")) &&
                 filters.first().contains(QStringLiteral("*.fdd")),
             qPrintable(filters.join(QLatin1Char('|'))));
    scope::CSbqView* view = scopeViewOf(*frame);
    // The chosen wave file loads into the oscilloscope view.
    QTRY_VERIFY_WITH_TIMEOUT(view->recording()->isLoaded(), 20000);
    QCOMPARE(m_settings->recentFiles(), QStringList{path});
    QCOMPARE(catcher.texts, QStringList());
}

void TestMainFrame::refusesWithTheReasonAndKeepsItOutOfTheRecentFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    // A fixed seed gives the same 300 noise bytes on every run.
    std::mt19937 random(23);
    QByteArray noise(300, 0);
    for (char& c : noise)
        c = char(random());
    // The explicit lengths keep the embedded zero bytes: the cut wave header is 20 bytes and the
    // cut bitmap is 13.
    QTest::newRow("corrupt WAV") << "cut.wav" << QByteArray("RIFF\x24\0\0\0WAVEjunkjunkjunk", 20)
                                 << "不是可以读取的WAV文件";
    QTest::newRow("random bytes named .fdd") << "noise.fdd" << noise << "文件格式错误！";
    QTest::newRow("corrupt BMP") << "cut.bmp" << QByteArray("BM\x40\0\0\0garbage", 13)
                                 << "文件已损坏，请检查！";
    QTest::newRow("text that is no recording")
        << "notes.txt" << QByteArray("shopping list\n") << "找不到记录的数据文件";
    QTest::newRow("unknown kind") << "notes.doc" << QByteArray("x") << "KA1 能打开的是";
    // With empty bytes nothing is written, so the file never exists; the folder row is made as a
    // directory below instead.
    QTest::newRow("missing file") << "gone.wav" << QByteArray() << "文件不存在";
    QTest::newRow("folder without a recording") << "empty" << QByteArray() << "中没有记录";
}

// A file that cannot be opened: one message box with its name and the reason, no change of what
// the window shows, and the recent files stay as they were.
void TestMainFrame::refusesWithTheReasonAndKeepsItOutOfTheRecentFiles()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    // The folder row creates an empty directory; every other row with bytes writes them to the
    // file.
    if (name == QLatin1String("empty"))
        QVERIFY(QDir(dir.path()).mkdir(name));
    else if (!bytes.isEmpty())
        writeBytes(path, bytes);
    // A valid image is opened first, so the refused open must leave that image shown.
    const QString good = writeImage(dir, QStringLiteral("good.png"));

    auto frame = makeFrame();
    ModalCatcher catcher;
    QVERIFY(frame->openDocumentFile(good));
    // The refused open returns false and raises one message box naming the file and the reason.
    QVERIFY(!frame->openDocumentFile(path));
    QCOMPARE(catcher.texts.size(), 1);
    QVERIFY2(catcher.texts.first().contains(name) && catcher.texts.first().contains(reason),
             qPrintable(catcher.texts.first()));
    QCOMPARE(m_settings->recentFiles(), QStringList{good});
    scope::CSbqView* view = scopeViewOf(*frame);
    QVERIFY(view->recording()->imageShown());
    QVERIFY(!view->recording()->isLoading() && !view->recording()->isLoaded());
    // No tab was added for the refused file.
    QCOMPARE(frame->documentTabs()->count(), 3);
}

// A recording is refused while another is shown; a recent file that no longer opens is taken off
// the list when chosen.
void TestMainFrame::aRecentFileThatNoLongerOpensLeavesTheList()
{
    QTemporaryDir dir;
    const QString first = writeWave(dir, QStringLiteral("first.wav"));
    const QString second = writeWave(dir, QStringLiteral("second.wav"));
    const QString image = writeImage(dir, QStringLiteral("image.png"));
    auto frame = makeFrame();
    ModalCatcher catcher;
    // The first recording must finish loading before the second open is tried.
    QVERIFY(frame->openDocumentFile(first));
    scope::CSbqView* view = scopeViewOf(*frame);
    QTRY_VERIFY_WITH_TIMEOUT(view->recording()->isLoaded(), 20000);
    // A second recording is refused while the first stays loaded.
    QVERIFY(!frame->openDocumentFile(second));
    QCOMPARE(catcher.texts.size(), 1);
    QVERIFY(catcher.texts.takeFirst().contains(QStringLiteral("已载入文件请先将载入的文件关闭！")));
    QCOMPARE(view->recording()->recordPath(), first);

    // An image still opens while a recording is loaded, and it goes to the front of the recent
    // list.
    QVERIFY(frame->openDocumentFile(image));
    QCOMPARE(m_settings->recentFiles(), (QStringList{image, first}));
    // Rewriting the file means it no longer opens as an image.
    writeBytes(image, QByteArray("not an image any more"));
    // The first recent entry of the "文件" menu.
    QAction* recent = nullptr;
    // The first visible item with string data in the file menu is taken as the newest recent
    // entry.
    for (QAction* menu : frame->menuBar()->actions()) {
        if (!menu->menu() || !menu->text().startsWith(QStringLiteral("文件")))
            continue;
        for (QAction* item : menu->menu()->actions())
            if (!recent && item->isVisible() && item->data().typeId() == QMetaType::QString)
                recent = item;
    }
    QVERIFY(recent);
    QCOMPARE(recent->data().toString(), image);
    // Choosing the spoiled entry shows one message naming the file and takes it off the list; the
    // wave file stays.
    recent->trigger();
    QCOMPARE(catcher.texts.size(), 1);
    QVERIFY(catcher.texts.first().contains(QStringLiteral("image.png")));
    QCOMPARE(m_settings->recentFiles(), QStringList{first});
}

// Files dragged from a file manager onto the window open as with "打开"; other drags are not taken.
void TestMainFrame::opensFilesDroppedOnTheWindow()
{
    QTemporaryDir dir;
    const QString image = writeImage(dir, QStringLiteral("dropped.png"));
    const QString filter = dir.filePath(QStringLiteral("dropped.fdd"));
    QVERIFY(filterfiles::writeFirLowpass(filter.toStdString()));
    auto frame = makeFrame();
    ModalCatcher catcher;

    QMimeData web;
    // A URL that is not a local file must not be accepted by the drag-enter handler.
    web.setUrls({QUrl(QStringLiteral("https://example.org/a.wav"))});
    QDragEnterEvent refused(QPoint(200, 200), Qt::CopyAction, &web, Qt::LeftButton, Qt::NoModifier);
    // Events start out accepted, so the flag is cleared first; it ends up accepted only if the
    // frame accepts the drag.
    refused.setAccepted(false);
    QApplication::sendEvent(frame.get(), &refused);
    QVERIFY(!refused.isAccepted());

    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(image), QUrl::fromLocalFile(filter)});
    QDragEnterEvent enter(QPoint(200, 200), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    enter.setAccepted(false);
    QApplication::sendEvent(frame.get(), &enter);
    QVERIFY(enter.isAccepted());
    // The drop carries the image and the filter. Each opens as if chosen through the open command.
    QDropEvent drop(QPointF(200, 200), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frame.get(), &drop);
    // The recent list holds the newest file first, so the image opens before the filter.
    QTRY_COMPARE(m_settings->recentFiles(), (QStringList{filter, image}));
    QVERIFY(scopeViewOf(*frame)->recording()->imageShown());
    auto* tree = qobject_cast<scope::CSbqTreeCtrl*>(frame->paneContents(ShellFrame::Pane::AnalysisTree));
    QCOMPARE(tree->filterItemNames(), QStringList{QStringLiteral("dropped")});
    QCOMPARE(catcher.texts, QStringList());
}

// Creates the application object and runs every private slot in declaration order.
QTEST_MAIN(TestMainFrame)
#include "tst_main_frame.moc"
