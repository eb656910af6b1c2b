#pragma once

#include "instrument/scope/CChannelSource.h"

#include <QString>

#include <optional>
#include <vector>

namespace fake {

// A channel source driven by the test: it delivers what the test hands it, refuses to be chosen
// when told to, and can be lost (as a module that stops answering).
class StandInSource : public scope::CChannelSource
{
public:
    StandInSource(int kind, scope::SourceFormat format) : m_kind(kind), m_format(format) {}

    int kind() const override { return m_kind; }
    bool select() override
    {
        selected = !refusal.has_value();
        return selected;
    }
    void deselect() override { selected = false; }
    scope::SourceFormat format() const override { return m_format; }
    bool startChannel(Channel c) override
    {
        delivering[c] = true;
        return true;
    }
    void stopChannel(Channel c) override { delivering[c] = false; }
    bool isDelivering(Channel c) const override { return delivering[c]; }
    QString errorText() const override { return refusal.value_or(QString()); }

    void deliver(Channel c, std::vector<int32_t> block)
    {
        receiver()->sourceBlock(c, block.data(), int(block.size()));
    }
    // The source stops on its own with this message.
    void lose(const QString& message)
    {
        delivering[0] = delivering[1] = false;
        receiver()->sourceLost(message);
    }
    // A new rate chosen by the source itself (as the module's range control does).
    void changeRate(int rate)
    {
        m_format.sampleRate = rate;
        receiver()->sourceFormatChanged();
    }

    std::optional<QString> refusal;
    bool selected = false;
    bool delivering[2] = {false, false};

private:
    int m_kind;
    scope::SourceFormat m_format;
};

} // namespace fake
