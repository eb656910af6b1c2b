#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>

class QSerialPort;
class QTimer;

namespace platform {

// Lives on the thread of CSerialPort: owns the QSerialPort, frames what arrives into replies (the
// bytes until 100 ms of silence, at most 5000 each) and writes command bytes.
class CSerialWorker : public QObject
{
    Q_OBJECT
public:
    // pending: replies handed over and not yet taken by the owner (shared with CSerialPort).
    CSerialWorker(std::atomic<int>& pending, int maxPending);
    ~CSerialWorker() override;

    // All run on the worker's thread.
    bool open(const QString& portName, QString* error, QStringList* warnings);
    void close();
    void writeByte(quint8 byte);

signals:
    void replyReady(const QByteArray& bytes);
    void writeIncomplete();
    void lost(const QString& error);

private:
    void readAvailable();
    void flushReply();
    void onError(int error);

    std::atomic<int>& m_pending;
    int m_maxPending;
    QSerialPort* m_port = nullptr;
    QTimer* m_silence = nullptr;
    QByteArray m_reply;
};

} // namespace platform
