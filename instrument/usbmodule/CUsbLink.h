#pragma once

#include "instrument/usbmodule/CUsbModuleFinder.h"
#include "instrument/usbmodule/engine/CModuleExchange.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <vector>

class QTimer;

namespace platform {
class CSerialPort;
}

namespace usbmodule {

// The oscilloscope's link to the module: finds the port, opens it, runs the exchange (a command
// byte after every reply), the watchdog and the range control, and hands each data block over as
// at most 4096 samples in input units. Everything here runs on the owner's thread; the serial
// port reads and writes on its own.
class CUsbLink : public QObject
{
    Q_OBJECT
public:
    static const QString kNoModuleText; // "没有检测到USB模块！"
    static const QString kLostText;     // "和USB模块的通信中断！请重新启动！"
    static QString portMissingText(const QString& portName); // "com %1 串口不存在！"

    explicit CUsbLink(QObject* parent = nullptr);
    ~CUsbLink() override;

    CUsbModuleFinder& finder() { return *m_finder; }

    // Finds the module and opens its port. False with the user's message when there is no module
    // or its port cannot be opened; warnings lists set-up steps that failed on an open port.
    bool connectModule(QString* message, QStringList* warnings = nullptr);
    // Stops the exchange and closes the port.
    void disconnectModule();
    bool isConnected() const;
    QString portName() const { return m_portName; }
    QString moduleName() const { return m_moduleName; }

    // Starts the exchange (command 0x20, fastest rate, widest range, both changes pending), the
    // watchdog and the first request.
    void startExchange();
    // Stops the watchdog and the requests; replies on their way are still judged.
    void stopExchange();
    bool exchanging() const { return m_exchange.running(); }
    // "自动": the range control starts again from the fastest rate and the widest range.
    void restartAutoRange();

    // The watchdog's period (1500 ms; tests take shorter ones).
    void setWatchdogInterval(int ms);
    int watchdogInterval() const;

    const CModuleExchange& exchange() const { return m_exchange; }

signals:
    // A data block: count (at most 4096) samples in input units at the rate and range it was taken
    // with; the samples may be changed in place and are valid only during the call.
    void blockReceived(int32_t* samples, int count, int sampleRate, int rangeIndex);
    // The range control chose a new module rate (Hz).
    void rateChanged(int sampleRate);
    // The exchange ended: no reply for ten watchdog ticks, or the port went away. The message is
    // the one to show.
    void communicationLost(const QString& message);

private:
    void onBytes(const QByteArray& bytes);
    void onWatchdog();
    void onLinkLost(const QString& error);
    void request();

    CUsbModuleFinder* m_finder;
    platform::CSerialPort* m_port;
    QTimer* m_watchdog;
    CModuleExchange m_exchange;
    std::vector<int32_t> m_block;
    QString m_portName;
    QString m_moduleName;
};

} // namespace usbmodule
