/*
 * Runs a USB-only measurement without the acquisition. The constructor sets up the module link and
 * a single unity-scale pipeline for KA1. exec connects the module, arms the time-out, switches KA1
 * on, starts the exchange and runs the event loop until finish sets the exit code. Each
 * blockReceived signal feeds onBlock, which processes the samples, prints a JSON line and ends the
 * run after the requested count. Lost communication and the time-out also end the run through
 * finish, which acts only once.
 */
#include "instrument/scope/UsbMeasureSession.h"

#include "dsp/kernels/NumberText.h"
#include "instrument/scope/MeasureSession.h"
#include "instrument/usbmodule/CUsbLink.h"
#include "instrument/usbmodule/engine/ModuleProtocol.h"

#include <QEventLoop>

#include <algorithm>
#include <cmath>

namespace scope {

UsbMeasureSession::UsbMeasureSession(const MeasureCommandLine::Options& options, std::FILE* out,
                                     std::FILE* err)
    : m_options(options), m_out(out), m_err(err), m_link(std::make_unique<usbmodule::CUsbLink>())
{
    m_pipeline.setScale(ValueScale::unity());
    m_pipeline.setTriggerMode(CChannelPipeline::Left, options.trigger);
    m_pipeline.setTriggerLevel(CChannelPipeline::Left, options.level);
    m_link->finder().setPortOverride(options.usbPort);
    m_link->setWatchdogInterval(options.watchdogMs);
    connect(m_link.get(), &usbmodule::CUsbLink::blockReceived, this, &UsbMeasureSession::onBlock);
    connect(m_link.get(), &usbmodule::CUsbLink::communicationLost, this,
            [this](const QString& message) { finish(1, message); });
    m_timeout.setSingleShot(true);
    connect(&m_timeout, &QTimer::timeout, this, [this] {
        finish(1, QStringLiteral("在 %1 秒内没有收到USB模块的数据块").arg(m_timeout.interval() / 1000.0));
    });
}

UsbMeasureSession::~UsbMeasureSession()
{
    // Resetting here destroys the link before m_pipeline and m_timeout, which as later-declared
    // members would otherwise be destroyed first.
    m_link.reset();
}

int UsbMeasureSession::exec()
{
    QString message;
    // A failed connection ends with exit code 1 and the link's message, without starting the
    // exchange or the event loop.
    if (!m_link->connectModule(&message)) {
        finish(1, message);
        return m_exitCode;
    }
    // The wait for a block outlasts the watchdog, so that a module that never answers ends with
    // the watchdog's message.
    const double watchdogSeconds = m_options.watchdogMs / 1000.0 * (usbmodule::kWatchdogSilentTicks + 1);
    const double timeout = std::max(m_options.timeoutSeconds, watchdogSeconds);
    m_timeout.start(int(std::lround(timeout * 1000.0)));
    // KA1 is switched on at the module's block length before the exchange starts, so the first
    // block finds its pipeline ready.
    m_pipeline.switchOn(CChannelPipeline::Left, usbmodule::kBlockSamples);
    m_link->startExchange();
    QEventLoop loop;
    while (m_exitCode < 0)
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    m_link->disconnectModule();
    return m_exitCode;
}

void UsbMeasureSession::onBlock(int32_t* samples, int count, int rate, int range)
{
    // Blocks still arriving after finish are ignored.
    if (m_exitCode >= 0)
        return;
    m_pipeline.processBlock(CChannelPipeline::Left, samples, count, true);
    ++m_blocks;
    const std::string line =
        formatBlock(m_blocks, rate, range, m_link->exchange().measuredFrequency(), m_options, m_pipeline);
    std::fprintf(m_out, "%s\n", line.c_str());
    std::fflush(m_out);
    m_timeout.start();
    // >= means a count of 0 or less ends after the first line.
    if (m_blocks >= m_options.blocks)
        finish(0);
}

std::string UsbMeasureSession::formatBlock(long long block, int rate, int range,
                                           std::optional<double> frequency,
                                           const MeasureCommandLine::Options& options,
                                           const CChannelPipeline& pipeline)
{
    // The base line comes without analysis or USB readout, so it has no usb object. It is compact
    // JSON ending in '}'. That brace is removed and the usb object is appended with its own
    // closing braces, turning {"block":1,…} into
    // {"block":1,…,"usb":{"rate_Hz":…,"range":…,"freq_Hz":…}}.
    std::string json = MeasureSession::formatBlock(block, rate, options, pipeline);
    json.pop_back(); // the closing brace
    // The frequency as "%.1f" of the C locale, whatever the user's locale; null without a tone.
    return json + ",\"usb\":{\"rate_Hz\":" + std::to_string(rate) + ",\"range\":" + std::to_string(range) +
           ",\"freq_Hz\":" +
           (frequency ? dsp::NumberText::format(*frequency, dsp::NumberText::Style::Fixed, 1)
                      : std::string("null")) +
           "}}";
}

void UsbMeasureSession::finish(int code, const QString& message)
{
    // Only the first call sets the code; a later time-out or lost link changes nothing.
    if (m_exitCode >= 0)
        return;
    m_exitCode = code;
    m_timeout.stop();
    if (!message.isEmpty()) {
        std::fprintf(m_err, "KA1 measure: %s\n", message.toUtf8().constData());
        std::fflush(m_err);
    }
}

} // namespace scope
