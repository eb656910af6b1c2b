#pragma once

#include "instrument/scope/engine/CAnalysisSink.h"
#include "instrument/scope/engine/CChannelFilterStage.h"
#include "instrument/scope/engine/CReadouts.h"
#include "instrument/scope/engine/CRecorderSink.h"
#include "instrument/scope/engine/CScreenSink.h"
#include "instrument/scope/engine/SampleRange.h"
#include "instrument/scope/engine/ValueScale.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace scope {

// The per-block path of the oscilloscope for two channels, KA1 (left) and CH2 (right). Each block
// passes, in this order: the recorder (the samples as they arrived), the channel's filter or the
// channel combination (then KA1's filter on the combined signal), trigger search, the shift into
// the display buffers, the time-domain readouts and the screen, and last the analysis. Samples and
// levels are in sample units (sound card: 16-bit values). A filter's output is held to the source's
// sample range (to the combination's range when KA1's filter runs on the combined signal), so the
// readouts and analyses only ever see values the source could deliver. The stages are borrowed:
// whoever sets one removes it (sets null) before destroying it.
//
// Blocks of one acquisition arrive as KA1 then CH2, each valid only during processBlock(). The KA1
// block is kept (a copy of at most the display length) so that the power factor is taken over the
// same instants of both channels.
class CChannelPipeline
{
public:
    enum Channel { Left = 0, Right = 1 };
    // Time-domain combination of the channels.
    enum TimeOp { NoOp = 0, Sum = 1, Difference = 2, Product = 4 };

    // The readouts are taken over the whole block as it arrived, whatever the trigger finds.
    struct ChannelReadout {
        CReadouts::Extremes extremes; // of the unshifted block
        double rms = 0.0;             // of the unshifted block, sample units
        bool valid = false;           // set by the first drawn block after switching on
    };
    struct CombinedReadout {
        int timeOp = NoOp;
        CReadouts::Extremes extremes; // of the whole combined block, sample units
        bool valid = false;
    };

    explicit CChannelPipeline(CScreenSink* screen = nullptr);

    void setScreen(CScreenSink* screen) { m_screen = screen; }
    // A running recording; null: none.
    void setRecorder(CRecorderSink* recorder) { m_recorder = recorder; }
    CRecorderSink* recorder() const { return m_recorder; }
    // The channels' filters; null: no channel is filtered.
    void setFilters(CChannelFilterStage* filters) { m_filters = filters; }
    CChannelFilterStage* filters() const { return m_filters; }
    // The selected analysis; null: none.
    void setAnalysis(CAnalysisSink* analysis) { m_analysis = analysis; }
    CAnalysisSink* analysis() const { return m_analysis; }

    // Switching on allocates the channel's display buffer of count entries (zeros); switching off
    // frees it and clears the channel's readouts and texts. Blocks of a channel without a display
    // buffer are ignored.
    void switchOn(Channel c, int count);
    void switchOff(Channel c);
    bool isOn(Channel c) const { return m_channels[c].on; }
    bool bothOn() const { return m_channels[Left].on && m_channels[Right].on; }
    const std::vector<int32_t>& display(Channel c) const { return m_channels[c].display; }

    void setTriggerMode(Channel c, int mode) { m_channels[c].triggerMode = mode; }
    int triggerMode(Channel c) const { return m_channels[c].triggerMode; }
    void setTriggerLevel(Channel c, int32_t level) { m_channels[c].triggerLevel = level; }
    int32_t triggerLevel(Channel c) const { return m_channels[c].triggerLevel; }

    void setTimeOp(int op) { m_timeOp = op; }
    int timeOp() const { return m_timeOp; }
    // The value scale of both channels' samples (the source's), in millivolts.
    void setScale(const ValueScale& scale)
    {
        setScale(Left, scale, false);
        setScale(Right, scale, false);
    }
    // The value scale of one channel (the source's with the channel's calibration) and whether its
    // texts are in volts. The combined signal is KA1's.
    void setScale(Channel c, const ValueScale& scale, bool volts)
    {
        m_channels[c].scale = scale;
        m_channels[c].volts = volts;
    }
    const ValueScale& scale(Channel c = Left) const { return m_channels[c].scale; }
    bool inVolts(Channel c) const { return m_channels[c].volts; }
    // The values the source's samples take (SourceFormat::range); 16-bit until set.
    void setSampleRange(const SampleRange& range) { m_range = range; }
    const SampleRange& sampleRange() const { return m_range; }
    void setTextOptions(CReadouts::TextOptions options) { m_textOptions = options; }
    CReadouts::TextOptions textOptions() const { return m_textOptions; }

    // One block of channel c with n samples. x may be changed in place by the channel's filter.
    // Trigger, readouts and screen run only while the screen is visible, the analysis only while
    // the analysis plot is.
    void processBlock(Channel c, int32_t* x, int n, bool screenVisible = true, bool analysisVisible = true);

    const ChannelReadout& readout(Channel c) const { return m_channels[c].readout; }
    // Power factor of the last CH2 block with both channels on (nothing when undefined).
    std::optional<double> powerFactor() const { return m_powerFactor; }
    const CombinedReadout& combined() const { return m_combined; }
    int sharedOffset() const { return m_sharedOffset; }
    // Offset used for the last drawn block of channel c.
    int lastOffset(Channel c) const { return m_channels[c].lastOffset; }

    // Texts of a fresh screen: "KA1: 最大值 0  最小值 0" and its CH2 twin (with the switches).
    std::string initialText(Channel c) const;

private:
    struct ChannelState {
        bool on = false;
        int triggerMode = 0;
        int32_t triggerLevel = 0;
        std::vector<int32_t> display;
        ChannelReadout readout;
        int lastOffset = 0;
        ValueScale scale = ValueScale::soundCard();
        bool volts = false;
    };

    void combine(Channel c, const int32_t* x, int n);
    void triggerAndDraw(Channel c, const int32_t* x, int n);
    void updateTimeReadouts(Channel c, const int32_t* x, int n);
    void showChannel2(bool show);
    CReadouts::TextOptions textOptions(Channel c) const;

    CScreenSink* m_screen = nullptr;
    CRecorderSink* m_recorder = nullptr;
    CChannelFilterStage* m_filters = nullptr;
    CAnalysisSink* m_analysis = nullptr;
    ChannelState m_channels[2];
    std::vector<int32_t> m_leftBlock; // copy of the last KA1 block (unshifted)
    int m_leftBlockCount = 0;
    int m_timeOp = NoOp;
    int m_sharedOffset = 0;
    SampleRange m_range = SampleRange::sixteenBit();
    CReadouts::TextOptions m_textOptions;
    std::optional<double> m_powerFactor;
    CombinedReadout m_combined;
    std::optional<bool> m_channel2Shown;
};

} // namespace scope
