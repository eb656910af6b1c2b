/*
 * Joins the module finder, a serial port and CModuleExchange on the owner's thread. connectModule
 * finds and opens the port. startExchange arms the exchange and the watchdog and writes the first
 * command byte. After that, each received chunk goes through onBytes into the exchange, a data
 * block is copied out and emitted, and the next command byte is written. Watchdog ticks either
 * resend the command or end the exchange, and a lost port ends it at once; both end it with
 * communicationLost.
 */
#include "instrument/usbmodule/CUsbLink.h"

#include "instrument/usbmodule/engine/ModuleProtocol.h"
#include "platform/serial/CSerialPort.h"

#include <QTimer>

#include <algorithm>

namespace usbmodule {

const QString CUsbLink::kNoModuleText = QStringLiteral("没有检测到USB模块！");
const QString CUsbLink::kLostText = QStringLiteral("和USB模块的通信中断！请重新启动！");

QString CUsbLink::portMissingText(const QString& portName)
{
    return QStringLiteral("com %1 串口不存在！").arg(portName);
}

// m_block is sized once to kBlockSamples, so onBytes copies into it without reallocating.
CUsbLink::CUsbLink(QObject* parent)
    : QObject(parent), m_finder(new CUsbModuleFinder(this)), m_port(new platform::CSerialPort(this)),
      m_watchdog(new QTimer(this)), m_block(size_t(kBlockSamples))
{
    m_watchdog->setInterval(kWatchdogIntervalMs);
    connect(m_watchdog, &QTimer::timeout, this, &CUsbLink::onWatchdog);
    connect(m_port, &platform::CSerialPort::bytesReceived, this, &CUsbLink::onBytes);
    // A write that did not complete is retried with whatever command byte is current.
    connect(m_port, &platform::CSerialPort::writeIncomplete, this, &CUsbLink::request);
    connect(m_port, &platform::CSerialPort::linkLost, this, &CUsbLink::onLinkLost);
}

CUsbLink::~CUsbLink()
{
    m_watchdog->stop();
    m_port->Close();
}

bool CUsbLink::connectModule(QString* message, QStringList* warnings)
{
    // Any earlier connection is dropped first, so a failed attempt leaves the link closed with
    // empty names.
    disconnectModule();
    const auto port = m_finder->find();
    if (!port) {
        if (message)
            *message = kNoModuleText;
        return false;
    }
    QString error;
    if (!m_port->Open(port->portName, &error, warnings)) {
        // An unopened port would never answer: say so now instead of after the watchdog's 15 s.
        if (message)
            *message = portMissingText(port->portName);
        return false;
    }
    m_portName = port->portName;
    m_moduleName = port->name;
    return true;
}

void CUsbLink::disconnectModule()
{
    stopExchange();
    m_port->Close();
    m_portName.clear();
    m_moduleName.clear();
}

bool CUsbLink::isConnected() const
{
    return m_port->IsOpen();
}

void CUsbLink::startExchange()
{
    m_exchange.start();
    m_watchdog->start();
    request();
}

void CUsbLink::stopExchange()
{
    m_watchdog->stop();
    m_exchange.stop();
}

void CUsbLink::restartAutoRange()
{
    m_exchange.restartAutoRange();
    // Emitted at once because resetLink moved back to rate index 0; the module only hears of it
    // with the next command.
    emit rateChanged(m_exchange.sampleRate());
}

void CUsbLink::setWatchdogInterval(int ms)
{
    // A zero or negative interval becomes 1 ms.
    m_watchdog->setInterval(std::max(ms, 1));
}

int CUsbLink::watchdogInterval() const
{
    return m_watchdog->interval();
}

void CUsbLink::request()
{
    // Nothing is written after stopExchange, though replies still pass through onBytes.
    if (m_exchange.running())
        m_port->WriteByte(m_exchange.commandByte());
}

void CUsbLink::onBytes(const QByteArray& bytes)
{
    const auto reply =
        m_exchange.onReply(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
    // Blocks that arrive after the exchange stopped are judged but not emitted.
    if (reply.kind == CModuleExchange::ReplyKind::Data && m_exchange.running()) {
        // Capped so the copy fits m_block whatever count the exchange reports.
        const int n = std::min(reply.sampleCount, kBlockSamples);
        std::copy_n(m_exchange.samples(), n, m_block.begin());
        // The copy lets receivers change samples in place without touching the exchange's own
        // buffer.
        emit blockReceived(m_block.data(), n, m_exchange.blockSampleRate(), m_exchange.blockRangeIndex());
    }
    if (reply.rateApplied)
        emit rateChanged(m_exchange.sampleRate());
    // A request follows every chunk, whether it was a status reply, a data block or empty.
    request();
}

void CUsbLink::onWatchdog()
{
    switch (m_exchange.watchdogTick()) {
    case CModuleExchange::WatchdogAction::Resend:
        request();
        break;
    case CModuleExchange::WatchdogAction::GiveUp:
        // watchdogTick has already stopped the exchange; the timer is stopped here too.
        m_watchdog->stop();
        emit communicationLost(kLostText);
        break;
    case CModuleExchange::WatchdogAction::None:
        break;
    }
}

// The port went away (the module was unplugged): the exchange ends at once with the watchdog's
// message instead of after ten silent ticks.
void CUsbLink::onLinkLost(const QString&)
{
    // Read before stopExchange clears it, so a loss while idle closes the port without a message.
    const bool wasExchanging = m_exchange.running();
    stopExchange();
    m_port->Close();
    if (wasExchanging)
        emit communicationLost(kLostText);
}

} // namespace usbmodule
