/*
 * Finds the module's serial port, either the override as given or the first listed port with the
 * module's vendor and product ids. find only reads the override and the lister. startWatching
 * stores find's result in m_current, and a timer then calls rescan every kRescanMs. rescan
 * compares a fresh pick against m_current and emits arrived or removed only on a change.
 */
#include "instrument/usbmodule/CUsbModuleFinder.h"

#include "instrument/usbmodule/engine/ModuleProtocol.h"

#include <QSerialPortInfo>
#include <QTimer>

namespace usbmodule {

CUsbModuleFinder::CUsbModuleFinder(QObject* parent) : QObject(parent) {}

std::optional<CUsbModuleFinder::Port> CUsbModuleFinder::pick(const QList<Candidate>& candidates)
{
    for (const Candidate& c : candidates) {
        // Ports without both ids, such as pseudo-terminals, are skipped; the first match in list
        // order wins.
        if (!c.hasIds || c.vendorId != kVendorId || c.productId != kProductId)
            continue;
        Port port;
        port.portName = c.portName;
        // The name falls back from the description to the manufacturer, then to "Unknown".
        port.name = !c.description.isEmpty()    ? c.description
                    : !c.manufacturer.isEmpty() ? c.manufacturer
                                                : QStringLiteral("Unknown");
        return port;
    }
    return std::nullopt;
}

QList<CUsbModuleFinder::Candidate> CUsbModuleFinder::systemPorts()
{
    QList<Candidate> list;
    const auto ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo& info : ports) {
        Candidate c;
        c.portName = info.systemLocation();
        c.description = info.description();
        c.manufacturer = info.manufacturer();
        c.hasIds = info.hasVendorIdentifier() && info.hasProductIdentifier();
        c.vendorId = info.vendorIdentifier();
        c.productId = info.productIdentifier();
        list.append(c);
    }
    return list;
}

std::optional<CUsbModuleFinder::Port> CUsbModuleFinder::find() const
{
    // Not checked against the system list, and the name stays empty.
    if (!m_override.isEmpty()) {
        // A named port is taken as it is; opening it tells whether it exists.
        Port port;
        port.portName = m_override;
        return port;
    }
    return pick(m_lister());
}

void CUsbModuleFinder::startWatching()
{
    m_current = find();
    // The timer is made once. Calling startWatching again restarts it and refreshes m_current
    // without emitting.
    if (!m_timer) {
        m_timer = new QTimer(this);
        connect(m_timer, &QTimer::timeout, this, &CUsbModuleFinder::rescan);
    }
    m_timer->start(kRescanMs);
}

void CUsbModuleFinder::stopWatching()
{
    if (m_timer)
        m_timer->stop();
}

void CUsbModuleFinder::rescan()
{
    if (!m_override.isEmpty())
        return; // a named port is not listed by the system: nothing to watch
    const auto now = pick(m_lister());
    // A module seen on a different port counts as an arrival: a move from one port to another
    // emits arrived with no removed in between.
    if (now && (!m_current || m_current->portName != now->portName)) {
        m_current = now;
        emit arrived(now->portName, now->name);
    } else if (!now && m_current) {
        m_current.reset();
        emit removed();
    }
}

} // namespace usbmodule
