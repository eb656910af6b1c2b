/*
 * Adapts platform::CWaveIn capture to the CChannelSource interface. The constructor wires capture
 * handlers that forward left and right blocks to the attached receiver; on loss they clear m_ready
 * and report the error. prepare must run before startChannel: it resolves the device (the chosen
 * id while listed, else the default input), checks 16-bit stereo at the current rate, and only
 * then hands format and device to the capture. setSampleRate and setInputDevice store the new
 * value and, while m_ready is set, call restart, which stops the capture, prepares again and
 * restarts the channels that were delivering.
 */
#include "instrument/scope/CSoundCardSource.h"

#include "platform/audio/CCaptureBackend.h"
#include "platform/audio/CWaveError.h"

namespace scope {

CSoundCardSource::CSoundCardSource(std::unique_ptr<platform::CCaptureBackend> backend, QObject* parent)
    : QObject(parent)
{
    platform::CWaveIn::Handlers handlers;
    // The receiver is looked up at each call, so blocks that arrive while no receiver is attached
    // are dropped.
    handlers.left = [this](int32_t* samples, int count) {
        if (Receiver* r = receiver())
            r->sourceBlock(CChannelPipeline::Left, samples, count);
    };
    handlers.right = [this](int32_t* samples, int count) {
        if (Receiver* r = receiver())
            r->sourceBlock(CChannelPipeline::Right, samples, count);
    };
    handlers.lost = [this](int code) {
        // With m_ready cleared, a later rate or device change only stores its value instead of
        // restarting the lost capture.
        m_ready = false;
        if (Receiver* r = receiver())
            r->sourceLost(
                QStringLiteral("声卡采集中断，通道已关闭：%1").arg(platform::CWaveError::Text(code)));
    };
    m_capture = std::make_unique<platform::CWaveIn>(this, std::move(handlers), std::move(backend));
}

CSoundCardSource::~CSoundCardSource()
{
    // Capture stops first: no block may reach a receiver that is going away.
    m_capture.reset();
}

int CSoundCardSource::lookUp(const QByteArray& id) const
{
    // An injected presence check takes precedence and can only answer NoError or NoDevice, never
    // an audio-server error.
    if (m_presence)
        return m_presence(id) ? platform::CWaveError::NoError : platform::CWaveError::NoDevice;
    platform::CWaveDevice device;
    device.id = id;
    return device.findInput(nullptr);
}

void CSoundCardSource::note(const QString& text)
{
    if (Receiver* r = receiver())
        r->sourceNote(text);
}

bool CSoundCardSource::prepare()
{
    m_error.clear();
    // The stop failure is only passed on as a note; preparing goes on regardless.
    if (!m_ready && !m_output.StopOutput())
        note(m_output.GetErrorText());
    platform::CWaveDevice device;
    if (!m_chosenId.isEmpty()) {
        const int found = lookUp(m_chosenId);
        if (found == platform::CWaveError::NoError) {
            device.id = m_chosenId;
            // Forgetting the noted absence means a later disappearance of this device is reported
            // again.
            m_missingNoted.clear();
        } else if (found != platform::CWaveError::NoDevice) {
            // No audio server, or one that does not answer: asking again would not help.
            m_error = platform::CWaveError::Text(found);
            return false;
        }
    }
    // Without any input (no audio service, no sound card) there is nothing to ask about formats.
    if (device.id.isEmpty()) {
        // Reached when no device was chosen or the chosen one is gone; the empty id asks for any
        // default input.
        const int found = lookUp(QByteArray());
        if (found != platform::CWaveError::NoError) {
            m_error = platform::CWaveError::Text(found);
            return false;
        }
    }
    // The note is given once per chosen id: if device X is missing on two prepares in a row, only
    // the first notes it.
    if (!m_chosenId.isEmpty() && device.id.isEmpty() && m_missingNoted != m_chosenId) {
        m_missingNoted = m_chosenId;
        note(QStringLiteral("所选的输入设备已不存在，改用系统默认的输入设备。"));
    }
    // For example, 48000 Hz with 2 channels of 16 bits gives 4-byte frames, so one 32768-byte
    // block holds 8192 frames.
    m_format = platform::CWaveFormat::pcm16(uint32_t(m_sampleRate), 2);
    const bool supported = m_formatQuery ? m_formatQuery(m_format, device)
                                         : platform::CWaveDevice::QueryInputFormat(m_format, device);
    if (!supported) {
        m_error = QStringLiteral("对不起，格式不支持");
        return false;
    }
    // Format and device reach the capture only after the check, so a failed prepare leaves the
    // previous setup in place.
    m_capture->SetFormat(m_format);
    m_capture->SetDevice(device);
    m_ready = true;
    return true;
}

SourceFormat CSoundCardSource::format() const
{
    return SourceFormat::soundCard(m_sampleRate, kCaptureBytes, 4, kFullScale);
}

bool CSoundCardSource::startChannel(Channel c)
{
    const bool started = c == CChannelPipeline::Left ? m_capture->StartLeft(kCaptureBytes)
                                                     : m_capture->StartRight(kCaptureBytes);
    if (started)
        return true;
    m_error = m_capture->GetErrorText();
    // m_ready is cleared only when neither channel is active, so a failure while the other channel
    // runs keeps the capture set up.
    if (!m_capture->IsLeftActive() && !m_capture->IsRightActive())
        m_ready = false;
    return false;
}

void CSoundCardSource::stopChannel(Channel c)
{
    if (c == CChannelPipeline::Left)
        m_capture->StopLeft();
    else
        m_capture->StopRight();
}

bool CSoundCardSource::isDelivering(Channel c) const
{
    return c == CChannelPipeline::Left ? m_capture->IsLeftActive() : m_capture->IsRightActive();
}

bool CSoundCardSource::setSampleRate(int rate)
{
    m_sampleRate = rate;
    // While not set up, the rate is only stored and returns true; the next prepare uses it.
    return !m_ready || restart();
}

bool CSoundCardSource::setInputDevice(const QByteArray& id)
{
    // The same id returns true at once, with no restart.
    if (m_chosenId == id)
        return true;
    m_chosenId = id;
    return !m_ready || restart();
}

// Closes the capture and opens it again with the current rate and device, each channel that was
// delivering with a whole block, as at a first start.
bool CSoundCardSource::restart()
{
    // The active channels are read before stopping them, so restart knows which ones to bring
    // back.
    const bool left = m_capture->IsLeftActive();
    const bool right = m_capture->IsRightActive();
    if (left)
        m_capture->StopLeft();
    if (right)
        m_capture->StopRight();
    m_ready = false;
    // A failed prepare leaves both channels stopped and m_ready false.
    if (!prepare())
        return false;
    if ((left && !startChannel(CChannelPipeline::Left)) ||
        (right && !startChannel(CChannelPipeline::Right))) {
        // If left restarts but right fails, left is stopped too, so no channel delivers after a
        // false result.
        stopChannel(CChannelPipeline::Left);
        stopChannel(CChannelPipeline::Right);
        return false;
    }
    return true;
}

} // namespace scope
