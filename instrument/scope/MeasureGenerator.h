#pragma once

#include "instrument/api/GeneratorLink.h"
#include "instrument/generator/engine/CWaveSynthesizer.h"
#include "instrument/generator/engine/GeneratorSetup.h"

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <vector>

namespace api {
class ScopeLink;
}

namespace scope {

// The function generator of `KA1 measure --source demo`: the generator's synthesizer without a
// window and without a device, linked to the oscilloscope's demonstration source as the generator
// view is in the window. Once a linked channel is started it synthesizes blocks of the generator's
// display length (12000 frames, 48000 bytes) one after the other, each on a turn of the event loop,
// and hands KA1's and then CH2's samples to the demonstration source.
class MeasureGenerator : public QObject, public api::GeneratorLink
{
    Q_OBJECT
public:
    static constexpr int kBlockBytes = 48000; // the generator's blocks in demonstration mode

    // setup: what the channels play (a channel without settings of its own plays the
    // demonstration signal once it is started).
    explicit MeasureGenerator(const generator::GeneratorSetup& setup, QObject* parent = nullptr);
    ~MeasureGenerator() override;

    // api::GeneratorLink
    bool linkScope(api::ScopeLink* scope) override;
    void unlinkScope() override;
    OutputFormat outputFormat() const override;
    bool startGeneratorChannel(int channel) override;
    void stopGeneratorChannel(int channel) override;

private:
    void feed();

    generator::GeneratorSetup m_setup;
    generator::CWaveSynthesizer m_synth;
    api::ScopeLink* m_scope = nullptr;
    bool m_started[2] = {false, false};
    QTimer m_feed;
    std::vector<char> m_bytes;
    std::vector<int32_t> m_channels[2];
};

} // namespace scope
