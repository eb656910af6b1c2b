// The module link through the real serial layer: a pseudo-terminal to the module simulator.

#include "SimulatorProcess.h"

#include "instrument/usbmodule/CUsbLink.h"
#include "instrument/usbmodule/engine/ModuleProtocol.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <cmath>

using usbmodule::CUsbLink;

namespace {

// Blocks seen by the test: settings and extremes of each.
struct Seen {
    // Counts every blockReceived emission since record() connected; the tests compare it with a
    // minimum, never with an exact number.
    int blocks = 0;
    // Holds the rate of the latest block only, so after many blocks it shows where the rate
    // control ended, not where it started.
    int rate = 0;
    // Starts at -1 so that a range of 0 can be told apart from no block having arrived.
    int range = -1;
    // Starts at 0 and minCount at 1 << 30, so the first block's count replaces both through
    // std::max and std::min.
    int maxCount = 0;
    int minCount = 1 << 30;
};

} // namespace

// Each slot builds its own SimulatorProcess and CUsbLink, so no connection, watchdog or exchange
// state carries over from one test to the next.
class TestUsbLink : public QObject
{
    Q_OBJECT

private:
    // Starts a simulator and connects a link to it; fails the test when either is missing.
    bool connect(SimulatorProcess& sim, CUsbLink& link, int watchdogMs = 1500)
    {
        // An empty path means the simulator has no pseudo-terminal to offer; its error text is
        // printed and false makes the caller's QVERIFY2 fail.
        if (sim.path().isEmpty()) {
            qWarning("%s", qPrintable(sim.error()));
            return false;
        }
        // The override makes connectModule open the simulator's terminal instead of looking for a
        // port by ids; connectFailures shows that an override naming a missing path fails with
        // that path in the message.
        link.finder().setPortOverride(sim.path());
        // Set before the exchange starts; the silent test passes 30 ms and the misbehaving ones
        // 100 ms, so a lost link shows well within their waits.
        link.setWatchdogInterval(watchdogMs);
        QString message;
        // connectModule reports failure through its result and fills message with the text the
        // user would be shown.
        if (!link.connectModule(&message)) {
            qWarning("%s", qPrintable(message));
            return false;
        }
        return true;
    }

    // The connection uses link as its context object, so it is removed when the link is destroyed;
    // seen is captured by reference and is only written while blocks arrive.
    static void record(CUsbLink& link, Seen& seen)
    {
        QObject::connect(&link, &CUsbLink::blockReceived, &link,
                         [&seen](int32_t*, int count, int rate, int range) {
                             // The sample pointer is ignored; only the count, rate and range of
                             // each block are kept.
                             ++seen.blocks;
                             seen.rate = rate;
                             seen.range = range;
                             seen.maxCount = std::max(seen.maxCount, count);
                             seen.minCount = std::min(seen.minCount, count);
                         });
    }

private slots:
    // In every row the expected rate is 25 times the frequency (1 kHz to 25000, 100 kHz to
    // 2500000, 2 MHz to 50000000), and the range index depends only on the amplitude: 30000 ends
    // on 1, 1500 on 5.
    void autoRangingSettles_data()
    {
        QTest::addColumn<double>("frequency");
        QTest::addColumn<double>("amplitude");
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("range");
        QTest::newRow("1 kHz large") << 1000.0 << 30000.0 << 25000 << 1;
        QTest::newRow("1 kHz small") << 1000.0 << 1500.0 << 25000 << 5;
        QTest::newRow("100 kHz large") << 100000.0 << 30000.0 << 2500000 << 1;
        QTest::newRow("100 kHz small") << 100000.0 << 1500.0 << 2500000 << 5;
        QTest::newRow("2 MHz large") << 2000000.0 << 30000.0 << 50000000 << 1;
        QTest::newRow("2 MHz small") << 2000000.0 << 1500.0 << 50000000 << 5;
    }

    void autoRangingSettles()
    {
        QFETCH(double, frequency);
        QFETCH(double, amplitude);
        QFETCH(int, rate);
        QFETCH(int, range);
        SimulatorProcess sim(
            {"--freq", QString::number(frequency), "--amplitude", QString::number(amplitude)});
        CUsbLink link;
        QVERIFY2(connect(sim, link), "no simulated module");
        Seen seen;
        record(link, seen);
        link.startExchange();
        // Up to 20 s for 25 blocks, so that the rate and range reported by the latest block are
        // the settled ones.
        QTRY_VERIFY_WITH_TIMEOUT(seen.blocks >= 25, 20000);
        QCOMPARE(seen.rate, rate);
        QCOMPARE(seen.range, range);
        // The largest block seen must be exactly kBlockSamples, so at least one full block
        // arrived.
        QCOMPARE(seen.maxCount, usbmodule::kBlockSamples);
        // The measured frequency may be off by one spectrum bin, rate / kSpectrumSize; a
        // 4096-point spectrum at 2.5 MHz would allow about 610 Hz.
        const double bin = double(rate) / usbmodule::kSpectrumSize;
        // measuredFrequency must hold a value before it is dereferenced on the next line.
        QVERIFY(link.exchange().measuredFrequency());
        QVERIFY2(std::abs(*link.exchange().measuredFrequency() - frequency) <= bin,
                 qPrintable(QString::number(*link.exchange().measuredFrequency())));
        link.disconnectModule();
    }

    void silentModuleEndsThroughTheWatchdog()
    {
        SimulatorProcess sim({"--behaviour", "silent"});
        CUsbLink link;
        QVERIFY2(connect(sim, link, 30), "no simulated module");
        QSignalSpy lost(&link, &CUsbLink::communicationLost);
        link.startExchange();
        QVERIFY(lost.wait(5000));
        // Exactly one loss signal, carrying kLostText as its first argument.
        QCOMPARE(lost.count(), 1);
        QCOMPARE(lost.first().first().toString(), CUsbLink::kLostText);
        // The exchange counted exactly kWatchdogSilentTicks silent ticks before it gave up.
        QCOMPARE(link.exchange().silentTicks(), usbmodule::kWatchdogSilentTicks);
        QVERIFY(!link.exchanging());
        // 200 ms is several 30 ms watchdog periods; no second signal may follow once the exchange
        // has stopped.
        QTest::qWait(200);
        QCOMPARE(lost.count(), 1); // the watchdog stopped
    }

    // Peers that answer, but never with a usable block (or with too much): the link keeps asking,
    // hands over nothing larger than 4096 samples and does not give up while replies come.
    void misbehavingModules_data()
    {
        QTest::addColumn<QString>("behaviour");
        // Whether the behaviour is expected to deliver any block at all to blockReceived.
        QTest::addColumn<bool>("blocks");
        // busy and short yield no block; oversized and garbage do yield blocks, and those must
        // still be capped at kBlockSamples.
        QTest::newRow("0xFF") << "busy" << false;
        QTest::newRow("short blocks") << "short" << false;
        QTest::newRow("oversized blocks") << "oversized" << true;
        QTest::newRow("garbage") << "garbage" << true;
    }

    void misbehavingModules()
    {
        QFETCH(QString, behaviour);
        QFETCH(bool, blocks);
        SimulatorProcess sim({"--behaviour", behaviour});
        CUsbLink link;
        QVERIFY2(connect(sim, link, 100), "no simulated module");
        Seen seen;
        record(link, seen);
        QSignalSpy lost(&link, &CUsbLink::communicationLost);
        link.startExchange();
        // Enough replies that the watchdog (100 ms) would have ended a silent link several times.
        QTRY_VERIFY_WITH_TIMEOUT(link.exchange().replyCount() > 12, 20000);
        // Replies keep the watchdog from ending the link even when none of them is usable, so
        // there is no loss and the exchange is still running.
        QCOMPARE(lost.count(), 0);
        QVERIFY(link.exchanging());
        QCOMPARE(seen.blocks > 0, blocks);
        if (blocks)
            QVERIFY(seen.maxCount <= usbmodule::kBlockSamples);
        link.disconnectModule();
    }

    // A module that never pauses: replies are framed at 5000 bytes and the owner stays responsive.
    void burstDoesNotStallTheOwner()
    {
        SimulatorProcess sim({"--behaviour", "burst"});
        CUsbLink link;
        QVERIFY2(connect(sim, link), "no simulated module");
        Seen seen;
        record(link, seen);
        // A 50 ms timer on the same event loop shows whether reading the burst blocks it: 2 s
        // allow about 40 ticks and at least 10 are required.
        int ticks = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
        ticker.start(50);
        link.startExchange();
        QTest::qWait(2000);
        QVERIFY(seen.blocks > 0);
        QVERIFY2(ticks >= 10, qPrintable(QString::number(ticks)));
        QVERIFY(seen.maxCount <= usbmodule::kBlockSamples);
        link.disconnectModule();
    }

    void unplugEndsAtOnce()
    {
        // Closing the terminal on the simulator's side must end the exchange with the same text as
        // the watchdog and leave the link disconnected.
        SimulatorProcess sim({"--close-after", "6"});
        CUsbLink link;
        QVERIFY2(connect(sim, link), "no simulated module");
        QSignalSpy lost(&link, &CUsbLink::communicationLost);
        link.startExchange();
        QVERIFY(lost.wait(5000));
        QCOMPARE(lost.first().first().toString(), CUsbLink::kLostText);
        QVERIFY(!link.isConnected());
        QVERIFY(sim.waitForExit(5000));

        // Plugged in again (another terminal): the link starts over.
        SimulatorProcess again({});
        QVERIFY2(connect(again, link), "no simulated module");
        Seen seen;
        record(link, seen);
        link.startExchange();
        QTRY_VERIFY_WITH_TIMEOUT(seen.blocks >= 2, 10000);
    }

    void connectFailures()
    {
        CUsbLink link;
        QString message;
        // An override naming a path that does not exist fails, with that path inside the message.
        link.finder().setPortOverride(QStringLiteral("/nonexistent/ttyKA1"));
        QVERIFY(!link.connectModule(&message));
        QCOMPARE(message, QStringLiteral("com /nonexistent/ttyKA1 串口不存在！"));
        QVERIFY(!link.isConnected());

        // No port named, and no port with the module's ids on this machine.
        link.finder().setPortOverride(QString());
        // The lister returns no candidates, so the result does not depend on the ports of the
        // machine running the test.
        link.finder().setPortLister([] { return QList<usbmodule::CUsbModuleFinder::Candidate>{}; });
        QVERIFY(!link.connectModule(&message));
        QCOMPARE(message, QStringLiteral("没有检测到USB模块！"));
    }

    void findsTheModuleByItsIds()
    {
        using F = usbmodule::CUsbModuleFinder;
        // ttyS0 lacks the flag and ids and ttyACM0 has another second id, so pick must choose
        // ttyACM1, the first with both ids, although ttyACM2 matches too.
        const QList<F::Candidate> ports{
            {"/dev/ttyS0", "", "", false, 0, 0},
            {"/dev/ttyACM0", "Other", "", true, 0x16C0, 0x0483},
            {"/dev/ttyACM1", "", "Tavrix", true, 0x16C0, 0x05E1},
            {"/dev/ttyACM2", "Second", "", true, 0x16C0, 0x05E1},
        };
        const auto port = F::pick(ports);
        QVERIFY(port);
        QCOMPARE(port->portName, QStringLiteral("/dev/ttyACM1"));
        QCOMPARE(port->name, QStringLiteral("Tavrix"));
        // With only the first two ports nothing matches and pick returns an empty result.
        QVERIFY(!F::pick(ports.mid(0, 2)));
        // A matching port whose two name strings are both empty is given the name "Unknown".
        const auto unnamed = F::pick({{"/dev/ttyUSB3", "", "", true, 0x16C0, 0x05E1}});
        QVERIFY(unnamed);
        QCOMPARE(unnamed->name, QStringLiteral("Unknown"));
    }
};

// No GUI application object is made; the link and the simulator need only a core event loop.
QTEST_GUILESS_MAIN(TestUsbLink)
#include "tst_usb_link.moc"
