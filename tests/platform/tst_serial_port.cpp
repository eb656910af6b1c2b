// The serial link's framing of replies over a real pseudo-terminal: bytes that follow each other
// within the silence interval form one reply, a pause longer than it ends the reply, and a reply is
// cut at its largest size. The test writes on the terminal's controller side as the module would.

#include "platform/serial/CSerialPort.h"

#include <QSignalSpy>
#include <QTest>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

using platform::CSerialPort;

namespace {

// A pseudo-terminal pair in raw mode: the test writes on `controller`, the port opens `path`.
struct Terminal {
    int controller = -1;
    int device = -1;
    QString path;

    Terminal()
    {
        char name[256] = {};
        if (openpty(&controller, &device, name, nullptr, nullptr) != 0)
            return;
        termios raw{};
        tcgetattr(device, &raw);
        cfmakeraw(&raw);
        tcsetattr(device, TCSANOW, &raw);
        path = QString::fromLocal8Bit(name);
    }
    ~Terminal()
    {
        if (controller >= 0)
            ::close(controller);
        if (device >= 0)
            ::close(device);
    }
    // Appends what the port wrote; true once anything has arrived.
    bool readInto(QByteArray& bytes) const
    {
        char buffer[64];
        const ssize_t n = ::read(controller, buffer, sizeof buffer);
        if (n > 0)
            bytes.append(buffer, n);
        return !bytes.isEmpty();
    }
    bool write(const QByteArray& bytes) const
    {
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(controller, bytes.constData() + done, size_t(bytes.size() - done));
            if (n <= 0)
                return false;
            done += n;
        }
        return true;
    }
};

QByteArray pattern(int size, int seed)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + seed) & 0xFF);
    return bytes;
}

QList<QByteArray> replies(const QSignalSpy& spy)
{
    QList<QByteArray> out;
    for (const QList<QVariant>& call : spy)
        out.append(call.at(0).toByteArray());
    return out;
}

} // namespace

class TestSerialPort : public QObject
{
    Q_OBJECT

private slots:
    // Bursts separated by pauses well inside the silence interval arrive as one reply; pauses
    // well beyond it separate replies.
    void pausesFrameReplies_data()
    {
        QTest::addColumn<int>("pauseMs");
        QTest::addColumn<int>("expectedReplies");
        QTest::newRow("pauses of 10 ms join") << 10 << 1;
        QTest::newRow("pauses of 400 ms separate") << 400 << 3;
    }
    void pausesFrameReplies()
    {
        QFETCH(int, pauseMs);
        QFETCH(int, expectedReplies);
        Terminal terminal;
        QVERIFY2(!terminal.path.isEmpty(), "no pseudo-terminal");
        CSerialPort port;
        QString error;
        QVERIFY2(port.Open(terminal.path, &error), qPrintable(error));
        QSignalSpy spy(&port, &CSerialPort::bytesReceived);

        const QByteArray bursts[3] = {pattern(300, 1), pattern(200, 2), pattern(100, 3)};
        for (int i = 0; i < 3; ++i) {
            QVERIFY(terminal.write(bursts[i]));
            if (i < 2)
                QTest::qWait(pauseMs);
        }
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), expectedReplies, 3000);
        QTest::qWait(3 * CSerialPort::kSilenceMs); // nothing more comes
        QCOMPARE(spy.count(), expectedReplies);

        const QList<QByteArray> got = replies(spy);
        if (expectedReplies == 1) {
            QCOMPARE(got.at(0), bursts[0] + bursts[1] + bursts[2]);
        } else {
            for (int i = 0; i < 3; ++i)
                QCOMPARE(got.at(i), bursts[i]);
        }
    }

    // One long stream without a pause is cut into replies of the largest size and a rest, every
    // byte kept in order.
    void longStreamIsCutAtTheLargestReply()
    {
        Terminal terminal;
        QVERIFY2(!terminal.path.isEmpty(), "no pseudo-terminal");
        CSerialPort port;
        QString error;
        QVERIFY2(port.Open(terminal.path, &error), qPrintable(error));
        QSignalSpy spy(&port, &CSerialPort::bytesReceived);

        const int size = 2 * CSerialPort::kMaxReplyBytes + 1234;
        const QByteArray stream = pattern(size, 5);
        QVERIFY(terminal.write(stream));
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 3, 5000);

        const QList<QByteArray> got = replies(spy);
        QCOMPARE(got.at(0).size(), CSerialPort::kMaxReplyBytes);
        QCOMPARE(got.at(1).size(), CSerialPort::kMaxReplyBytes);
        QCOMPARE(got.at(2).size(), 1234);
        QCOMPARE(got.at(0) + got.at(1) + got.at(2), stream);
    }

    // A command byte reaches the module's side unchanged, and what was half received before it is
    // discarded with the command (the module answers the new command, not the old one).
    void writeDiscardsTheUnfinishedReply()
    {
        Terminal terminal;
        QVERIFY2(!terminal.path.isEmpty(), "no pseudo-terminal");
        CSerialPort port;
        QString error;
        QVERIFY2(port.Open(terminal.path, &error), qPrintable(error));
        QSignalSpy spy(&port, &CSerialPort::bytesReceived);

        QVERIFY(terminal.write(pattern(50, 9)));
        QTest::qWait(20);
        port.WriteByte(0xA5);
        fcntl(terminal.controller, F_SETFL, O_NONBLOCK);
        QByteArray written;
        QTRY_VERIFY_WITH_TIMEOUT(terminal.readInto(written), 2000);
        QCOMPARE(written, QByteArray(1, char(0xA5)));

        const QByteArray answer = pattern(80, 11);
        QVERIFY(terminal.write(answer));
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 3000);
        QCOMPARE(replies(spy).at(0), answer);
    }
};

QTEST_GUILESS_MAIN(TestSerialPort)
#include "tst_serial_port.moc"
