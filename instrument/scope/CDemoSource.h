#pragma once

#include "instrument/api/ScopeLink.h"
#include "instrument/scope/CChannelSource.h"

#include <functional>

namespace api {
class GeneratorLink;
}

namespace scope {

// Demonstration mode ("演示模式"): the oscilloscope's channels come straight from the instrument's own
// function generator, without any cable. Choosing it links the generator (refused while the
// generator plays); switching a channel on starts the generator's channel (a 1000 Hz sine of
// amplitude 10000, ticked in its pane), whose every played block arrives here and goes to the view
// like a sound-card block, at the generator's rate, block size and full scale (1000 mV for 32767).
class CDemoSource : public CChannelSource, public api::ScopeLink
{
public:
    // findGenerator: the generator view's side of the link (the frame's), null when there is none.
    explicit CDemoSource(std::function<api::GeneratorLink*()> findGenerator);
    ~CDemoSource() override;

    int kind() const override { return 2; }
    bool select() override;
    void deselect() override;
    SourceFormat format() const override;
    bool startChannel(Channel c) override;
    void stopChannel(Channel c) override;
    bool isDelivering(Channel c) const override { return m_on[c]; }
    QString errorText() const override { return m_error; }

    // The block size the generator announced when it was linked.
    int demoBlockBytes() const { return m_blockBytes; }
    bool linked() const { return m_link != nullptr; }

    // api::ScopeLink
    void generatedBlock(int channel, int32_t* samples, int count) override;
    void generatorUnlinked() override;

private:
    bool link();

    std::function<api::GeneratorLink*()> m_findGenerator;
    api::GeneratorLink* m_link = nullptr;
    SourceFormat m_format;
    int m_blockBytes = 0;
    bool m_on[2] = {false, false};
    QString m_error;
};

} // namespace scope
