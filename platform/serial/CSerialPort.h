#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

class QThread;

namespace platform {

class CSerialWorker;

// The serial link of the USB acquisition module: a QSerialPort on a thread of its own at 38400
// baud, 8 data bits, no parity, 2 stop bits, RTS on. Replies are the bytes that arrive until 100 ms
// of silence, at most 5000 each, handed to the owner's thread by bytesReceived(). A command byte
// is written on request, after both directions have been discarded; requests that come while one
// is waiting to be written merge into one (the latest byte is written).
class CSerialPort : public QObject
{
    Q_OBJECT
public:
    static constexpr int kBaudRate = 38400;
    static constexpr int kSilenceMs = 100;
    static constexpr int kMaxReplyBytes = 5000;
    static constexpr int kWriteTimeoutMs = 100;
    // Replies handed over and not yet taken; more are dropped until the owner catches up.
    static constexpr int kMaxPendingReplies = 4;

    explicit CSerialPort(QObject* parent = nullptr);
    ~CSerialPort() override;

    // Opens the port by name (a path such as /dev/ttyACM0 or a pseudo-terminal) and starts
    // monitoring it. False with the system's text in error when it cannot be opened; set-up
    // steps that fail afterwards are listed in warnings and the port stays open.
    bool Open(const QString& portName, QString* error = nullptr, QStringList* warnings = nullptr);
    // Ends monitoring and closes the port; nothing is delivered after it returns.
    void Close();
    bool IsOpen() const { return m_open; }
    QString portName() const { return m_portName; }

    // Writes one byte from the port's thread (the owner does not wait).
    void WriteByte(quint8 byte);

signals:
    // A reply; emitted on the owner's thread.
    void bytesReceived(const QByteArray& bytes);
    // A byte was not written within 100 ms.
    void writeIncomplete();
    // The port failed for good (the device went away); it is closed.
    void linkLost(const QString& error);

private:
    void onReply(const QByteArray& bytes);
    void flushRequest();

    std::unique_ptr<QThread> m_thread;
    std::atomic<int> m_pending{0};
    CSerialWorker* m_worker = nullptr; // lives on m_thread, deleted there
    std::atomic<int> m_request{-1};    // byte waiting to be written, -1 none
    bool m_open = false;
    QString m_portName;
};

} // namespace platform
