/*
 * Resolves a CWaveDevice to one endpoint of the list that CAudioDevices gives for capture or
 * playback, and builds the format queries on that lookup. inputDevice and outputDevice drop the
 * code; find clears found first, so a failed lookup yields an empty endpoint.
 */
#include "platform/audio/CWaveDevice.h"

#include "platform/audio/CAudioDevices.h"
#include "platform/audio/CWaveError.h"

namespace platform {

namespace {

int find(CAudioDevices::Direction direction, const CWaveDevice& d, CAudioEndpoint* found)
{
    if (found)
        *found = CAudioEndpoint();
    std::vector<CAudioEndpoint> devices;
    const int listed = CAudioDevices::list(direction, devices);
    if (listed != CWaveError::NoError)
        return listed;
    const CAudioEndpoint* pick = nullptr;
    // A non-empty id is matched exactly and the number is then ignored. The loop does not stop at
    // a match, so with duplicate ids the last one wins, and an unlisted id gives NoDevice.
    if (!d.id.isEmpty()) {
        for (const CAudioEndpoint& device : devices) {
            if (device.id == d.id)
                pick = &device;
        }
    } else if (d.number == CWaveDevice::kDefaultDevice) {
        for (const CAudioEndpoint& device : devices) {
            if (device.isDefault)
                pick = &device;
        }
        // When no listed device is marked default, the first one stands in; an empty list gives
        // NoDevice.
        if (!pick && !devices.empty())
            pick = &devices.front();
    } else if (d.number < devices.size()) {
        pick = &devices[d.number];
    }
    if (!pick)
        return CWaveError::NoDevice;
    if (found)
        *found = *pick;
    return CWaveError::NoError;
}

} // namespace

int CWaveDevice::findInput(CAudioEndpoint* found) const
{
    return find(CAudioDevices::Input, *this, found);
}

int CWaveDevice::findOutput(CAudioEndpoint* found) const
{
    return find(CAudioDevices::Output, *this, found);
}

CAudioEndpoint CWaveDevice::inputDevice() const
{
    CAudioEndpoint found;
    findInput(&found);
    return found;
}

CAudioEndpoint CWaveDevice::outputDevice() const
{
    CAudioEndpoint found;
    findOutput(&found);
    return found;
}

bool CWaveDevice::QueryInputFormat(const CWaveFormat& format, const CWaveDevice& device)
{
    return format.check() == CWaveError::NoError && device.findInput(nullptr) == CWaveError::NoError;
}

bool CWaveDevice::QueryOutputFormat(const CWaveFormat& format, const CWaveDevice& device)
{
    return format.check() == CWaveError::NoError && device.findOutput(nullptr) == CWaveError::NoError;
}

} // namespace platform
