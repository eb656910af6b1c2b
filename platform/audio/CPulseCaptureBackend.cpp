/*
 * Capture backend for the sound server. open() checks the format and, for a chosen device, looks
 * up its server id and keeps both. start() builds a record setup from them and hands it to the
 * stream, which makes a new connection each time. close() clears the open state, so start()
 * returns NotOpen until open() succeeds again.
 */
#include "platform/audio/CPulseCaptureBackend.h"

#include "platform/audio/CWaveError.h"

namespace platform {

CPulseCaptureBackend::CPulseCaptureBackend() = default;

CPulseCaptureBackend::~CPulseCaptureBackend()
{
    stop();
}

int CPulseCaptureBackend::open(const CWaveFormat& format, const CWaveDevice& device)
{
    // Closing first stops any running stream and clears m_open, so an open that fails partway
    // leaves the backend closed rather than holding the old device.
    close();
    const int usable = format.check();
    if (usable != CWaveError::NoError)
        return usable;
    m_device.clear();
    if (!device.isDefault()) {
        CAudioEndpoint found;
        const int result = device.findInput(&found);
        if (result != CWaveError::NoError)
            return result;
        m_device = found.id;
    }
    m_format = format;
    m_open = true;
    return CWaveError::NoError;
}

int CPulseCaptureBackend::start(DataCallback data, FailureCallback failure)
{
    stop();
    if (!m_open)
        return CWaveError::NotOpen;
    CPulseStream::Setup setup;
    setup.direction = CPulseStream::Record;
    setup.format = m_format;
    setup.device = m_device;
    setup.bufferBytes = kFragmentBytes;
    // A record stream has no fill callback. Data leaves only through `data`, and the stream's
    // start() result is returned unchanged.
    return m_stream.start(setup, std::move(data), nullptr, std::move(failure));
}

void CPulseCaptureBackend::stop()
{
    m_stream.stop();
}

void CPulseCaptureBackend::close()
{
    stop();
    m_open = false;
    m_device.clear();
}

} // namespace platform
