// The oscilloscope on the USB module: the view with the module's source against the simulator on
// a pseudo-terminal, and the main window as a user sees it (with a picture of a 100 kHz sine).

#include "SimulatorProcess.h"

#include "../scope/FakeCaptureBackend.h"
#include "../scope/FakeShellFrame.h"

#include "instrument/api/CommandIds.h"
#include "instrument/properties/CCheckBoxProp.h"
#include "instrument/properties/CListProp.h"
#include "instrument/scope/CSbqPropertyCtrl.h"
#include "instrument/scope/CSbqView.h"
#include "instrument/scope/CUsbSource.h"
#include "instrument/shell/CMainFrame.h"
#include "instrument/usbmodule/CUsbLink.h"
#include "instrument/usbmodule/CUsbModuleFinder.h"
#include "platform/core/AppSettings.h"
#include "plot/CPlot.h"

#include <QDir>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using scope::CSbqView;

class TestUsbScope : public QObject
{
    Q_OBJECT

    QTemporaryDir m_settings;
    std::unique_ptr<fake::FakeFrame> m_frame;
    std::unique_ptr<CSbqView> m_view;
    scope::CUsbSource* m_usb = nullptr;
    QStringList m_messages;

    // A view with the sound card (a fake one) and the module's source on port.
    void makeView(const QString& port, int watchdogMs = 1500)
    {
        m_frame = std::make_unique<fake::FakeFrame>();
        m_frame->window.resize(1000, 700);
        auto backend = std::make_unique<fake::FakeBackend>(std::make_shared<fake::FakeLog>());
        m_view = std::make_unique<CSbqView>(m_frame.get(), nullptr, std::move(backend));
        m_view->setMessageSink([this](const QString& text) { m_messages << text; });
        m_view->soundCard().setFormatQuery(
            [](const platform::CWaveFormat&, const platform::CWaveDevice&) { return true; });
        m_view->soundCard().setDevicePresence([](const QByteArray&) { return true; });
        auto usb = std::make_unique<scope::CUsbSource>();
        usb->setPortOverride(port);
        usb->setWatchdogInterval(watchdogMs);
        m_usb = usb.get();
        m_view->addSource(std::move(usb));
        m_view->resize(800, 500);
        m_view->show();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_settings.isValid());
        platform::AppSettings::setStorageFolder(m_settings.path());
    }

    void cleanup()
    {
        m_view.reset();
        m_frame.reset();
        m_messages.clear();
    }

    void choosingTheModuleFails_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("message");
        QTest::newRow("no module") << QString() << QStringLiteral("没有检测到USB模块！");
        QTest::newRow("port missing") << QStringLiteral("/nonexistent/ttyKA1")
                                      << QStringLiteral("com /nonexistent/ttyKA1 串口不存在！");
    }

    // Either way the user is told at once and the sound card stays the source.
    void choosingTheModuleFails()
    {
        QFETCH(QString, port);
        QFETCH(QString, message);
        makeView(port);
        // No port with the module's ids, whatever is plugged into this machine.
        m_usb->link().finder().setPortLister([] { return QList<usbmodule::CUsbModuleFinder::Candidate>{}; });
        QVERIFY(!m_view->SetSource(CSbqView::UsbModule));
        QCOMPARE(m_messages, QStringList{message});
        QCOMPARE(m_view->source(), int(CSbqView::SoundCard));
        QVERIFY(m_frame->texts[0].startsWith(QStringLiteral("声卡  ")));
    }

    void takesBlocksAndSettles()
    {
        SimulatorProcess sim({"--freq", "100000", "--amplitude", "1500"});
        QVERIFY2(!sim.path().isEmpty(), qPrintable(sim.error()));
        makeView(sim.path());
        QVERIFY(m_view->SetSource(CSbqView::UsbModule));
        QVERIFY(m_messages.isEmpty());
        QVERIFY(m_view->SwitchRightOn());
        QVERIFY(!m_view->rightOn()); // the module has channel KA1 only
        QVERIFY(m_view->SwitchLeftOn());
        // CH2 asked for stays off and keeps its trigger (rising edge, as KA1's) for a source that
        // offers it, so the status still names the common trigger.
        QVERIFY2(m_frame->texts[0].startsWith(
                     QStringLiteral("USB模块  采样率 50000000  触发条件：上升沿        ")),
                 qPrintable(m_frame->texts[0]));
        QVERIFY(m_frame->texts[0].contains(sim.path()));
        api::CommandState state;
        QVERIFY(m_view->commandState(api::cmd::AutoRange, state));
        QVERIFY(state.enabled);

        QTRY_VERIFY_WITH_TIMEOUT(m_view->blocksHandled() >= 20, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(m_view->currentSource().format().sampleRate, 2500000, 5000);
        QVERIFY2(m_frame->texts[0].startsWith(QStringLiteral("USB模块  采样率 2500000  ")),
                 qPrintable(m_frame->texts[0]));
        QCOMPARE(m_view->screen()->look().valueScale, 1.0);
        QCOMPARE(m_view->pipeline().display(scope::CChannelPipeline::Left).size(), size_t(4096));
        QVERIFY(m_view->screen()->look().infoLeft.startsWith(QStringLiteral("KA1: 最大值 1")));

        // "自动" starts over from the fastest rate, and the range control finds its way back.
        QVERIFY(m_view->handleCommand(api::cmd::AutoRange));
        QCOMPARE(m_view->currentSource().format().sampleRate, 50000000);
        QVERIFY(m_frame->texts[0].startsWith(QStringLiteral("USB模块  采样率 50000000  ")));
        QTRY_COMPARE_WITH_TIMEOUT(m_view->currentSource().format().sampleRate, 2500000, 10000);

        // Back to the sound card: the module's port is closed and the sound card works.
        m_view->SwitchLeftOff();
        QVERIFY(m_view->SetSource(CSbqView::SoundCard));
        QVERIFY(!m_usb->link().isConnected());
        QVERIFY(m_view->SwitchLeftOn());
        QVERIFY(m_frame->texts[0].startsWith(QStringLiteral("声卡  采样率 48000  ")));
        QVERIFY(m_messages.isEmpty());
    }

    void lostModule_data()
    {
        QTest::addColumn<QStringList>("simulator");
        QTest::newRow("silent") << QStringList{"--behaviour", "silent"};
        QTest::newRow("unplugged") << QStringList{"--close-after", "5"};
    }

    // The exchange ends with the watchdog's message, the channel goes off, and the sound card can
    // take over.
    void lostModule()
    {
        QFETCH(QStringList, simulator);
        SimulatorProcess sim(simulator);
        QVERIFY2(!sim.path().isEmpty(), qPrintable(sim.error()));
        makeView(sim.path(), 40);
        QVERIFY(m_view->SetSource(CSbqView::UsbModule));
        QSignalSpy changed(m_view.get(), &CSbqView::channelsChanged);
        QVERIFY(m_view->SwitchLeftOn());
        QTRY_COMPARE_WITH_TIMEOUT(m_messages, QStringList{usbmodule::CUsbLink::kLostText}, 10000);
        QVERIFY(!m_view->leftOn());
        QVERIFY(m_view->SetSource(CSbqView::SoundCard));
        QVERIFY(m_view->SwitchLeftOn());
        QCOMPARE(m_messages.size(), 1);
    }

    // The main window as a user sees it: "USB模块" chosen and "左通道" ticked in the settings pane.
    void mainWindowPicture()
    {
        SimulatorProcess sim({"--freq", "100000", "--amplitude", "400"});
        QVERIFY2(!sim.path().isEmpty(), qPrintable(sim.error()));
        platform::AppSettings settings(QStringLiteral("KA1"));
        settings.setValue(QLatin1String(usbmodule::CUsbModuleFinder::kPortSettingKey), sim.path());
        QCoreApplication::setApplicationName(QStringLiteral("KA1"));
        shell::CMainFrame frame(settings);
        frame.resize(1280, 800);
        frame.openInitialDocuments();
        frame.show();
        frame.activateDocument(shell::ShellDocument::Kind::Scope);
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        auto* view = qobject_cast<CSbqView*>(frame.activeView());
        QVERIFY(view);
        view->setMessageSink([this](const QString& text) { m_messages << text; });
        auto* pane =
            qobject_cast<scope::CSbqPropertyCtrl*>(frame.paneContents(api::ShellFrame::Pane::ScopeSettings));
        QVERIFY(pane);
        qobject_cast<props::CListProp*>(pane->property(scope::CSbqPropertyCtrl::DataSource))
            ->choose(QStringLiteral("USB模块"));
        QCOMPARE(view->source(), int(CSbqView::UsbModule));
        auto* left =
            qobject_cast<props::CCheckBoxProp*>(pane->property(scope::CSbqPropertyCtrl::DataLeftChannel));
        QTest::mouseClick(left->editor(), Qt::LeftButton, {}, left->checkRect().center());
        QVERIFY(view->leftOn());
        QTRY_COMPARE_WITH_TIMEOUT(view->currentSource().format().sampleRate, 2500000, 20000);
        const qulonglong settled = view->blocksHandled();
        QTRY_VERIFY_WITH_TIMEOUT(view->blocksHandled() >= settled + 3, 10000);
        QVERIFY(m_messages.isEmpty());
        QVERIFY(frame.statusPaneText(0).startsWith(QStringLiteral("USB模块  采样率 2500000  ")));
        // A block spans 164 periods: zoomed in four times, a few of them fill the screen.
        view->screen()->setFocus();
        for (int i = 0; i < 4; ++i)
            view->routePlotCommand(api::cmd::ZoomInHorizontal);
        QTRY_VERIFY_WITH_TIMEOUT(view->blocksHandled() >= settled + 6, 10000);
        const QString picture = QDir(QStringLiteral(KA1_BIN_DIR "/.."))
                                    .absoluteFilePath(QStringLiteral("tests/usb-scope-100kHz.png"));
        QVERIFY(frame.grab().save(picture));
        qInfo("picture: %s", qPrintable(picture));
        settings.remove(QLatin1String(usbmodule::CUsbModuleFinder::kPortSettingKey));
    }
};

QTEST_MAIN(TestUsbScope)
#include "tst_usb_scope.moc"
