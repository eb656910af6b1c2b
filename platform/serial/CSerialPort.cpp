/*
 * Serves the owner's thread with a serial port whose work runs on a worker living on a thread of
 * its own. Open() and Close() block until the worker has finished; WriteByte() only posts. Replies
 * come back as queued calls to onReply() on this thread, and m_pending, shared with the worker,
 * counts those not yet taken. m_open filters out whatever arrives after Close().
 */
#include "platform/serial/CSerialPort.h"

#include "platform/core/QueuedCall.h"
#include "platform/serial/CSerialWorker.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

namespace platform {

CSerialPort::CSerialPort(QObject* parent) : QObject(parent), m_thread(std::make_unique<QThread>())
{
    m_thread->setObjectName(QStringLiteral("serial"));
    // The worker gets the shared m_pending and its limit, and posts each reply to this object, so
    // onReply() runs on the owner's thread.
    m_worker = new CSerialWorker(m_pending, kMaxPendingReplies, this,
                                 [this](const QByteArray& bytes) { onReply(bytes); });
    m_worker->moveToThread(m_thread.get());
    connect(
        m_worker, &CSerialWorker::writeIncomplete, this,
        [this] {
            if (m_open)
                emit writeIncomplete();
        },
        Qt::QueuedConnection);
    connect(
        m_worker, &CSerialWorker::lost, this,
        [this](const QString& error) {
            // A loss after Close(), or one already reported, is not emitted again.
            if (!m_open)
                return;
            m_open = false;
            emit linkLost(error);
        },
        Qt::QueuedConnection);
    m_thread->start();
}

CSerialPort::~CSerialPort()
{
    Close();
    // The worker and its port are destroyed on their own thread.
    QueuedCall::postAndWait(m_worker, [this] { delete m_worker; });
    m_worker = nullptr;
    m_thread->quit();
    m_thread->wait();
}

bool CSerialPort::Open(const QString& portName, QString* error, QStringList* warnings)
{
    Close();
    bool opened = false;
    QString text;
    QStringList notes;
    QueuedCall::postAndWait(m_worker, [&] { opened = m_worker->open(portName, &text, &notes); });
    if (error)
        *error = text;
    if (warnings)
        *warnings = notes;
    m_open = opened;
    m_portName = opened ? portName : QString();
    return opened;
}

void CSerialPort::Close()
{
    if (!m_thread->isRunning())
        return;
    // A flush already queued then finds nothing to write.
    m_request = -1;
    QueuedCall::postAndWait(m_worker, [this] { m_worker->close(); });
    m_open = false;
    m_portName.clear();
    // What the closed port still had on its way here is dropped.
    QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
    m_pending = 0;
}

void CSerialPort::WriteByte(quint8 byte)
{
    if (!m_open)
        return;
    // One request waiting at a time: a later byte replaces the waiting one.
    if (m_request.exchange(byte) >= 0)
        return;
    QueuedCall::post(m_worker, [this] { flushRequest(); });
}

// On the port's thread.
void CSerialPort::flushRequest()
{
    // Taking the byte resets the slot to -1, so the next WriteByte() posts again.
    const int byte = m_request.exchange(-1);
    if (byte >= 0)
        m_worker->writeByte(quint8(byte));
}

void CSerialPort::onReply(const QByteArray& bytes)
{
    // Frees a slot so the worker may hand over its next reply.
    if (m_pending > 0)
        --m_pending;
    if (m_open)
        emit bytesReceived(bytes);
}

} // namespace platform
