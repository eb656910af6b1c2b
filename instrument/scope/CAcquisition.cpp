#include "instrument/scope/CAcquisition.h"

namespace scope {

namespace {

constexpr int kUsbModuleKind = 1;

} // namespace

CAcquisition::CAcquisition(std::unique_ptr<CSoundCardSource> soundCard, Client& client) : m_client(client)
{
    m_soundCard = soundCard.get();
    m_current = m_soundCard;
    addSource(std::move(soundCard));
    const SourceFormat format = m_current->format();
    applyScales(format);
    m_pipeline.setSampleRange(format.range);
}

CAcquisition::~CAcquisition()
{
    release();
    m_soundCard = nullptr;
    m_sources.clear();
}

void CAcquisition::release()
{
    if (!m_current)
        return;
    // Sources stop first: no block may reach a half-destroyed owner.
    for (auto c : {CChannelPipeline::Left, CChannelPipeline::Right}) {
        if (m_current->isDelivering(c))
            m_current->stopChannel(c);
    }
    m_current->deselect();
    m_current = nullptr;
    m_on[0] = m_on[1] = false;
}

void CAcquisition::addSource(std::unique_ptr<CChannelSource> source)
{
    if (!source)
        return;
    source->setReceiver(this);
    m_sources.push_back(std::move(source));
}

CChannelSource* CAcquisition::findSource(int kind) const
{
    for (const auto& source : m_sources) {
        if (source->kind() == kind)
            return source.get();
    }
    return nullptr;
}

// ---- sources and rates -------------------------------------------------------------------------

bool CAcquisition::selectSource(int kind)
{
    CChannelSource* wanted = findSource(kind);
    if (wanted == m_current)
        return true;
    // Leaving a source other than the sound card releases it (the module's link, the generator's
    // link); the sound card stands in, also when the new choice fails.
    if (m_current != m_soundCard) {
        switchBothOff();
        m_current->deselect();
        m_current = m_soundCard;
        applyFormat();
    }
    if (wanted == m_soundCard)
        return true;
    if (!wanted || !wanted->select()) {
        // Without a source of that kind (no module link, no generator view) the choice just fails;
        // the module is then reported missing.
        const QString why = wanted                   ? wanted->errorText()
                            : kind == kUsbModuleKind ? QStringLiteral("没有检测到USB模块！")
                                                     : QString();
        if (!why.isEmpty())
            m_client.acquisitionMessage(why);
        return false;
    }
    switchBothOff();
    m_current = wanted;
    applyFormat();
    return true;
}

// The current source's block format in the pipeline, and the owner told.
void CAcquisition::applyFormat()
{
    const SourceFormat format = m_current->format();
    applyScales(format);
    m_pipeline.setSampleRange(format.range);
    m_client.formatApplied(format);
}

void CAcquisition::applyScales(const SourceFormat& format)
{
    for (auto c : {CChannelPipeline::Left, CChannelPipeline::Right}) {
        const CChannelCalibration& calibration = m_calibration[c];
        m_pipeline.setScale(c, calibration.apply(format.scale, format.fullScaleApplies),
                            calibration.inVolts());
    }
}

void CAcquisition::setCalibration(Channel c, const CChannelCalibration& calibration)
{
    m_calibration[c] = calibration;
    if (m_current)
        applyScales(m_current->format());
}

bool CAcquisition::setSampleRate(int rate)
{
    const bool restarted = m_soundCard->setSampleRate(rate);
    soundCardChanged(restarted);
    return restarted;
}

bool CAcquisition::setInputDevice(const QByteArray& id)
{
    if (m_soundCard->inputDevice() == id)
        return true;
    const bool restarted = m_soundCard->setInputDevice(id);
    soundCardChanged(restarted);
    return restarted;
}

// After a new rate or device: a restart that failed has stopped the capture, so the channels that
// took it go off; the pipeline and the owner follow the new rate.
void CAcquisition::soundCardChanged(bool restarted)
{
    if (restarted) {
        m_client.captureRestarted();
    } else {
        m_client.acquisitionMessage(m_soundCard->errorText());
        if (m_current == m_soundCard && (m_on[0] || m_on[1]))
            switchBothOff();
    }
    if (m_current == m_soundCard) {
        if (m_soundCard->isReady())
            applyFormat();
        else
            m_client.rateChanged();
    }
}

// ---- channels ----------------------------------------------------------------------------------

bool CAcquisition::switchOn(Channel c)
{
    if (m_on[c])
        return true;
    if (c == CChannelPipeline::Right && !m_current->format().offersCh2) {
        // A source of KA1 alone: CH2 stays off. Its trigger stays the one the pane shows, so that
        // CH2 triggers as chosen once a source that offers it comes back.
        return true;
    }
    if (!m_current->prepare()) {
        m_client.acquisitionMessage(m_current->errorText());
        return false;
    }
    if (!m_on[0] && !m_on[1])
        m_client.captureRestarted(); // capture starts: the filters start from rest
    applyFormat();
    const int n = m_current->format().blockLength;
    m_pipeline.switchOn(c, n);
    m_on[c] = true;
    m_client.channelSwitchedOn(c, n);
    if (!m_current->startChannel(c)) {
        // Undo the switch: the channel stays off and the user learns why.
        m_on[c] = false;
        m_pipeline.switchOff(c);
        m_client.channelSwitchedOff(c);
        m_client.acquisitionMessage(m_current->errorText());
        return false;
    }
    return true;
}

void CAcquisition::switchOff(Channel c)
{
    if (!m_on[c])
        return;
    m_on[c] = false;
    m_current->stopChannel(c);
    m_pipeline.switchOff(c);
    m_client.channelSwitchedOff(c);
}

void CAcquisition::switchBothOff()
{
    if (!m_on[0] && !m_on[1])
        return;
    switchOff(CChannelPipeline::Left);
    switchOff(CChannelPipeline::Right);
    m_client.channelsStopped();
}

// ---- what the current source reports ------------------------------------------------------------

void CAcquisition::sourceBlock(Channel c, int32_t* samples, int count)
{
    if (m_pipeline.display(c).empty())
        return;
    m_pipeline.processBlock(c, samples, count, m_client.screenShown(), m_client.analysisShown());
    // A block counts once its last channel is handled.
    if (c == CChannelPipeline::Right || !m_on[CChannelPipeline::Right]) {
        ++m_blocks;
        m_client.blockDone();
    }
}

void CAcquisition::sourceLost(const QString& text)
{
    if (!m_on[0] && !m_on[1])
        return;
    switchBothOff();
    if (!text.isEmpty()) // empty: the source's owner has told the user already
        m_client.acquisitionMessage(text);
}

void CAcquisition::sourceFormatChanged()
{
    applyFormat();
    m_client.sourceChangedFormat();
}

void CAcquisition::sourceNote(const QString& text)
{
    m_client.acquisitionNote(text);
}

} // namespace scope
