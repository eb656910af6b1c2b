/*
 * Lists one direction's devices over a fresh PulseAudio connection. It asks for the server info
 * (for the default name) and for the source or sink list together, then waits under the client's
 * lock until both callbacks report done or the deadline passes. The callbacks run on the main-loop
 * thread, fill a Listing on the caller's stack and wake the waiter through signal(). Operations
 * still running are cancelled before that object goes away, and the default marks are set only
 * after the connection is closed.
 */
#include "platform/audio/CAudioDevices.h"

#include "platform/audio/CPulseClient.h"
#include "platform/audio/CWaveError.h"

#include <pulse/pulseaudio.h>

namespace platform {

namespace {

// What the listing callbacks gather, on the connection's main-loop thread under its lock.
struct Listing {
    CPulseClient* client = nullptr;
    CAudioDevices::Direction direction = CAudioDevices::Input;
    QByteArray defaultName;
    std::vector<CAudioEndpoint> devices;
    bool serverDone = false;
    bool devicesDone = false;
    // In PulseAudio list callbacks, last is positive at the normal end and negative on an error.
    bool broken = false; // the server ended the listing with an error
};

void onServer(pa_context*, const pa_server_info* info, void* data)
{
    auto* listing = static_cast<Listing*>(data);
    if (info) {
        const char* name =
            listing->direction == CAudioDevices::Input ? info->default_source_name : info->default_sink_name;
        listing->defaultName = QByteArray(name ? name : "");
    }
    // This is set even when info is null, so a failed server query still ends the wait instead of
    // running into the deadline.
    listing->serverDone = true;
    listing->client->signal();
}

template <typename Info> void add(Listing* listing, const Info* info)
{
    CAudioEndpoint device;
    device.id = QByteArray(info->name);
    device.description = QString::fromUtf8(info->description ? info->description : info->name);
    listing->devices.push_back(device);
}

void onSink(pa_context*, const pa_sink_info* info, int last, void* data)
{
    auto* listing = static_cast<Listing*>(data);
    if (last != 0 || !info) {
        // Both the end marker and a null info end the list, and only a negative last counts as an
        // error.
        listing->broken = last < 0;
        listing->devicesDone = true;
        listing->client->signal();
        return;
    }
    add(listing, info);
}

void onSource(pa_context*, const pa_source_info* info, int last, void* data)
{
    auto* listing = static_cast<Listing*>(data);
    if (last != 0 || !info) {
        listing->broken = last < 0;
        listing->devicesDone = true;
        listing->client->signal();
        return;
    }
    // A monitor source carries the index of the sink it watches, so only sources with
    // PA_INVALID_INDEX are real inputs.
    if (info->monitor_of_sink == PA_INVALID_INDEX)
        add(listing, info);
}

} // namespace

int CAudioDevices::list(Direction direction, std::vector<CAudioEndpoint>& devices)
{
    devices.clear();
    CPulseClient client;
    // One deadline covers both connecting and listing, so the whole call stays within
    // kAnswerTimeout.
    const auto deadline = CPulseClient::Clock::now() + CPulseClient::kAnswerTimeout;
    const int connected = client.connect(deadline);
    if (connected != CWaveError::NoError)
        return connected;
    Listing listing;
    listing.client = &client;
    listing.direction = direction;
    int result = CWaveError::NoError;
    {
        CPulseClient::Locker locker(client);
        pa_context* context = client.context();
        pa_operation* server = pa_context_get_server_info(context, &onServer, &listing);
        pa_operation* list = direction == Input
                                 ? pa_context_get_source_info_list(context, &onSource, &listing)
                                 : pa_context_get_sink_info_list(context, &onSink, &listing);
        // If either request could not be made, neither is waited for, and the one that started is
        // cancelled below.
        if (!server || !list) {
            result = CWaveError::OpenError;
        } else if (!client.waitUntil([&] { return listing.serverDone && listing.devicesDone; }, deadline)) {
            result = CWaveError::NoResponse;
        } else if (listing.broken) {
            result = CWaveError::NoService; // the server went away while it answered
        }
        // Operations still running are cancelled, so their callbacks never see `listing` again.
        for (pa_operation* operation : {server, list}) {
            if (!operation)
                continue;
            if (pa_operation_get_state(operation) == PA_OPERATION_RUNNING)
                pa_operation_cancel(operation);
            pa_operation_unref(operation);
        }
    }
    client.close();
    if (result != CWaveError::NoError)
        return result;
    // Each device is compared with the server's default name, so at most the matching ids are
    // marked.
    for (CAudioEndpoint& device : listing.devices)
        device.isDefault = device.id == listing.defaultName;
    devices = std::move(listing.devices);
    return CWaveError::NoError;
}

} // namespace platform
