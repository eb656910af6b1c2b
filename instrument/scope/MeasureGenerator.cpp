/*
 * Synthesizes stereo 16-bit blocks from the generator setup and passes each channel's samples to a
 * linked scope link while that channel is started. linkScope attaches the receiver only while both
 * channels are stopped. startGeneratorChannel marks a channel and starts a zero-interval timer, so
 * feed runs on each turn of the event loop: it fills the byte buffer, splits it into the two
 * per-channel sample vectors and delivers them. Stopping both channels stops the timer, and
 * unlinking clears both flags as well as the receiver.
 */
#include "instrument/scope/MeasureGenerator.h"

#include "instrument/api/ScopeLink.h"
#include "platform/audio/CWaveFormat.h"
#include "platform/audio/CWaveIn.h"

namespace scope {

MeasureGenerator::MeasureGenerator(const generator::GeneratorSetup& setup, QObject* parent)
    : QObject(parent), m_setup(setup), m_bytes(size_t(kBlockBytes))
{
    // The synthesizer starts with the setup's own channel settings; startGeneratorChannel later
    // replaces a channel that is not playing.
    m_setup.apply(m_synth);
    connect(&m_feed, &QTimer::timeout, this, &MeasureGenerator::feed);
}

MeasureGenerator::~MeasureGenerator()
{
    m_feed.stop();
    if (api::ScopeLink* scope = m_scope) {
        // Cleared before the callback, so a call back into this object from generatorUnlinked
        // finds no receiver.
        m_scope = nullptr;
        scope->generatorUnlinked();
    }
}

bool MeasureGenerator::linkScope(api::ScopeLink* scope)
{
    // Refuses a null receiver, and any relink while a channel is started, so a running feed never
    // changes receivers between blocks.
    if (!scope || m_started[0] || m_started[1])
        return false;
    m_scope = scope;
    return true;
}

void MeasureGenerator::unlinkScope()
{
    m_started[0] = m_started[1] = false;
    m_feed.stop();
    m_scope = nullptr;
}

api::GeneratorLink::OutputFormat MeasureGenerator::outputFormat() const
{
    OutputFormat f;
    f.samplesPerSecond = int(m_synth.sampleRate);
    f.channels = 2;
    f.bitsPerSample = 16;
    // Two channels of 2 bytes make a 4-byte frame, so a block of kBlockBytes = 48000 bytes holds
    // 12000 frames.
    f.blockAlign = 4;
    f.blockBytes = kBlockBytes;
    // The command line gives peaks in mV against the calibration: the readouts speak in them.
    f.fullScaleMilliVolts = m_setup.calibration;
    return f;
}

bool MeasureGenerator::startGeneratorChannel(int channel)
{
    if (channel != 0 && channel != 1)
        return false;
    // A channel the command line gave no signal plays the oscilloscope's demonstration signal.
    generator::SynthChannel& synth = m_synth.channel[channel];
    if (!synth.playing) {
        // A whole synthesizer is configured from a copy of the setup with only this channel
        // replaced, and just that channel is copied back, so the other channel of m_synth keeps
        // its running state.
        generator::GeneratorSetup setup = m_setup;
        (channel == 0 ? setup.ka1 : setup.ch2) = generator::GeneratorSetup::demonstrationChannel();
        generator::CWaveSynthesizer configured;
        setup.apply(configured);
        synth = configured.channel[channel];
    }
    m_started[channel] = true;
    // Interval 0 fires whenever the event loop is idle; the isActive check keeps a second start
    // from restarting the running timer.
    if (!m_feed.isActive())
        m_feed.start(0);
    return true;
}

void MeasureGenerator::stopGeneratorChannel(int channel)
{
    if (channel != 0 && channel != 1)
        return;
    m_started[channel] = false;
    if (!m_started[0] && !m_started[1])
        m_feed.stop();
}

void MeasureGenerator::feed()
{
    if (!m_scope)
        return;
    // fill returns the frames it wrote; only frames * 4 bytes of the buffer are split below, and
    // both vectors are resized to that count first.
    const int frames = m_synth.fill(m_bytes.data(), int64_t(m_bytes.size()));
    for (auto& samples : m_channels)
        samples.resize(size_t(frames));
    platform::CWaveIn::SplitBlock(m_bytes.data(), frames * 4,
                                  platform::CWaveFormat::pcm16(m_synth.sampleRate), m_channels[0].data(),
                                  frames, m_channels[1].data(), frames);
    // KA1 first, then CH2, as the generator plays them; the receiver may end the link in between.
    for (int channel = 0; channel < 2; ++channel) {
        if (m_started[channel] && m_scope)
            m_scope->generatedBlock(channel, m_channels[channel].data(), frames);
    }
}

} // namespace scope
