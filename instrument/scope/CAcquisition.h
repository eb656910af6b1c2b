#pragma once

#include "instrument/scope/CChannelSource.h"
#include "instrument/scope/CSoundCardSource.h"
#include "instrument/scope/engine/CChannelCalibration.h"
#include "instrument/scope/engine/CChannelPipeline.h"
#include "instrument/scope/engine/SourceFormat.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace scope {

// The oscilloscope's acquisition without a window: the sources it was given (the sound card always,
// the first one and the fallback), the one chosen, the channel switches and the channel pipeline
// every block passes through. The oscilloscope view drives it from its settings pane and draws what
// it hands out; `KA1 measure` drives it from the command line and prints what it hands out. Both
// take the same path from a source's block to the readouts and the analysis.
//
// Everything runs on the user-interface thread (the sources hand their blocks over to it).
class CAcquisition : public CChannelSource::Receiver
{
public:
    using Channel = CChannelPipeline::Channel;

    // What the acquisition tells its owner (the view, the measurement). All calls come from within
    // the acquisition's own operations or a source's block or news.
    class Client
    {
    public:
        virtual ~Client() = default;
        // A refusal or a loss the user must hear of (a source that cannot start, a lost service).
        virtual void acquisitionMessage(const QString& text) = 0;
        // Something the user should know that stops nothing (a fallback was taken).
        virtual void acquisitionNote(const QString& text) { acquisitionMessage(text); }
        // The current source's format is in force (a source chosen, a channel switched on, a new rate);
        // the pipeline's value scales (with the channels' calibrations) and sample range follow it
        // already.
        virtual void formatApplied(const SourceFormat& format) { (void)format; }
        // The sound card's rate or device changed while it is not set up: only the rate is new.
        virtual void rateChanged() {}
        // The current source changed its format by itself (the module's range control picked
        // another rate); formatApplied has run.
        virtual void sourceChangedFormat() {}
        // Channel c delivers into a display of `length` samples from now on (the source starts it
        // right after; a failed start switches it off again).
        virtual void channelSwitchedOn(Channel c, int length)
        {
            (void)c;
            (void)length;
        }
        virtual void channelSwitchedOff(Channel c) { (void)c; }
        // Capture starts or starts again: filters start from rest.
        virtual void captureRestarted() {}
        // Both channels went off without being asked (a lost source, a failed restart, another source).
        virtual void channelsStopped() {}
        // Which stages run for each block: trigger, screen and readouts; the analysis.
        virtual bool screenShown() const { return true; }
        virtual bool analysisShown() const { return true; }
        // A block of both channels (or of the only one on) has passed the pipeline.
        virtual void blockDone() {}
    };

    // soundCard: the sound card's source (always there). The client must outlive the acquisition.
    CAcquisition(std::unique_ptr<CSoundCardSource> soundCard, Client& client);
    // Releases the sources (release()) before they are destroyed.
    ~CAcquisition() override;
    CAcquisition(const CAcquisition&) = delete;
    CAcquisition& operator=(const CAcquisition&) = delete;

    // Stops every channel that delivers and lets the current source go, without telling the owner:
    // no block comes any more. For an owner that is going away; nothing can be switched on after it.
    void release();

    // Offers another source (USB module, demonstration) for selectSource to choose by its kind().
    void addSource(std::unique_ptr<CChannelSource> source);
    CChannelSource* findSource(int kind) const;

    // Chooses the source of that kind; channels stop first. False: refused (the user was told why)
    // and the sound card is the source.
    bool selectSource(int kind);
    // A new rate or input device of the sound card; while it is set up capture restarts. False: the
    // restart failed, the user was told and the channels on it went off.
    bool setSampleRate(int rate);
    bool setInputDevice(const QByteArray& id);

    // Switches a channel on through the current source. False: it stays off (the user was told why).
    // A source without CH2 leaves CH2 off (its trigger as it was) and returns true.
    bool switchOn(Channel c);
    void switchOff(Channel c);
    void switchBothOff();
    bool isOn(Channel c) const { return m_on[c]; }

    // The calibration of a channel's input (full scale and probe), applied to the current source's
    // scale in the pipeline at once and at every format from now on; the owner picks it for the
    // device in use. Nothing else changes (the screen's scales are the owner's).
    void setCalibration(Channel c, const CChannelCalibration& calibration);
    const CChannelCalibration& calibration(Channel c) const { return m_calibration[c]; }

    CChannelSource& current() const { return *m_current; }
    CSoundCardSource& soundCard() const { return *m_soundCard; }
    SourceFormat format() const { return m_current->format(); }
    CChannelPipeline& pipeline() { return m_pipeline; }
    const CChannelPipeline& pipeline() const { return m_pipeline; }
    uint64_t blocksHandled() const { return m_blocks; }

    // CChannelSource::Receiver: the current source's blocks and news.
    void sourceBlock(Channel c, int32_t* samples, int count) override;
    void sourceLost(const QString& message) override;
    void sourceFormatChanged() override;
    void sourceNote(const QString& message) override;

private:
    void applyFormat();
    void applyScales(const SourceFormat& format);
    void soundCardChanged(bool restarted);

    Client& m_client;
    CChannelPipeline m_pipeline;
    std::vector<std::unique_ptr<CChannelSource>> m_sources;
    CSoundCardSource* m_soundCard = nullptr; // the first of m_sources
    CChannelSource* m_current = nullptr;     // one of m_sources
    bool m_on[2] = {false, false};
    CChannelCalibration m_calibration[2];
    uint64_t m_blocks = 0;
};

} // namespace scope
