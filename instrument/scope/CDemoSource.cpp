/*
 * Feeds the oscilloscope from the instrument's function generator. The generator is found through
 * a callback and linked lazily by select() or startChannel(), and linking takes over its output
 * format. Blocks the generator plays come in through generatedBlock() and reach the receiver only
 * for channels switched on. A generator that unlinks by itself reports a loss, but only if a
 * channel was on.
 */
#include "instrument/scope/CDemoSource.h"

#include "instrument/api/GeneratorLink.h"

namespace scope {

CDemoSource::CDemoSource(std::function<api::GeneratorLink*()> findGenerator)
    : m_findGenerator(std::move(findGenerator)), m_format(SourceFormat::demonstration(48000, 48000, 4))
{
}

CDemoSource::~CDemoSource()
{
    // Deselecting unlinks the generator so it does not keep a link to a destroyed object.
    deselect();
}

bool CDemoSource::link()
{
    // With no generator the error stays empty, so the refusal has nothing to tell.
    m_error.clear();
    api::GeneratorLink* generator = m_findGenerator ? m_findGenerator() : nullptr;
    if (!generator)
        return false;
    if (!generator->linkScope(this)) {
        m_error = QStringLiteral("你开启了函数发生器！请先关闭！");
        return false;
    }
    m_link = generator;
    const api::GeneratorLink::OutputFormat out = generator->outputFormat();
    m_blockBytes = out.blockBytes;
    m_format = SourceFormat::demonstration(out.samplesPerSecond, out.blockBytes, out.blockAlign,
                                           out.bitsPerSample, out.fullScaleMilliVolts);
    return true;
}

bool CDemoSource::select()
{
    // An existing link is kept, so selecting again does not relink.
    return m_link != nullptr || link();
}

void CDemoSource::deselect()
{
    m_on[0] = m_on[1] = false;
    if (api::GeneratorLink* generator = m_link) {
        // The link is cleared before unlinkScope, so linked() is already false during that call.
        m_link = nullptr;
        generator->unlinkScope();
    }
}

SourceFormat CDemoSource::format() const
{
    return m_format;
}

bool CDemoSource::startChannel(Channel c)
{
    // A link the generator ended (its playback was lost) is made again.
    if (!m_link && !link())
        return false;
    // The channel is marked on before the generator starts it, so blocks handed over from within
    // that call already pass generatedBlock's check.
    m_on[c] = true;
    if (!m_link->startGeneratorChannel(c)) {
        m_on[c] = false;
        m_error.clear(); // the generator told the user why
        return false;
    }
    return true;
}

void CDemoSource::stopChannel(Channel c)
{
    // The generator is asked to stop only a channel that was on, and only while still linked.
    const bool was = m_on[c];
    m_on[c] = false;
    if (was && m_link)
        m_link->stopGeneratorChannel(c);
}

void CDemoSource::generatedBlock(int channel, int32_t* samples, int count)
{
    // Channels other than KA1 and CH2 are dropped before m_on is indexed, as are channels that are
    // off.
    if ((channel != CChannelPipeline::Left && channel != CChannelPipeline::Right) || !m_on[channel])
        return;
    if (Receiver* r = receiver())
        r->sourceBlock(Channel(channel), samples, count);
}

void CDemoSource::generatorUnlinked()
{
    // An empty message tells the receiver the user has already been told.
    m_link = nullptr;
    const bool wasOn = m_on[0] || m_on[1];
    m_on[0] = m_on[1] = false;
    if (wasOn) {
        if (Receiver* r = receiver())
            r->sourceLost(QString());
    }
}

} // namespace scope
