#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QTimer;

namespace usbmodule {

// Where the module is: the serial port whose USB vendor is 0x16C0 and product 0x05E1, or a port
// named directly (a setting or --usb-port; pseudo-terminals carry no vendor and product). While
// watching, a periodic rescan notices the module's arrival and removal.
class CUsbModuleFinder : public QObject
{
    Q_OBJECT
public:
    struct Port {
        QString portName; // what to open: a device path or a port name
        QString name;     // the module's name as the system reports it ("Unknown" without one; empty
                          // for a port named directly)
    };
    // A port as the system lists it (tests give their own lists).
    struct Candidate {
        QString portName;
        QString description;
        QString manufacturer;
        bool hasIds = false;
        quint16 vendorId = 0;
        quint16 productId = 0;
    };

    static constexpr int kRescanMs = 2000;
    // The settings key of a port named directly.
    static constexpr const char* kPortSettingKey = "UsbModulePort";

    explicit CUsbModuleFinder(QObject* parent = nullptr);

    // A port named directly wins over the scan; empty: scan.
    void setPortOverride(const QString& portName) { m_override = portName; }
    QString portOverride() const { return m_override; }

    // The module now: the named port, else the first listed port with the module's ids.
    std::optional<Port> find() const;
    static std::optional<Port> pick(const QList<Candidate>& candidates);
    static QList<Candidate> systemPorts();
    // Where the ports are listed from (systemPorts unless set; tests give their own lists).
    using PortLister = std::function<QList<Candidate>()>;
    void setPortLister(PortLister lister) { m_lister = std::move(lister); }

    // Rescans every kRescanMs while watching and reports changes; the last known port is kept.
    void startWatching();
    void stopWatching();
    const std::optional<Port>& current() const { return m_current; }

signals:
    void arrived(const QString& portName, const QString& name);
    void removed();

private:
    void rescan();

    QString m_override;
    PortLister m_lister = &CUsbModuleFinder::systemPorts;
    QTimer* m_timer = nullptr;
    std::optional<Port> m_current;
};

} // namespace usbmodule
