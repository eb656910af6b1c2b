#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

class QSerialPort;
class QTimer;

namespace platform {

// Lives on the thread of CSerialPort: owns the QSerialPort, frames what arrives into replies (the
// bytes until 100 ms of silence, at most 5000 each) and writes command bytes.
class CSerialWorker : public QObject
{
    Q_OBJECT
public:
    // Takes a reply on the owner's thread.
    using ReplyHandler = std::function<void(const QByteArray& bytes)>;

    // pending: replies handed over and not yet taken by the owner (shared with CSerialPort).
    // owner: the object on whose thread onReply runs.
    CSerialWorker(std::atomic<int>& pending, int maxPending, QObject* owner, ReplyHandler onReply);
    ~CSerialWorker() override;

    // All run on the worker's thread.
    bool open(const QString& portName, QString* error, QStringList* warnings);
    void close();
    void writeByte(quint8 byte);

signals:
    void writeIncomplete();
    void lost(const QString& error);

private:
    void readAvailable();
    void flushReply();
    void onError(int error);

    std::atomic<int>& m_pending;
    int m_maxPending;
    QObject* m_owner;
    ReplyHandler m_onReply;
    QSerialPort* m_port = nullptr;
    QTimer* m_silence = nullptr;
    QByteArray m_reply;
};

} // namespace platform
