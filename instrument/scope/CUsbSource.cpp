/*
 * Wraps a CUsbLink as a CChannelSource that delivers only the left channel. Link signals reach the
 * attached receiver as blocks, format changes or loss. select connects the module and starts
 * watching for its arrival and removal, and deselect undoes both. prepare reconnects only when the
 * link is down. startChannel starts the exchange and reports a rate change. statusText names the
 * module and its port while the module is connected and present.
 */
#include "instrument/scope/CUsbSource.h"

#include "instrument/usbmodule/CUsbLink.h"
#include "platform/core/AppSettings.h"

namespace scope {

CUsbSource::CUsbSource(QObject* parent) : QObject(parent), m_link(std::make_unique<usbmodule::CUsbLink>())
{
    connect(m_link.get(), &usbmodule::CUsbLink::blockReceived, this,
            [this](int32_t* samples, int count, int, int) {
                if (Receiver* r = receiver())
                    r->sourceBlock(CChannelPipeline::Left, samples, count);
            });
    // A rate change from the module is reported as a format change, so the receiver reads format()
    // again.
    connect(m_link.get(), &usbmodule::CUsbLink::rateChanged, this, [this](int) {
        if (Receiver* r = receiver())
            r->sourceFormatChanged();
    });
    // While the module is the source, its arrival and removal show in the status bar.
    const auto refresh = [this] {
        if (Receiver* r = receiver())
            r->sourceFormatChanged();
    };
    connect(&m_link->finder(), &usbmodule::CUsbModuleFinder::arrived, this, refresh);
    connect(&m_link->finder(), &usbmodule::CUsbModuleFinder::removed, this, refresh);
    connect(m_link.get(), &usbmodule::CUsbLink::communicationLost, this, [this](const QString& message) {
        if (Receiver* r = receiver())
            r->sourceLost(message);
    });
}

CUsbSource::~CUsbSource() = default;

void CUsbSource::setPortOverride(const QString& portName)
{
    m_link->finder().setPortOverride(portName);
}

QString CUsbSource::configuredPort(const QString& commandLinePort)
{
    // A port given on the command line wins over the stored setting; when both are empty the
    // result is empty.
    if (!commandLinePort.isEmpty())
        return commandLinePort;
    platform::AppSettings settings;
    return settings.value(QLatin1String(usbmodule::CUsbModuleFinder::kPortSettingKey)).toString();
}

void CUsbSource::setWatchdogInterval(int ms)
{
    m_link->setWatchdogInterval(ms);
}

bool CUsbSource::select()
{
    m_error.clear();
    // On failure m_error holds the link's reason and watching is not started.
    if (!m_link->connectModule(&m_error))
        return false;
    m_link->finder().startWatching();
    return true;
}

void CUsbSource::deselect()
{
    m_link->finder().stopWatching();
    m_link->disconnectModule();
}

// After an unplug the port was closed: switching the channel on again looks for the module anew.
bool CUsbSource::prepare()
{
    m_error.clear();
    if (m_link->isConnected())
        return true;
    return m_link->connectModule(&m_error);
}

SourceFormat CUsbSource::format() const
{
    return SourceFormat::usbModule(m_link->exchange().sampleRate());
}

bool CUsbSource::startChannel(Channel c)
{
    // Any channel but Left is refused without setting an error text.
    if (c != CChannelPipeline::Left)
        return false;
    // The exchange starts at the fastest rate, whatever rate the last one ended at.
    const int before = m_link->exchange().sampleRate();
    m_link->startExchange();
    // The receiver is told only when the rate differs, for example when the last exchange ended at
    // a slower rate than the one it starts at.
    if (m_link->exchange().sampleRate() != before && receiver())
        receiver()->sourceFormatChanged();
    return true;
}

void CUsbSource::stopChannel(Channel c)
{
    if (c == CChannelPipeline::Left)
        m_link->stopExchange();
}

void CUsbSource::restartAutoRange()
{
    m_link->restartAutoRange();
}

QString CUsbSource::statusText() const
{
    if (!m_link->isConnected())
        return QString();
    // A module seen to leave shows no more.
    if (m_link->finder().portOverride().isEmpty() && !m_link->finder().current())
        return QString();
    const QString name = m_link->moduleName();
    // A module without a name shows only its port; both forms end in two spaces.
    if (name.isEmpty())
        return QStringLiteral("%1  ").arg(m_link->portName());
    return QStringLiteral("%1 (%2)  ").arg(name, m_link->portName());
}

} // namespace scope
