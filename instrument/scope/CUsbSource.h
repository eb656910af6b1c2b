#pragma once

#include "instrument/scope/CChannelSource.h"

#include <QObject>
#include <QString>

#include <memory>

namespace usbmodule {
class CUsbLink;
}

namespace scope {

// The USB acquisition module as the oscilloscope's source: channel KA1 only, blocks of up to 4096
// samples in input units (value scale 1) at the rate the module's range control chose. Choosing
// it finds the module and opens its port; switching KA1 on starts the exchange and its watchdog.
class CUsbSource : public QObject, public CChannelSource
{
    Q_OBJECT
public:
    explicit CUsbSource(QObject* parent = nullptr);
    ~CUsbSource() override;

    // A port named directly (setting or --usb-port); empty: the module is found by its USB ids.
    void setPortOverride(const QString& portName);
    // The port the user named: the command line's (--usb-port PATH) when given, else the setting
    // "UsbModulePort"; empty when neither names one.
    static QString configuredPort(const QString& commandLinePort);
    // The watchdog's period (1500 ms unless tests choose another).
    void setWatchdogInterval(int ms);

    int kind() const override { return 1; }
    bool select() override;
    void deselect() override;
    bool prepare() override;
    SourceFormat format() const override;
    bool startChannel(Channel c) override;
    void stopChannel(Channel c) override;
    // The sound card's lamps stay dark: the capture device delivers nothing.
    bool isDelivering(Channel) const override { return false; }
    QString errorText() const override { return m_error; }

    // "自动": the automatic choice of rate and range starts again from the fastest rate.
    void restartAutoRange();
    // The module's name and port for the status bar ("" while none is connected).
    QString statusText() const;

    usbmodule::CUsbLink& link() { return *m_link; }

private:
    std::unique_ptr<usbmodule::CUsbLink> m_link;
    QString m_error;
};

} // namespace scope
