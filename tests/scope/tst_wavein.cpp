// The capture device's hand-off and buffer rules, driven by a fake audio service so that every
// case (odd chunk sizes, late data after a stop, a stop while the capture thread waits for the
// user-interface thread, formats that are not delivered) can be produced on demand.
#include "FakeCaptureBackend.h"
#include "platform/audio/CWaveError.h"
#include "platform/audio/CWaveIn.h"

#include <QElapsedTimer>
#include <QTest>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

using platform::CCaptureBackend;
using platform::CWaveError;
using platform::CWaveFormat;
using platform::CWaveIn;

using fake::FakeBackend;
using fake::FakeLog;
using fake::frames;

class TestWaveIn : public QObject
{
    Q_OBJECT

    struct Received {
        std::vector<std::vector<int32_t>> left, right;
        std::vector<char> order; // 'L' and 'R' as they came
        std::vector<int> lost;
    };

    QObject m_owner;
    std::shared_ptr<FakeLog> m_log;
    FakeBackend* m_fake = nullptr;
    std::unique_ptr<CWaveIn> m_in;
    Received m_got;

    static constexpr int kBytes = 4096; // 1024 frames per block

private slots:
    void init()
    {
        m_got = {};
        m_log = std::make_shared<FakeLog>();
        auto fake = std::make_unique<FakeBackend>(m_log);
        m_fake = fake.get();
        CWaveIn::Handlers handlers;
        handlers.left = [this](int32_t* s, int n) {
            m_got.left.emplace_back(s, s + n);
            m_got.order.push_back('L');
        };
        handlers.right = [this](int32_t* s, int n) {
            m_got.right.emplace_back(s, s + n);
            m_got.order.push_back('R');
        };
        handlers.lost = [this](int code) { m_got.lost.push_back(code); };
        m_in = std::make_unique<CWaveIn>(&m_owner, handlers, std::move(fake));
        m_in->SetFormat(CWaveFormat::pcm16(48000, 2));
    }
    void cleanup() { m_in.reset(); }

    void blocksArriveWholeAndInOrder()
    {
        QVERIFY(m_in->StartLeft(kBytes));
        QVERIFY(m_in->StartRight(kBytes));
        // Three blocks in chunks that never line up with the block edges.
        std::vector<char> all;
        for (int b = 0; b < 3; ++b) {
            const auto f = frames(1024, 1000 * b);
            all.insert(all.end(), f.begin(), f.end());
        }
        for (size_t pos = 0; pos < all.size(); pos += 1234)
            m_fake->feed(std::vector<char>(all.begin() + long(pos),
                                           all.begin() + long(std::min(all.size(), pos + 1234))));
        QTRY_COMPARE(m_got.left.size(), size_t(3));
        QCOMPARE(m_got.right.size(), size_t(3));
        QCOMPARE(std::string(m_got.order.begin(), m_got.order.end()), std::string("LRLRLR"));
        for (int b = 0; b < 3; ++b) {
            QCOMPARE(m_got.left[size_t(b)].size(), size_t(1024));
            QCOMPARE(m_got.left[size_t(b)].front(), 1000 * b);
            QCOMPARE(m_got.left[size_t(b)].back(), 1000 * b + 1023);
            QCOMPARE(m_got.right[size_t(b)].back(), -(1000 * b + 1023));
        }
        QCOMPARE(m_in->DeliveredBlocks(), uint64_t(3));
    }

    void secondChannelDoesNotRestartCapture()
    {
        QVERIFY(m_in->StartLeft(kBytes));
        QVERIFY(m_in->StartRight(kBytes));
        QCOMPARE(m_log->opens.load(), 1);
        QCOMPARE(m_log->starts.load(), 1);
        // Left off while right runs: the device stays open and CH2 keeps coming.
        m_in->StopLeft();
        QVERIFY(m_in->IsOpen());
        QVERIFY(!m_in->IsStopping());
        m_fake->feed(frames(1024, 5));
        QTRY_COMPARE(m_got.right.size(), size_t(1));
        QCOMPARE(m_got.left.size(), size_t(0));
        // The last channel off closes the device.
        m_in->StopRight();
        QVERIFY(!m_in->IsOpen());
        QVERIFY(m_in->IsStopping());
        QCOMPARE(m_log->closes.load(), 1);
    }

    // A block already split for KA1 alone waits for the owner while CH2 is switched on (or off and
    // on again): CH2's fresh array holds zeros, so that block goes out without CH2, and CH2 comes
    // with real samples from the next block on.
    void channelStartedWhileABlockWaitsJoinsWithTheNextBlock_data()
    {
        QTest::addColumn<bool>("rightRanBefore");
        QTest::newRow("switched on") << false;
        QTest::newRow("switched off and on") << true;
    }
    void channelStartedWhileABlockWaitsJoinsWithTheNextBlock()
    {
        QFETCH(bool, rightRanBefore);
        QVERIFY(m_in->StartLeft(kBytes));
        if (rightRanBefore)
            QVERIFY(m_in->StartRight(kBytes));
        m_fake->feed(frames(1024, 100));
        // The capture thread splits the block and waits for this thread, which does not look
        // (no event processing) until the channel has been switched.
        QElapsedTimer waited;
        waited.start();
        while (!m_log->inCallback.load() && waited.elapsed() < 5000)
            QTest::qSleep(5);
        QVERIFY(m_log->inCallback.load());
        QTest::qSleep(100);
        if (rightRanBefore)
            m_in->StopRight();
        QVERIFY(m_in->StartRight(kBytes));
        QTRY_COMPARE(m_got.left.size(), size_t(1));
        QTRY_COMPARE(m_in->DeliveredBlocks(), uint64_t(1));
        QCOMPARE(m_got.right.size(), size_t(0));
        QCOMPARE(m_got.left[0].front(), 100);

        m_fake->feed(frames(1024, 3000));
        QTRY_COMPARE(m_got.right.size(), size_t(1));
        QCOMPARE(m_got.right[0].front(), -3000);
        QCOMPARE(m_got.right[0].back(), -(3000 + 1023));
        QCOMPARE(std::string(m_got.order.begin(), m_got.order.end()), std::string("LLR"));
    }

    void formatsOtherThan16BitStereoAreNotDelivered_data()
    {
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("bits");
        QTest::newRow("mono 16-bit") << 1 << 16;
        QTest::newRow("stereo 8-bit") << 2 << 8;
    }
    void formatsOtherThan16BitStereoAreNotDelivered()
    {
        QFETCH(int, channels);
        QFETCH(int, bits);
        CWaveFormat f = CWaveFormat::pcm16(48000, uint16_t(channels));
        f.bitsPerSample = uint16_t(bits);
        f.blockAlign = uint16_t(channels * bits / 8);
        m_in->SetFormat(f);
        QVERIFY(m_in->StartLeft(kBytes));
        for (int i = 0; i < 3; ++i)
            m_fake->feed(std::vector<char>(kBytes, 1));
        QTRY_COMPARE(m_log->chunksFed.load(), 3);
        QTest::qWait(50);
        QCOMPARE(m_got.left.size(), size_t(0));
    }

    // The capture thread is blocked in the hand-off (the owner has not run its event loop); a stop
    // from the owner's thread must return at once and the posted block must never be delivered.
    void stopWhileCaptureThreadWaitsForOwner()
    {
        QVERIFY(m_in->StartLeft(kBytes));
        m_fake->feed(frames(1024, 0));
        QElapsedTimer t;
        t.start();
        while (!m_log->inCallback && t.elapsed() < 5000)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        QVERIFY(m_log->inCallback); // waiting for the owner
        t.restart();
        m_in->StopLeft();
        QVERIFY(t.elapsed() < 2000);
        QVERIFY(!m_log->inCallback);
        QCoreApplication::processEvents();
        QTest::qWait(20);
        QCOMPARE(m_got.left.size(), size_t(0));
        QCOMPARE(m_in->DeliveredBlocks(), uint64_t(0));
    }

    void lateDataAfterStopIsDropped()
    {
        QVERIFY(m_in->StartLeft(kBytes));
        m_fake->feed(frames(1024, 0));
        QTRY_COMPARE(m_got.left.size(), size_t(1));
        m_in->StopDevice();
        QVERIFY(m_in->IsStopping());
        m_fake->feed(frames(1024, 7)); // nobody reads it: the service is stopped
        QTest::qWait(30);
        QCOMPARE(m_log->chunksFed.load(), 1);
        QCOMPARE(m_got.left.size(), size_t(1));
        // A restart delivers again, from a fresh block.
        QVERIFY(m_in->StartCapture(kBytes));
        m_fake->feed(frames(1024, 9));
        QTRY_COMPARE(m_got.left.size(), size_t(2));
        QCOMPARE(m_got.left[1].front(), 9);
    }

    void splitCutsToTheArraysAndTakesOnly16BitStereo()
    {
        const auto bytes = frames(10, 100);
        std::vector<int32_t> left(4, 0), right(10, 0);
        QCOMPARE(CWaveIn::SplitBlock(bytes.data(), int(bytes.size()), CWaveFormat::pcm16(48000, 2),
                                     left.data(), 4, right.data(), 10),
                 10);
        QCOMPARE(left, (std::vector<int32_t>{100, 101, 102, 103}));
        QCOMPARE(right.back(), -109);
        // A partial frame at the end is not a frame.
        QCOMPARE(
            CWaveIn::SplitBlock(bytes.data(), 7, CWaveFormat::pcm16(48000, 2), nullptr, 0, right.data(), 10),
            1);
        QCOMPARE(CWaveIn::SplitBlock(bytes.data(), int(bytes.size()), CWaveFormat::pcm16(48000, 1),
                                     left.data(), 4, nullptr, 0),
                 0);
        QCOMPARE(
            CWaveIn::SplitBlock(bytes.data(), 0, CWaveFormat::pcm16(48000, 2), left.data(), 4, nullptr, 0),
            0);
    }

    void closingANeverStartedDeviceSucceeds()
    {
        QVERIFY(m_in->CloseDevice());
        QVERIFY(m_in->StopDevice());
        QCOMPARE(m_log->starts.load(), 0);
    }

    void openAndStartFailuresLeaveTheChannelOff_data()
    {
        QTest::addColumn<int>("openResult");
        QTest::addColumn<int>("startResult");
        QTest::newRow("no device") << int(CWaveError::NoDevice) << int(CWaveError::NoError);
        QTest::newRow("start refused") << int(CWaveError::NoError) << int(CWaveError::OpenError);
    }
    void openAndStartFailuresLeaveTheChannelOff()
    {
        QFETCH(int, openResult);
        QFETCH(int, startResult);
        m_log->openResult = openResult;
        m_log->startResult = startResult;
        QVERIFY(!m_in->StartLeft(kBytes));
        QVERIFY(!m_in->IsLeftActive());
        QVERIFY(!m_in->IsOpen());
        QCOMPARE(m_in->LastResult(), openResult ? openResult : startResult);
        QVERIFY(!m_in->GetErrorText().isEmpty());
    }

    void lossIsReportedOnceAndNotAfterStop()
    {
        QVERIFY(m_in->StartLeft(kBytes));
        m_fake->fail(CWaveError::FatalError);
        QTRY_COMPARE(m_got.lost.size(), size_t(1));
        QCOMPARE(m_got.lost.front(), int(CWaveError::FatalError));
        m_in->StopLeft();
        QVERIFY(m_in->StartLeft(kBytes));
        m_fake->fail(CWaveError::FatalError);
        // Wait without running the event loop, so the report is still queued for the owner.
        QElapsedTimer t;
        t.start();
        while (m_log->chunksFed.load() < 2 && t.elapsed() < 5000)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        QCOMPARE(m_log->chunksFed.load(), 2);
        m_in->StopLeft(); // stopped before the owner saw the report
        QTest::qWait(30);
        QCOMPARE(m_got.lost.size(), size_t(1));
    }
};

QTEST_GUILESS_MAIN(TestWaveIn)
#include "tst_wavein.moc"
