#include "platform/serial/CSerialWorker.h"

#include "platform/core/QueuedCall.h"
#include "platform/serial/CSerialPort.h"

#include <QSerialPort>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace platform {

CSerialWorker::CSerialWorker(std::atomic<int>& pending, int maxPending, QObject* owner, ReplyHandler onReply)
    : m_pending(pending), m_maxPending(maxPending), m_owner(owner), m_onReply(std::move(onReply))
{
}

CSerialWorker::~CSerialWorker()
{
    close();
}

bool CSerialWorker::open(const QString& portName, QString* error, QStringList* warnings)
{
    close();
    m_port = new QSerialPort(portName, this);
    if (!m_port->open(QIODevice::ReadWrite)) {
        if (error)
            *error = m_port->errorString();
        delete m_port;
        m_port = nullptr;
        return false;
    }
    // Set-up steps after the open: a failure is reported, and the port stays open.
    const auto step = [this, warnings](bool ok, const char* name) {
        if (!ok && warnings)
            warnings->append(QStringLiteral("WARNING:  %1 Failed with the following error: \n%2\nPort: %3\n")
                                 .arg(QString::fromLatin1(name), m_port->errorString(), m_port->portName()));
        m_port->clearError();
    };
    step(m_port->setBaudRate(CSerialPort::kBaudRate), "SetCommState()");
    step(m_port->setDataBits(QSerialPort::Data8), "SetCommState()");
    step(m_port->setParity(QSerialPort::NoParity), "SetCommState()");
    step(m_port->setStopBits(QSerialPort::TwoStop), "SetCommState()");
    step(m_port->setFlowControl(QSerialPort::NoFlowControl), "SetCommState()");
    // A pseudo-terminal has no modem lines: a refused RTS is not a fault.
    m_port->setRequestToSend(true);
    m_port->clearError();
    m_port->clear(QSerialPort::AllDirections);

    m_silence = new QTimer(this);
    m_silence->setSingleShot(true);
    m_silence->setInterval(CSerialPort::kSilenceMs);
    connect(m_silence, &QTimer::timeout, this, &CSerialWorker::flushReply);
    connect(m_port, &QSerialPort::readyRead, this, &CSerialWorker::readAvailable);
    connect(m_port, &QSerialPort::errorOccurred, this,
            [this](QSerialPort::SerialPortError e) { onError(e); });
    m_reply.clear();
    return true;
}

void CSerialWorker::close()
{
    delete m_silence;
    m_silence = nullptr;
    if (m_port) {
        m_port->disconnect(this);
        m_port->close();
        // Later: close() may run inside one of the port's own signals.
        m_port->deleteLater();
        m_port = nullptr;
    }
    m_reply.clear();
}

// Hands over a reply unless the owner is still behind with earlier ones: then it is dropped, so
// that a peer that never pauses cannot pile up memory or stall the owner.
void CSerialWorker::flushReply()
{
    if (m_reply.isEmpty())
        return;
    if (m_pending.load() < m_maxPending) {
        ++m_pending;
        // The bytes go over in the queued call, which alone holds them. A queued signal would share
        // them between this thread and the owner's, and whichever thread dropped the last share
        // would free them, ordered only by the count of shares kept inside Qt.
        QueuedCall::post(
            m_owner, [onReply = m_onReply, reply = std::exchange(m_reply, QByteArray())] { onReply(reply); });
    }
    m_reply.clear();
}

void CSerialWorker::readAvailable()
{
    if (!m_port)
        return;
    const QByteArray bytes = m_port->readAll();
    qsizetype at = 0;
    while (at < bytes.size()) {
        const qsizetype room = CSerialPort::kMaxReplyBytes - m_reply.size();
        const qsizetype take = std::min(room, bytes.size() - at);
        m_reply.append(bytes.constData() + at, take);
        at += take;
        if (m_reply.size() >= CSerialPort::kMaxReplyBytes)
            flushReply();
    }
    if (m_silence)
        m_silence->start();
}

// Both directions are discarded first, the unfinished reply with them.
void CSerialWorker::writeByte(quint8 byte)
{
    if (!m_port)
        return;
    m_reply.clear();
    if (m_silence)
        m_silence->stop();
    // Each call below may report the device gone, which closes the port (m_port becomes null).
    m_port->clear(QSerialPort::AllDirections);
    if (!m_port)
        return;
    const char c = char(byte);
    const qint64 written = m_port->write(&c, 1);
    if (!m_port)
        return;
    const bool flushed = written == 1 && m_port->waitForBytesWritten(CSerialPort::kWriteTimeoutMs);
    if (m_port && !flushed)
        emit writeIncomplete();
}

void CSerialWorker::onError(int error)
{
    if (!m_port)
        return;
    switch (error) {
    case QSerialPort::ResourceError:
    case QSerialPort::PermissionError:
    case QSerialPort::DeviceNotFoundError: {
        // The device went away (unplugged, or the other end of a terminal closed).
        const QString text = m_port->errorString();
        close();
        emit lost(text);
        break;
    }
    default:
        // Passing faults (a timed-out write, a parity error) leave the port usable; clearing one
        // here would report NoError back to this handler.
        break;
    }
}

} // namespace platform
