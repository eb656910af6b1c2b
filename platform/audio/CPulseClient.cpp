/*
 * Owns one connection to the sound server. connect() starts a threaded main loop, creates a
 * context on it under the loop's lock, and waits until the context is ready or has failed, bounded
 * by the caller's deadline. Waits block on the loop's condition and are woken by signal() from
 * callbacks, or by a timer armed just past the deadline. onContextState wakes waits on every state
 * change and, once the connection was up, reports its loss once through the lost handler. close()
 * takes the context down under the lock, then stops and frees the loop unlocked.
 */
#include "platform/audio/CPulseClient.h"

#include "platform/audio/CWaveError.h"

#include <QCoreApplication>

#include <pulse/pulseaudio.h>

namespace platform {

namespace {

// Wakes the waits of the connection whose main loop runs the timer.
void wakeAt(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* loop)
{
    // The loop pointer is the userdata given when waitUntil() makes the timer. Signalling wakes
    // pa_threaded_mainloop_wait so the wait loop can see that its deadline has passed.
    pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
}

} // namespace

CPulseClient::CPulseClient() = default;

CPulseClient::~CPulseClient()
{
    close();
}

int CPulseClient::connect(Clock::time_point deadline)
{
    // Any earlier connection is taken down first, so connect() can be called again on the same
    // object.
    close();
    m_loop = pa_threaded_mainloop_new();
    if (!m_loop)
        return CWaveError::OpenError;
    if (pa_threaded_mainloop_start(m_loop) < 0) {
        pa_threaded_mainloop_free(m_loop);
        m_loop = nullptr;
        return CWaveError::OpenError;
    }
    int result = CWaveError::NoError;
    {
        // Context setup and the state wait run with the loop's lock held, because the loop's
        // thread is already running and may call onContextState.
        Locker locker(*this);
        pa_proplist* properties = pa_proplist_new();
        const QByteArray name =
            QCoreApplication::instance() ? QCoreApplication::applicationName().toUtf8() : QByteArray();
        // With no Qt application object, or an empty application name, a fixed fallback name is
        // registered.
        pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, name.isEmpty() ? "KA1" : name.constData());
        m_context = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(m_loop), nullptr, properties);
        pa_proplist_free(properties);
        if (!m_context) {
            result = CWaveError::OpenError;
        } else {
            pa_context_set_state_callback(m_context, &CPulseClient::onContextState, this);
            // Never start a server of our own: a missing one is told to the user.
            if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
                result = CWaveError::NoService;
            } else {
                // The wait ends at READY or at a terminal state. Intermediate states such as
                // connecting or authorizing keep it going until the deadline.
                const bool answered = waitUntil(
                    [this] {
                        const pa_context_state_t state = pa_context_get_state(m_context);
                        return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
                    },
                    deadline);
                // A timeout gives NoResponse, and a failed or terminated context gives NoService.
                // Only READY sets m_up, which arms the loss report in onContextState.
                if (!answered)
                    result = CWaveError::NoResponse;
                else if (pa_context_get_state(m_context) != PA_CONTEXT_READY)
                    result = CWaveError::NoService;
                else
                    m_up = true;
            }
        }
    }
    // Any failure undoes everything, so after an error isOpen() is false.
    if (result != CWaveError::NoError)
        close();
    return result;
}

void CPulseClient::close()
{
    // Returns at once when no loop was started or close() already ran, so close() may be called
    // repeatedly.
    if (!m_loop)
        return;
    {
        Locker locker(*this);
        if (m_context) {
            // The state callback is detached before disconnecting, so the disconnect's state
            // change neither wakes a wait nor reports a loss.
            pa_context_set_state_callback(m_context, nullptr, nullptr);
            pa_context_disconnect(m_context);
            pa_context_unref(m_context);
            m_context = nullptr;
        }
        m_up = false;
    }
    // The loop's thread ends here (it must be unlocked for that): no callback runs afterwards.
    pa_threaded_mainloop_stop(m_loop);
    pa_threaded_mainloop_free(m_loop);
    m_loop = nullptr;
}

void CPulseClient::lock()
{
    pa_threaded_mainloop_lock(m_loop);
}

void CPulseClient::unlock()
{
    pa_threaded_mainloop_unlock(m_loop);
}

void CPulseClient::signal()
{
    pa_threaded_mainloop_signal(m_loop, 0);
}

void CPulseClient::freeTimer(pa_time_event* timer)
{
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(m_loop);
    api->time_free(timer);
}

// done() is checked first, so a condition already met returns true even past the deadline.
// Example: with a deadline 3000 ms away, a timer is armed 3,001,000 µs ahead on the loop's clock.
// If the server never answers, that timer's signal wakes the wait, and the Clock::now() check ends
// it with false.
bool CPulseClient::waitUntil(const std::function<bool()>& done, Clock::time_point deadline)
{
    if (done())
        return true;
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
    // Without a context no timer can be made, so a wait that nothing could end at the deadline is
    // not entered.
    if (left.count() <= 0 || !m_context)
        return false;
    // A timer on the main loop wakes the wait just after the deadline, whatever the server does.
    pa_time_event* wake =
        pa_context_rttime_new(m_context, pa_rtclock_now() + pa_usec_t(left.count()) + 1000, &wakeAt, m_loop);
    bool reached = false;
    for (;;) {
        if (done()) {
            reached = true;
            break;
        }
        if (Clock::now() >= deadline)
            break;
        // Releases the lock while blocked. Every wake, including ones for unrelated state changes,
        // only rechecks done() and the deadline.
        pa_threaded_mainloop_wait(m_loop);
    }
    // Whether or not the timer has fired, it is freed here, still under the caller's lock.
    if (wake)
        freeTimer(wake);
    return reached;
}

void CPulseClient::onContextState(pa_context* context, void* self)
{
    auto* client = static_cast<CPulseClient*>(self);
    client->signal();
    // m_up is cleared before the handler runs, so the loss is reported once. A failure during
    // connect(), while m_up is still false, only wakes the wait.
    if (client->m_up && !PA_CONTEXT_IS_GOOD(pa_context_get_state(context))) {
        client->m_up = false;
        if (client->m_lost)
            client->m_lost();
    }
}

} // namespace platform
