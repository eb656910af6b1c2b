#pragma once

#include "instrument/scope/engine/CChannelPipeline.h"
#include "instrument/scope/engine/SourceFormat.h"

#include <QString>

#include <cstdint>

namespace scope {

// Where the oscilloscope's blocks come from: the sound card, the USB module or the generator in
// demonstration mode. The view holds the sources it was given, selects one at a time (SetSource),
// switches its channels on and off through it and takes its blocks through a Receiver.
//
// Everything here runs on the user-interface thread: a source whose data arrive on another thread
// hands them over to the user-interface thread first (as the capture device does).
class CChannelSource
{
public:
    using Channel = CChannelPipeline::Channel;

    // The view's side of a source.
    class Receiver
    {
    public:
        virtual ~Receiver() = default;
        // A block of channel c: count samples in sample units, valid (and changeable) only during
        // the call. Blocks of one acquisition come KA1 first, then CH2.
        virtual void sourceBlock(Channel c, int32_t* samples, int count) = 0;
        // The source stopped on its own (service gone, module silent, generator closed); message
        // says so (empty: the user has been told already). The view switches both channels off.
        virtual void sourceLost(const QString& message) = 0;
        // format() changed while running (a new rate chosen by the module's range control).
        virtual void sourceFormatChanged() = 0;
        // Something the user should know that does not stop the source (a fallback was taken).
        virtual void sourceNote(const QString& message) = 0;
    };

    virtual ~CChannelSource() = default;

    // The source's number as the settings pane and the status bar know it: 0 sound card, 1 USB
    // module, 2 demonstration (CSbqView::Source).
    virtual int kind() const = 0;

    // Chosen in the settings pane: connect what the source needs (the module's link, the
    // generator's link). False refuses; errorText() says why (empty: nothing to tell).
    virtual bool select() { return true; }
    // Another source was chosen, or the view closes. Every channel has been stopped before.
    virtual void deselect() {}

    // Made ready to deliver before a channel is switched on: the device's format negotiated, so that
    // format() is what the blocks will be. False: errorText() says why; nothing runs.
    virtual bool prepare() { return true; }
    virtual SourceFormat format() const = 0;

    // Starts (stops) delivery of one channel. A channel the format does not offer is never started.
    // False: the channel stays off and errorText() says why.
    virtual bool startChannel(Channel c) = 0;
    virtual void stopChannel(Channel c) = 0;
    // The status-bar lamp of the channel: the device is delivering it.
    virtual bool isDelivering(Channel c) const = 0;

    virtual QString errorText() const = 0;

    void setReceiver(Receiver* receiver) { m_receiver = receiver; }
    Receiver* receiver() const { return m_receiver; }

private:
    Receiver* m_receiver = nullptr;
};

} // namespace scope
